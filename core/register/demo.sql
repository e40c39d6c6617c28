-- Demo rows for a local demo database built from core/register/schema.sql.
-- UTF-8; load with:  mariadb --default-character-set=utf8mb4 kelmar < core/register/demo.sql
-- Empties the tables first, so loading it again gives the same demo.
-- Every inbox record carries a small one-page PDF.

SET NAMES utf8mb4;

TRUNCATE TABLE vorna_pdf_zasobnik;
TRUNCATE TABLE vorna_message;
TRUNCATE TABLE vorna_potvrzeni;
TRUNCATE TABLE vorna_osoby;
TRUNCATE TABLE vorna_hla;
TRUNCATE TABLE adresar;

-- Persons who verify invoices and their series.
INSERT INTO vorna_osoby (id, jmeno, rady) VALUES
  (1, 'Jana Nováková', '123'),
  (2, 'Petr Svoboda', '1'),
  (3, 'Marie Dvořáková', '245'),
  (4, 'Tomáš Černý', '35'),
  (5, 'Lucie Procházková', '12345'),
  (6, 'Šimon Žák', '4');

-- Supplier names by company ID.
INSERT INTO vorna_hla (ico, dodavatel) VALUES
  ('25596641', 'Stavebniny Dvořák s.r.o.'),
  ('46198121', 'Elektro Novotný a.s.'),
  ('27014533', 'Kancelářské potřeby Šťastný'),
  ('63481278', 'Pekárna U Řeky s.r.o.'),
  ('05321891', 'Dopravní služby Hořice, spol. s r.o.'),
  ('28874102', 'Účetní software Čermák v.o.s.');

-- Address book: a row marked 'N' is not used; the lookup takes the lowest id among the others.
INSERT INTO adresar (ico, nazevpodni, kod_platce, lic_vnitro) VALUES
  ('25596641', 'Stavebniny Dvořák s.r.o.', 'CZ25596641', 'A'),
  ('46198121', 'Elektro Novotný a.s. (zrušená adresa)', 'CZ46198121', 'N'),
  ('46198121', 'Elektro Novotný a.s.', 'CZ46198121', '1'),
  ('27014533', 'Kancelářské potřeby Šťastný', 'CZ27014533', 'A'),
  ('63481278', 'Pekárna U Řeky s.r.o.', 'CZ63481278', '1'),
  ('05321891', 'Dopravní služby Hořice, spol. s r.o.', 'CZ05321891', 'A'),
  ('28874102', 'Účetní software Čermák v.o.s.', 'CZ28874102', '1'),
  ('77112237', 'Stará firma Kovář', 'CZ77112237', 'N');

