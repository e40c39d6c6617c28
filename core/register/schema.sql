-- Reference schema of the tables this program uses in the accounting system's database
-- (schema "kelmar"). The accounting system owns and creates its tables (vorna_pdf_zasobnik,
-- vorna_message, vorna_potvrzeni, vorna_osoby, vorna_hla, adresar); the program's own tables
-- (vorna_pdf_cislovani, vornafpdf_naroky, vornafpdf_registr, vornafpdf_overeni, vornafpdf_adresar,
-- vornafpdf_pamet, vornafpdf_zprava, vornafpdf_behy, vornafpdf_rozpracovane, further down in this file, and the working
-- table _nmess) are created by the program when they are missing, with
-- the same definitions; the program never runs this file. Tests and the local demo database are
-- built from it.
--
-- Load into an empty database:  mariadb --default-character-set=utf8mb4 kelmar < core/register/schema.sql
-- Temporary tables of one connection (the inbox's "_F...", _osoby, _vorna_pot) are created at run
-- time and are not listed here.

-- The inbox: one row per registered document.
CREATE TABLE vorna_pdf_zasobnik (
  id INT(6) UNSIGNED NOT NULL AUTO_INCREMENT,
  -- year of the received date (4 digits) followed by a 6-digit running number
  porsken BIGINT(10) NOT NULL DEFAULT 0,
  -- NULL = not filed, = porsken filed, 0 = cancelled, 9999999999 = rejected at takeover
  porcis BIGINT(10) NULL DEFAULT NULL,
  -- N = no verification, W = waiting for assigned persons, K = approved
  komplet CHAR(1) NOT NULL DEFAULT 'N',
  -- '' = active, Z = cancelled, A = rejected at takeover
  odmitnuta CHAR(1) NOT NULL DEFAULT '',
  doslodne DATE NULL DEFAULT NULL,
  rada VARCHAR(5) NOT NULL DEFAULT '',
  ico VARCHAR(12) NOT NULL DEFAULT '',
  varsymbol VARCHAR(20) NOT NULL DEFAULT '',
  evcislo VARCHAR(40) NOT NULL DEFAULT '',
  dic VARCHAR(20) NOT NULL DEFAULT '',
  firma VARCHAR(150) NOT NULL DEFAULT '',
  -- an empty date of the form is stored as 1899-12-30
  vystaveno DATE NULL DEFAULT NULL,
  plneni DATE NULL DEFAULT NULL,
  splatnost DATE NULL DEFAULT NULL,
  zaklad DECIMAL(15,2) NULL DEFAULT NULL,
  dph DECIMAL(15,2) NULL DEFAULT NULL,
  celkem DECIMAL(15,2) NULL DEFAULT NULL,
  mena VARCHAR(10) NOT NULL DEFAULT '',
  -- "bez ověření", "Odmítnuta při převzetí: " + reason, or empty
  poznamka VARCHAR(1000) NOT NULL DEFAULT '',
  text_email LONGTEXT NULL,
  vlozeno_poznamka LONGTEXT NULL,
  vlozeno DATETIME NULL DEFAULT NULL,
  datcas TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP,
  mess_id VARCHAR(255) NOT NULL DEFAULT '',
  pdf LONGBLOB NULL,
  qdata LONGTEXT NULL,
  PRIMARY KEY (id),
  KEY porsken (porsken),
  KEY ico_varsymbol (ico, varsymbol),
  KEY porcis (porcis)
) ENGINE=InnoDB DEFAULT CHARACTER SET cp1250;

-- The program's own numbering table (not one of the accounting system's): one row per year of the
-- received date, written by every new-document save of that year inside its transaction, so that two
-- saves of one year never take the same number, also through two nodes of a Galera cluster. The
-- program creates it when it is missing.
CREATE TABLE vorna_pdf_cislovani (
  rok SMALLINT UNSIGNED NOT NULL,
  -- new-document saves of the year
  ulozeni BIGINT UNSIGNED NOT NULL DEFAULT 0,
  -- mark of the last save's transaction
  zmena CHAR(38) NOT NULL DEFAULT '',
  PRIMARY KEY (rok)
) ENGINE=InnoDB;

-- The program's own claims of saved documents (not one of the accounting system's): one row per key
-- of a document that a record has taken, written by every new-document save inside its
-- transaction before its duplicate checks, so that two saves of one invoice always write one
-- common row (on one server the second waits, through two nodes of a Galera cluster the later one
-- fails certification and runs again), whatever their received dates. The program creates it
-- when it is missing.
CREATE TABLE vornafpdf_naroky (
  -- icvs = IČ + "/" + variable symbol; otisk = SHA-256 of the original PDF (hex);
  -- efaktura = the seller's id + "/" + the invoice number of an e-invoice
  druh VARCHAR(8) NOT NULL,
  klic VARBINARY(255) NOT NULL,
  -- the record that holds the document (0 while its save is open)
  porsken BIGINT(10) NOT NULL DEFAULT 0,
  -- mark of the last save's transaction (checked by the save just before its commit)
  zmena CHAR(38) NOT NULL DEFAULT '',
  PRIMARY KEY (druh, klic),
  KEY porsken (porsken)
) ENGINE=InnoDB;


