-- Reference schema of the tables this program uses in the accounting system's database
-- (schema "kelmar"). The accounting system owns and creates these tables (all but
-- vorna_pdf_cislovani and vornafpdf_naroky, the program's own, which the program creates when they
-- are missing); the
-- program never runs this file. Tests and the local demo database are built from it.
--
-- Load into an empty database:  mariadb --default-character-set=utf8mb4 kelmar < core/register/schema.sql
-- Working tables (_nmess, _osoby, _vorna_pot) are created by
-- the program at run time and are not listed here.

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
