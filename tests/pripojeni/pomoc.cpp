/*
 * Puts invoices and mail rows into the test database and reads the results back. An invoice goes
 * in as a PDF stored in vorna_pdf_zasobnik, and the id returned for it is the key for fetching the
 * stored bytes later and turning them into one text per page. The mail helpers fill the table
 * _nmess and look up a state in vorna_message. A generated PDF that cannot be read, or one without
 * a page count, throws, so the test stops instead of comparing empty data.
 */
#include "tests/pripojeni/pomoc.h"
#include "tests/razitko/pdf_pomoc.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <ostream>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Has to stay in the global namespace: gtest finds PrintTo through the namespace of the argument
// type, and QString is global.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vorna::test {

// The variable symbol is the remainder without leading zeros: porsken 2024000123 gives "123".
quint32 vloz_fakturu_s_pdf(DbSpojeni& db, qint64 porsken, const QByteArray& pdf) {
    db.prikaz(u"insert into vorna_pdf_zasobnik (porsken, rada, ico, varsymbol, firma, doslodne, pdf) "
              "values (?, '1', '12345678', ?, ?, '2024-03-01', ?)"_s,
              {DbHodnota::cele(porsken), DbHodnota::text(QString::number(porsken % 1000000)),
               DbHodnota::text(u"Dodavatel %1"_s.arg(porsken)), DbHodnota::blob(pdf)});
    return quint32(db.posledniId());
}

quint32 vloz_fakturu(DbSpojeni& db, qint64 porsken, const QString& predpona, int stran,
                     const ProgramovaSlozka& slozka) {
    const QString soubor = slozka.cesta(u"faktura_%1.pdf"_s.arg(porsken));
    jednoduche_pdf(soubor, stran, predpona);
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("invoice PDF not written");
    return vloz_fakturu_s_pdf(db, porsken, f.readAll());
}

QByteArray ulozene_pdf(DbSpojeni& db, quint32 id) {
    const DbVysledek v = db.dotaz(u"select pdf from vorna_pdf_zasobnik where id = ?"_s, {DbHodnota::cele(id)});
    return v.prazdny() ? QByteArray() : v[0].bajty(u"pdf"_s);
}

int pocet_stran(const QString& pdf) {
    const QString info = QString::fromUtf8(spust(u"mutool"_s, {u"info"_s, pdf}));
    // MultilineOption lets ^ match at the start of each line; without it "Pages:" would have to
    // open the whole output.
    static const QRegularExpression stran(u"^Pages: (\\d+)"_s, QRegularExpression::MultilineOption);
    const auto m = stran.match(info);
    if (!m.hasMatch())
        throw std::runtime_error("mutool info shows no page count");
    return m.captured(1).toInt();
}

QStringList strany_zaznamu(DbSpojeni& db, quint32 id, const QString& soubor) {
    zapis(soubor, ulozene_pdf(db, id));
    QStringList t;
    const int n = pocet_stran(soubor);
    for (int i = 1; i <= n; ++i)
        t << text_strany(soubor, i);
    return t;
}

// The table is dropped and created again, so rows from an earlier call are gone.
void fronta_zprav(DbSpojeni& db, const QString& messId, const QStringList& nazvyPdf) {
    db.prikaz(u"drop table if exists _nmess"_s);
    db.prikaz(u"create table _nmess like vorna_message"_s);
    for (const QString& n : nazvyPdf)
        db.prikaz(u"insert into _nmess (mess_id, nazev_pdf, adresa, stav, duvod) values (?, ?, 'a@b.cz', '', '')"_s,
                  {DbHodnota::text(messId), DbHodnota::text(n)});
}

QString stav_ve_fronte(DbSpojeni& db, const QString& messId, const QString& nazevPdf) {
    const DbVysledek v = db.dotaz(u"select stav from vorna_message where mess_id = ? and nazev_pdf = ?"_s,
                                  {DbHodnota::text(messId), DbHodnota::text(nazevPdf)});
    // The marker keeps a missing row apart from a row whose state is empty.
    return v.prazdny() ? u"<není>"_s : v[0].text(u"stav"_s);
}

void spustitelny(const QString& cesta, const QByteArray& obsah) {
    QDir().mkpath(QFileInfo(cesta).absolutePath());
    zapis(cesta, obsah);
    QFile::setPermissions(cesta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace vorna::test