-- The program's own: the answers of the public registries about suppliers, shared by every
-- workstation (the VAT register about a VAT ID, ARES about an IČ). One row per VAT ID or IČ, the
-- newest answer; an answer of today (server time, UTC) is used instead of asking again, a register
-- that did not answer is not asked again for ten minutes. Created by the program when missing.
CREATE TABLE vornafpdf_registr (
  -- 'dph' or 'ares'
  druh CHAR(4) NOT NULL,
  -- the VAT ID's digits, or the IČ
  klic VARCHAR(16) NOT NULL,
  -- spolehlivy, nespolehlivy, nenalezen (VAT register); nalezen, nenalezen, zanikl (ARES);
  -- nedostupny (no answer)
  stav VARCHAR(12) NOT NULL,
  -- the answer's values as JSON (UTF-8), or the reason of no answer
  data MEDIUMBLOB NOT NULL,
  -- when the answer came (UTC)
  odpoved DATETIME NOT NULL,
  PRIMARY KEY (druh, klic)
) ENGINE=InnoDB;

-- The program's own: the VAT register's check of a record's supplier and account, the last one
-- done (at saving and before filing). Created by the program when missing.
CREATE TABLE vornafpdf_overeni (
  porsken BIGINT NOT NULL,
  dic VARCHAR(16) NOT NULL DEFAULT '',
  stav VARCHAR(12) NOT NULL,
  -- the account checked, as the document gave it
  ucet VARCHAR(64) NOT NULL DEFAULT '',
  -- 1 published, 0 not published, NULL not checked
  ucet_zverejnen TINYINT NULL,
  overeno DATETIME NULL,
  zapsano DATETIME NOT NULL,
  PRIMARY KEY (porsken)
) ENGINE=InnoDB;

-- The program's own address book: suppliers the operator took from ARES ("doplnit z ARES") when
-- the accounting system's `adresar` did not know them; the supplier lookup reads it after `adresar`.
-- Created by the program when missing.
CREATE TABLE vornafpdf_adresar (
  ico VARCHAR(12) NOT NULL,
  nazev VARCHAR(255) NOT NULL,
  dic VARCHAR(20) NOT NULL DEFAULT '',
  adresa VARCHAR(255) NOT NULL DEFAULT '',
  zapsano DATETIME NOT NULL,
  PRIMARY KEY (ico)
) ENGINE=InnoDB DEFAULT CHARACTER SET utf8mb4;

