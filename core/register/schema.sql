-- Reference schema of the tables this program uses in the accounting system's database
-- (schema "kelmar"). The accounting system owns and creates these tables (all but
-- vorna_pdf_cislovani and vornafpdf_pamet, the program's own, which the program creates when they are missing); the
-- program never runs this file. Tests and the local demo database are built from it.
--
-- Load into an empty database:  mariadb --default-character-set=utf8mb4 kelmar < core/register/schema.sql
-- Working tables (_nmess, the inbox temporary tables "_F...", _osoby, _vorna_pot) are created by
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
  -- mark of the last save's transaction (checked by the save just before its commit)
  zmena CHAR(38) NOT NULL DEFAULT '',
  PRIMARY KEY (rok)
) ENGINE=InnoDB;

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