-- Inbox records in every state:
--   komplet N new; W waiting for persons (rows in vorna_potvrzeni); K approved "bez ověření";
--   porcis = porsken filed; odmitnuta Z with porcis 0 cancelled; odmitnuta A with porcis 9999999999
--   rejected at takeover. 2025000011 was saved with empty dates (1899-12-30).
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2024000001, 2024000001, 'K', '', '2024-11-04', '1', '25596641', '125', 'FV-2024/0001', 'CZ25596641', 'Stavebniny Dvořák s.r.o.', '2024-11-01', '2024-11-01', '2024-11-18', '1000.00', '210.00', '1210.00', 'CZK', 'bez ověření', NULL, NULL, '2024-11-04 09:21:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 306 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2024/0001) Tj
0 -22 Td (Dodavatel: Stavebniny Dvorak s.r.o.) Tj
0 -22 Td (IC: 25596641   DIC: CZ25596641) Tj
0 -22 Td (Variabilni symbol: 125) Tj
0 -22 Td (Zaklad: 1000.00  DPH 21 %: 210.00  Celkem: 1210.00 CZK) Tj
0 -22 Td (Prijato: 2024-11-04) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000597 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
694
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2024000002, NULL, 'N', '', '2024-12-18', '4', '63481278', '225', 'FV-2024/0002', 'CZ63481278', 'Pekárna U Řeky s.r.o.', '2024-12-15', '2024-12-15', '2025-01-01', '1000.00', '210.00', '1210.00', 'CZK', '', NULL, NULL, '2024-12-18 09:22:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 303 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2024/0002) Tj
0 -22 Td (Dodavatel: Pekarna U Reky s.r.o.) Tj
0 -22 Td (IC: 63481278   DIC: CZ63481278) Tj
0 -22 Td (Variabilni symbol: 225) Tj
0 -22 Td (Zaklad: 1000.00  DPH 21 %: 210.00  Celkem: 1210.00 CZK) Tj
0 -22 Td (Prijato: 2024-12-18) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000594 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
691
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2024000003, 2024000003, 'W', '', '2024-12-30', '5', '05321891', '325', 'FV-2024/0003', 'CZ05321891', 'Dopravní služby Hořice, spol. s r.o.', '2024-12-27', '2024-12-27', '2025-01-13', '1000.00', '210.00', '1210.00', 'CZK', '', NULL, NULL, '2024-12-30 09:23:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 318 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2024/0003) Tj
0 -22 Td (Dodavatel: Dopravni sluzby Horice, spol. s r.o.) Tj
0 -22 Td (IC: 05321891   DIC: CZ05321891) Tj
0 -22 Td (Variabilni symbol: 325) Tj
0 -22 Td (Zaklad: 1000.00  DPH 21 %: 210.00  Celkem: 1210.00 CZK) Tj
0 -22 Td (Prijato: 2024-12-30) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000609 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
706
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000001, NULL, 'N', '', '2025-01-06', '1', '46198121', '125', 'FV-2025/0001', 'CZ46198121', 'Elektro Novotný a.s.', '2025-01-03', '2025-01-03', '2025-01-20', '1000.00', '210.00', '1210.00', 'CZK', '', NULL, NULL, '2025-01-06 09:01:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 302 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0001) Tj
0 -22 Td (Dodavatel: Elektro Novotny a.s.) Tj
0 -22 Td (IC: 46198121   DIC: CZ46198121) Tj
0 -22 Td (Variabilni symbol: 125) Tj
0 -22 Td (Zaklad: 1000.00  DPH 21 %: 210.00  Celkem: 1210.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-06) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000593 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
690
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000002, NULL, 'N', '', '2025-01-07', '1', '25596641', '225', 'FV-2025/0002', 'CZ25596641', 'Stavebniny Dvořák s.r.o.', '2025-01-04', '2025-01-04', '2025-01-21', '24850.00', '5218.50', '30068.50', 'CZK', '', 'Dobrý den,
v příloze zasíláme fakturu za dodané zboží.

