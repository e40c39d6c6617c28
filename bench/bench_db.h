#pragma once
// The benchmarks' database server: the same VORNA_TEST_DB_* variables as the tests.
#include "core/database/db.h"
#include <QFile>
#include <QRegularExpression>

namespace vorna::bench {

inline DbNastaveni nastaveni(const QString& databaze) {
    DbNastaveni n;
    n.host = qEnvironmentVariable("VORNA_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    n.port = qEnvironmentVariable("VORNA_TEST_DB_PORT").toInt();
    n.user = qEnvironmentVariable("VORNA_TEST_DB_USER", QStringLiteral("root"));
    n.password = qEnvironmentVariable("VORNA_TEST_DB_PASSWORD");
    n.database = databaze;
    return n;
}

// Creates the tables of core/register/schema.sql in the connection's database, statement by statement.
inline void vytvor_schema(DbSpojeni& db) {
    QFile f(QStringLiteral(VORNA_SOURCE_DIR "/core/register/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("core/register/schema.sql není čitelný"));
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    for (const QString& prikaz : text.split(u';'))
        if (!prikaz.trimmed().isEmpty())
            db.prikaz(prikaz);
}

// Fills the inbox with `pocet` records, 20,000 a year, in a realistic mix: most filed, some new
// (12 %), waiting, approved, cancelled or rejected; with `vseNove` every record is new (komplet
// "N"), so the standalone overview lists them all. A real PDF (tens of KiB and more) is stored
// off-page and leaves a 20-byte pointer in the row; a 20-byte value gives the rows the same size
// without gigabytes of test data.
inline void napln_zasobnik(DbSpojeni& db, int pocet, bool vseNove = false) {
    db.prikaz(QStringLiteral("delete from vorna_pdf_zasobnik"));
    const QString komplet = vseNove ? QStringLiteral("'N'")
                                    : QStringLiteral("case when s.seq mod 100 < 78 then 'K' when s.seq mod 100 < 90 "
                                                     "then 'N' when s.seq mod 100 < 95 then 'W' else 'K' end");
    db.prikaz(QStringLiteral(
                  "insert into vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, "
                  "varsymbol, evcislo, firma, poznamka, mess_id, vlozeno, pdf) "
                  "select (2020 + s.seq div 20000) * 1000000 + s.seq mod 20000 + 1, "
                  "  case when s.seq mod 100 < 78 then (2020 + s.seq div 20000) * 1000000 + s.seq mod 20000 + 1 "
                  "       when s.seq mod 100 = 78 then 0 when s.seq mod 100 = 79 then 9999999999 else null end, "
                  "  %1, "
                  "  case when s.seq mod 100 = 78 then 'Z' when s.seq mod 100 = 79 then 'A' else '' end, "
                  "  '2020-01-01' + interval (s.seq div 55) day, "
                  "  1 + s.seq mod 5, lpad(10000000 + s.seq mod 3000, 8, '0'), s.seq, concat('FV-', s.seq), "
                  "  concat('Dodavatel č. ', s.seq mod 3000, ' s.r.o.'), "
                  "  case when s.seq mod 100 >= 95 or s.seq mod 100 < 10 then 'bez ověření' "
                  "       when s.seq mod 100 = 79 then 'Odmítnuta při převzetí: chyba' else '' end, "
                  "  case when s.seq mod 3 = 0 then concat('<', s.seq, '@mail.example>') else '' end, "
                  "  now(), repeat('P', 20) "
                  "from seq_0_to_%2 s")
                  .arg(komplet, QString::number(pocet - 1)));
    db.prikaz(QStringLiteral("analyze table vorna_pdf_zasobnik"));
}

} // namespace vorna::bench