-- The program's own memory of each supplier (not one of the accounting system's): per supplier
-- (its IČ, else its DIČ) and field of the form, the label and the place on the page where the
-- operator's typed value stood, or a value fixed for the supplier (the currency); the rows
-- "neplatce" (A/N: no VAT payer) and "ucet" (the account of its payment code) beside them. Written
-- right after a new document is saved, read when the next invoice of the supplier is loaded. The
-- program creates it when it is missing.
CREATE TABLE vornafpdf_pamet (
  klic VARCHAR(14) NOT NULL,
  -- the form's column name (evcislo, vystaveno, ...), or "neplatce", "ucet"
  pole VARCHAR(12) NOT NULL,
  stitek VARCHAR(80) NOT NULL DEFAULT '',
  -- page (from 1) and the top-left corner of the value's line, in points from the page's top-left
  strana SMALLINT NOT NULL DEFAULT 0,
  x DECIMAL(7,1) NOT NULL DEFAULT 0,
  y DECIMAL(7,1) NOT NULL DEFAULT 0,
  hodnota VARCHAR(60) NOT NULL DEFAULT '',
  zmeneno DATETIME NOT NULL,
  PRIMARY KEY (klic, pole)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The e-mail queue: one row per PDF attachment of a received e-mail.
-- Written back with a new id each time a row is processed (the id comes from AUTO_INCREMENT).
CREATE TABLE vorna_message (
  id INT UNSIGNED NOT NULL AUTO_INCREMENT,
  mess_id VARCHAR(255) NOT NULL DEFAULT '',
  doslo_dne DATETIME NULL DEFAULT NULL,
  adresa VARCHAR(255) NOT NULL DEFAULT '',
  predmet VARCHAR(500) NOT NULL DEFAULT '',
  nazev_pdf VARCHAR(255) NOT NULL DEFAULT '',
  datumcas DATETIME NULL DEFAULT NULL,
  -- '' = waiting, "zpracován" = processed, "odmítnut" = rejected (reason in duvod)
  stav VARCHAR(20) NOT NULL DEFAULT '',
  duvod VARCHAR(1000) NOT NULL DEFAULT '',
  eml LONGBLOB NULL,
  pdf LONGBLOB NULL,
  android LONGTEXT NULL,
  PRIMARY KEY (id),
  KEY mess_id_nazev_pdf (mess_id, nazev_pdf)
) ENGINE=InnoDB DEFAULT CHARACTER SET cp1250;

-- Verification assignments: one row per person and document.
CREATE TABLE vorna_potvrzeni (
  osoba_id INT NOT NULL DEFAULT 0,
  porsken BIGINT(10) NOT NULL DEFAULT 0,
  osoba_jmeno VARCHAR(100) NOT NULL DEFAULT '',
  typ VARCHAR(20) NOT NULL DEFAULT '',
  poznamka VARCHAR(1000) NOT NULL DEFAULT '',
  potvrzeno DATETIME NULL DEFAULT NULL,
  KEY porsken (porsken)
) ENGINE=InnoDB DEFAULT CHARACTER SET cp1250;

-- Persons who verify invoices; rady holds the series a person verifies ("125").
CREATE TABLE vorna_osoby (
  id INT NOT NULL AUTO_INCREMENT,
  jmeno VARCHAR(100) NOT NULL DEFAULT '',
  rady VARCHAR(20) NOT NULL DEFAULT '',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARACTER SET cp1250;

-- Supplier names by company ID.
CREATE TABLE vorna_hla (
  id INT NOT NULL AUTO_INCREMENT,
  ico VARCHAR(12) NOT NULL DEFAULT '',
  dodavatel VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ico (ico)
) ENGINE=InnoDB DEFAULT CHARACTER SET cp1250;

-- Address book of the accounting system.
CREATE TABLE adresar (
  id INT NOT NULL AUTO_INCREMENT,
  ico VARCHAR(12) NOT NULL DEFAULT '',
  nazevpodni VARCHAR(150) NOT NULL DEFAULT '',
  kod_platce VARCHAR(20) NOT NULL DEFAULT '',
  lic_vnitro CHAR(1) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ico (ico)
) ENGINE=InnoDB DEFAULT CHARACTER SET cp1250;

-- ---------------------------------------------------------------- the program's own tables

-- Each received e-mail message once, under a unique mess_id: several retrieval runs at once (two
-- workstations, a scheduled fetch) store a message once. The documents' rows in vorna_message refer
-- to it by mess_id.
CREATE TABLE vornafpdf_zprava (
  id INT UNSIGNED NOT NULL AUTO_INCREMENT,
  mess_id VARCHAR(255) NOT NULL,
  ulozeno DATETIME NULL DEFAULT NULL,
  -- the whole message of rows stored by older versions (newer ones keep it in vorna_message.eml)
  eml LONGBLOB NULL,
  -- the size the mailbox listed and the SHA-256 of the message (line ends normalised)
  velikost BIGINT NULL DEFAULT NULL,
  otisk CHAR(64) NULL DEFAULT NULL,
  -- a message stored under a derived id: the Message-ID it came with
  puvodni_id VARCHAR(255) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  UNIQUE KEY vornafpdf_zprava_mess_id (mess_id),
  KEY vornafpdf_zprava_puvodni_id (puvodni_id)
) ENGINE=InnoDB DEFAULT CHARACTER SET cp1250;

-- The approval runs (start mode N) going on: series, workstation, process, last sign of life.
CREATE TABLE vornafpdf_behy (
  beh CHAR(36) NOT NULL,
  rada VARCHAR(5) NOT NULL DEFAULT '',
  stanice VARCHAR(255) NOT NULL DEFAULT '',
  pid BIGINT NOT NULL DEFAULT 0,
  zacatek DATETIME NOT NULL,
  obnoveno DATETIME NOT NULL,
  PRIMARY KEY (beh),
  KEY rada (rada)
) ENGINE=InnoDB DEFAULT CHARACTER SET cp1250;

-- The records an approval run moved to "W" or "K" and left unfiled: withdrawn when it ends.
CREATE TABLE vornafpdf_rozpracovane (
  porsken BIGINT(10) NOT NULL,
  beh CHAR(36) NOT NULL,
  PRIMARY KEY (porsken),
  KEY beh (beh)
) ENGINE=InnoDB DEFAULT CHARACTER SET cp1250;

-- _nmess, the working copies of the e-mail documents being processed (shared by the workstations;
-- each batch adds and replaces only its own documents' rows), is made as
-- "CREATE TABLE _nmess LIKE vorna_message" when it is missing.