S pozdravem
Stavebniny Dvořák s.r.o.', NULL, '2025-01-07 09:02:00', '<20250107.4711@stavebniny-dvorak.cz>', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 309 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0002) Tj
0 -22 Td (Dodavatel: Stavebniny Dvorak s.r.o.) Tj
0 -22 Td (IC: 25596641   DIC: CZ25596641) Tj
0 -22 Td (Variabilni symbol: 225) Tj
0 -22 Td (Zaklad: 24850.00  DPH 21 %: 5218.50  Celkem: 30068.50 CZK) Tj
0 -22 Td (Prijato: 2025-01-07) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000600 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
697
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000003, NULL, 'W', '', '2025-01-08', '1', '27014533', '325', 'FV-2025/0003', 'CZ27014533', 'Kancelářské potřeby Šťastný', '2025-01-05', '2025-01-05', '2025-01-22', '3120.50', '655.30', '3775.80', 'CZK', '', NULL, NULL, '2025-01-08 09:03:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 309 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0003) Tj
0 -22 Td (Dodavatel: Kancelarske potreby Stastny) Tj
0 -22 Td (IC: 27014533   DIC: CZ27014533) Tj
0 -22 Td (Variabilni symbol: 325) Tj
0 -22 Td (Zaklad: 3120.50  DPH 21 %: 655.30  Celkem: 3775.80 CZK) Tj
0 -22 Td (Prijato: 2025-01-08) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000600 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
697
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000004, NULL, 'K', '', '2025-01-09', '1', '63481278', '425', 'FV-2025/0004', 'CZ63481278', 'Pekárna U Řeky s.r.o.', '2025-01-06', '2025-01-06', '2025-01-23', '812.00', '170.52', '982.52', 'CZK', 'bez ověření', NULL, NULL, '2025-01-09 09:04:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 301 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0004) Tj
0 -22 Td (Dodavatel: Pekarna U Reky s.r.o.) Tj
0 -22 Td (IC: 63481278   DIC: CZ63481278) Tj
0 -22 Td (Variabilni symbol: 425) Tj
0 -22 Td (Zaklad: 812.00  DPH 21 %: 170.52  Celkem: 982.52 CZK) Tj
0 -22 Td (Prijato: 2025-01-09) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000592 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
689
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000005, 2025000005, 'K', '', '2025-01-10', '1', '05321891', '525', 'FV-2025/0005', 'CZ05321891', 'Dopravní služby Hořice, spol. s r.o.', '2025-01-07', '2025-01-07', '2025-01-24', '15400.00', '3234.00', '18634.00', 'CZK', 'bez ověření', NULL, NULL, '2025-01-10 09:05:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 321 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0005) Tj
0 -22 Td (Dodavatel: Dopravni sluzby Horice, spol. s r.o.) Tj
0 -22 Td (IC: 05321891   DIC: CZ05321891) Tj
0 -22 Td (Variabilni symbol: 525) Tj
0 -22 Td (Zaklad: 15400.00  DPH 21 %: 3234.00  Celkem: 18634.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-10) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000612 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
709
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000006, 0, 'N', 'Z', '2025-01-13', '1', '28874102', '625', 'FV-2025/0006', 'CZ28874102', 'Účetní software Čermák v.o.s.', '2025-01-10', '2025-01-10', '2025-01-27', '1000.00', '210.00', '1210.00', 'CZK', '', NULL, NULL, '2025-01-13 09:06:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 311 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0006) Tj
0 -22 Td (Dodavatel: Ucetni software Cermak v.o.s.) Tj
0 -22 Td (IC: 28874102   DIC: CZ28874102) Tj
0 -22 Td (Variabilni symbol: 625) Tj
0 -22 Td (Zaklad: 1000.00  DPH 21 %: 210.00  Celkem: 1210.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-13) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000602 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
699
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000007, 9999999999, 'N', 'A', '2025-01-14', '1', '46198121', '725', 'FV-2025/0007', 'CZ46198121', 'Elektro Novotný a.s.', '2025-01-11', '2025-01-11', '2025-01-28', '5600.00', '1176.00', '6776.00', 'CZK', 'Odmítnuta při převzetí: faktura nepatří naší firmě', NULL, NULL, '2025-01-14 09:07:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 303 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0007) Tj
0 -22 Td (Dodavatel: Elektro Novotny a.s.) Tj
0 -22 Td (IC: 46198121   DIC: CZ46198121) Tj
0 -22 Td (Variabilni symbol: 725) Tj
0 -22 Td (Zaklad: 5600.00  DPH 21 %: 1176.00  Celkem: 6776.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-14) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000594 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
691
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000008, NULL, 'N', '', '2025-01-15', '2', '25596641', '825', 'FV-2025/0008', 'CZ25596641', 'Stavebniny Dvořák s.r.o.', '2025-01-12', '2025-01-12', '2025-01-29', '41200.00', '8652.00', '49852.00', 'CZK', '', NULL, 'Připojen dodací list č. 118 a předávací protokol.', '2025-01-15 09:08:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 309 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0008) Tj
0 -22 Td (Dodavatel: Stavebniny Dvorak s.r.o.) Tj
0 -22 Td (IC: 25596641   DIC: CZ25596641) Tj
0 -22 Td (Variabilni symbol: 825) Tj
0 -22 Td (Zaklad: 41200.00  DPH 21 %: 8652.00  Celkem: 49852.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-15) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000600 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
697
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000009, NULL, 'W', '', '2025-01-16', '2', '27014533', '925', 'FV-2025/0009', 'CZ27014533', 'Kancelářské potřeby Šťastný', '2025-01-13', '2025-01-13', '2025-01-30', '7300.00', '1533.00', '8833.00', 'CZK', '', 'Zasíláme fakturu za revizi elektroinstalace.
Splatnost 14 dní.', NULL, '2025-01-16 09:09:00', '<a81c.2025@elektro-novotny.cz>', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 310 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0009) Tj
0 -22 Td (Dodavatel: Kancelarske potreby Stastny) Tj
0 -22 Td (IC: 27014533   DIC: CZ27014533) Tj
0 -22 Td (Variabilni symbol: 925) Tj
0 -22 Td (Zaklad: 7300.00  DPH 21 %: 1533.00  Celkem: 8833.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-16) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000601 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
698
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000010, NULL, 'K', '', '2025-01-17', '2', '63481278', '1025', 'FV-2025/0010', 'CZ63481278', 'Pekárna U Řeky s.r.o.', '2025-01-14', '2025-01-14', '2025-01-31', '990.00', '207.90', '1197.90', 'CZK', 'bez ověření', NULL, NULL, '2025-01-17 09:10:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 303 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0010) Tj
0 -22 Td (Dodavatel: Pekarna U Reky s.r.o.) Tj
0 -22 Td (IC: 63481278   DIC: CZ63481278) Tj
0 -22 Td (Variabilni symbol: 1025) Tj
0 -22 Td (Zaklad: 990.00  DPH 21 %: 207.90  Celkem: 1197.90 CZK) Tj
0 -22 Td (Prijato: 2025-01-17) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000594 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
691
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000011, NULL, 'N', '', '2025-01-20', '3', '05321891', '1125', 'FV-2025/0011', 'CZ05321891', 'Dopravní služby Hořice, spol. s r.o.', '1899-12-30', '1899-12-30', '1899-12-30', '2500.00', '525.00', '3025.00', 'CZK', '', NULL, NULL, '2025-01-20 09:11:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 319 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0011) Tj
0 -22 Td (Dodavatel: Dopravni sluzby Horice, spol. s r.o.) Tj
0 -22 Td (IC: 05321891   DIC: CZ05321891) Tj
0 -22 Td (Variabilni symbol: 1125) Tj
0 -22 Td (Zaklad: 2500.00  DPH 21 %: 525.00  Celkem: 3025.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-20) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000610 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
707
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000012, 2025000012, 'W', '', '2025-01-21', '3', '28874102', '1225', 'FV-2025/0012', 'CZ28874102', 'Účetní software Čermák v.o.s.', '2025-01-18', '2025-01-18', '2025-02-04', '18000.00', '3780.00', '21780.00', 'CZK', '', NULL, NULL, '2025-01-21 09:12:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 315 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0012) Tj
0 -22 Td (Dodavatel: Ucetni software Cermak v.o.s.) Tj
0 -22 Td (IC: 28874102   DIC: CZ28874102) Tj
0 -22 Td (Variabilni symbol: 1225) Tj
0 -22 Td (Zaklad: 18000.00  DPH 21 %: 3780.00  Celkem: 21780.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-21) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000606 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
703
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000013, NULL, 'N', '', '2025-01-22', '4', '46198121', '1325', 'FV-2025/0013', 'CZ46198121', 'Elektro Novotný a.s.', '2025-01-19', '2025-01-19', '2025-02-05', '420.00', '88.20', '508.20', 'EUR', '', NULL, NULL, '2025-01-22 09:13:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 300 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0013) Tj
0 -22 Td (Dodavatel: Elektro Novotny a.s.) Tj
0 -22 Td (IC: 46198121   DIC: CZ46198121) Tj
0 -22 Td (Variabilni symbol: 1325) Tj
0 -22 Td (Zaklad: 420.00  DPH 21 %: 88.20  Celkem: 508.20 EUR) Tj
0 -22 Td (Prijato: 2025-01-22) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000591 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
688
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000014, NULL, 'W', '', '2025-01-23', '5', '27014533', '1425', 'FV-2025/0014', 'CZ27014533', 'Kancelářské potřeby Šťastný', '2025-01-20', '2025-01-20', '2025-02-06', '1350.00', '283.50', '1633.50', 'CZK', '', NULL, NULL, '2025-01-23 09:14:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 310 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0014) Tj
0 -22 Td (Dodavatel: Kancelarske potreby Stastny) Tj
0 -22 Td (IC: 27014533   DIC: CZ27014533) Tj
0 -22 Td (Variabilni symbol: 1425) Tj
0 -22 Td (Zaklad: 1350.00  DPH 21 %: 283.50  Celkem: 1633.50 CZK) Tj
0 -22 Td (Prijato: 2025-01-23) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000601 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
698
%%EOF
');
INSERT INTO vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, vlozeno, mess_id, pdf) VALUES (2025000015, 0, 'N', 'Z', '2025-01-24', '5', '25596641', '1525', 'FV-2025/0015', 'CZ25596641', 'Stavebniny Dvořák s.r.o.', '2025-01-21', '2025-01-21', '2025-02-07', '100.00', '21.00', '121.00', 'CZK', '', NULL, NULL, '2025-01-24 09:15:00', '', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 304 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0015) Tj
0 -22 Td (Dodavatel: Stavebniny Dvorak s.r.o.) Tj
0 -22 Td (IC: 25596641   DIC: CZ25596641) Tj
0 -22 Td (Variabilni symbol: 1525) Tj
0 -22 Td (Zaklad: 100.00  DPH 21 %: 21.00  Celkem: 121.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-24) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000595 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
692
%%EOF
');

-- Verification assignments.
INSERT INTO vorna_potvrzeni (osoba_id, porsken, osoba_jmeno, typ, poznamka) VALUES
  (5, 2024000003, 'Lucie Procházková', '', ''),
  (1, 2025000003, 'Jana Nováková', '', ''),
  (2, 2025000003, 'Petr Svoboda', '', ''),
  (3, 2025000009, 'Marie Dvořáková', '', ''),
  (5, 2025000009, 'Lucie Procházková', '', ''),
  (4, 2025000012, 'Tomáš Černý', '', ''),
  (5, 2025000014, 'Lucie Procházková', '', ''),
  (3, 2025000014, 'Marie Dvořáková', '', '');

-- The e-mail queue: processed, rejected and one row waiting for processing.
INSERT INTO vorna_message (id, mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas, stav, duvod, eml, pdf) VALUES (1, '<20250107.4711@stavebniny-dvorak.cz>', '2025-01-07 08:12:00', 'fakturace@stavebniny-dvorak.cz', 'Faktura FV-2025/0002', 'FV-2025-0002.pdf', '2025-01-07 08:30:00', 'zpracován', '', 'From: fakturace@stavebniny-dvorak.cz
To: faktury@ucetni-kancelar.cz
Subject: Faktura FV-2025/0002
Message-ID: <20250107.4711@stavebniny-dvorak.cz>
Date: Tue, 07 Jan 2025 08:12:00 +0100
Content-Type: text/plain; charset=utf-8

Dobry den,
v priloze zasilame fakturu.
', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 309 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0002) Tj
0 -22 Td (Dodavatel: Stavebniny Dvorak s.r.o.) Tj
0 -22 Td (IC: 25596641   DIC: CZ25596641) Tj
0 -22 Td (Variabilni symbol: 225) Tj
0 -22 Td (Zaklad: 24850.00  DPH 21 %: 5218.50  Celkem: 30068.50 CZK) Tj
0 -22 Td (Prijato: 2025-01-07) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000600 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
697
%%EOF
');
INSERT INTO vorna_message (id, mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas, stav, duvod, eml, pdf) VALUES (2, '<a81c.2025@elektro-novotny.cz>', '2025-01-16 10:01:00', 'uctarna@elektro-novotny.cz', 'Faktura za revizi', 'revize.pdf', '2025-01-16 10:20:00', 'zpracován', '', 'From: fakturace@stavebniny-dvorak.cz
To: faktury@ucetni-kancelar.cz
Subject: Faktura FV-2025/0002
Message-ID: <20250107.4711@stavebniny-dvorak.cz>
Date: Tue, 07 Jan 2025 08:12:00 +0100
Content-Type: text/plain; charset=utf-8

Dobry den,
v priloze zasilame fakturu.
', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 310 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA - danovy doklad c. FV-2025/0009) Tj
0 -22 Td (Dodavatel: Kancelarske potreby Stastny) Tj
0 -22 Td (IC: 27014533   DIC: CZ27014533) Tj
0 -22 Td (Variabilni symbol: 925) Tj
0 -22 Td (Zaklad: 7300.00  DPH 21 %: 1533.00  Celkem: 8833.00 CZK) Tj
0 -22 Td (Prijato: 2025-01-16) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000601 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
698
%%EOF
');
INSERT INTO vorna_message (id, mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas, stav, duvod, eml, pdf) VALUES (3, '<9911.reklama@nabidky.example>', '2025-01-20 07:45:00', 'info@nabidky.example', 'Akční nabídka', 'letak.pdf', '2025-01-20 08:00:00', 'odmítnut', 'nejedná se o fakturu', 'From: fakturace@stavebniny-dvorak.cz
To: faktury@ucetni-kancelar.cz
Subject: Faktura FV-2025/0002
Message-ID: <20250107.4711@stavebniny-dvorak.cz>
Date: Tue, 07 Jan 2025 08:12:00 +0100
Content-Type: text/plain; charset=utf-8

Dobry den,
v priloze zasilame fakturu.
', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 75 >>
stream
BT /F1 14 Tf 60 780 Td
(Akcni nabidka) Tj
0 -22 Td (Nejde o fakturu) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000365 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
462
%%EOF
');
INSERT INTO vorna_message (id, mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas, stav, duvod, eml, pdf) VALUES (4, '<5512.2025@pekarna-u-reky.cz>', '2025-01-27 06:30:00', 'pekarna@pekarna-u-reky.cz', 'Faktura leden', 'faktura_leden.pdf', '2025-01-27 07:00:00', '', '', 'From: fakturace@stavebniny-dvorak.cz
To: faktury@ucetni-kancelar.cz
Subject: Faktura FV-2025/0002
Message-ID: <20250107.4711@stavebniny-dvorak.cz>
Date: Tue, 07 Jan 2025 08:12:00 +0100
Content-Type: text/plain; charset=utf-8

Dobry den,
v priloze zasilame fakturu.
', '%PDF-1.4
1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
4 0 obj
<< /Length 133 >>
stream
BT /F1 14 Tf 60 780 Td
(FAKTURA c. 2025/017) Tj
0 -22 Td (Dodavatel: Pekarna U Reky s.r.o.) Tj
0 -22 Td (Celkem: 1 815,00 CZK) Tj
ET
endstream
endobj
5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>
endobj
xref
0 6
0000000000 65535 f 
0000000009 00000 n 
0000000058 00000 n 
0000000115 00000 n 
0000000241 00000 n 
0000000424 00000 n 
trailer
<< /Size 6 /Root 1 0 R >>
startxref
521
%%EOF
');
