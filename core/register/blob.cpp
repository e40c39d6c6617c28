/*
 * Moves file contents between disk and BLOB columns. zblobu writes a column's bytes out to a file.
 * doblobu goes the other way: it checks the names it puts into the SQL text, loads the file
 * through obsah_pro_blob and updates the row found by its key. Content is held whole in memory in
 * both directions, and the file is checked and read before the update is sent.
 */
#include "core/register/blob.h"
#include "core/common/slozka_behu.h"
#include "core/common/soubory.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Identifiers cannot be bound as "?" values, so doblobu joins them into the statement and passes
// each through here first. An empty name or one starting with a digit throws.
void over_nazev(const QString& nazev) {
    static const QRegularExpression platny(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!platny.match(nazev).hasMatch())
        throw Chyba(u"Neplatný název tabulky nebo sloupce: „%1“."_s.arg(nazev));
}

} // namespace

QString pracovni_pdf_zaznamu() {
    return QDir(slozka_behu_programu(u"propojeni"_s)).filePath(u"_opravaf.pdf"_s);
}

// A working copy that does not exist is no error, so this can be called before the first record is
// opened.
void smaz_pracovni_pdf() {
    const QString pdf = pracovni_pdf_zaznamu();
    QFile f(pdf);
    if (f.exists() && !f.remove())
        throw Chyba(u"Nelze smazat soubor "_s + pdf + u": "_s + f.errorString());
}

void zblobu(const DbRadek& radek, const QString& soubor, const QString& sloupec) {
    const QByteArray data = radek.ma(sloupec) ? radek.bajty(sloupec) : QByteArray();
    QSaveFile f(soubor);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        throw Chyba(u"Nelze vytvořit soubor "_s + soubor + u": "_s + f.errorString());
    // QSaveFile replaces the target in commit(), so a short write has to throw before that call;
    // the unfinished data is then discarded.
    if (f.write(data) != data.size() || !f.commit())
        throw Chyba(u"Nelze zapsat soubor "_s + soubor + u": "_s + f.errorString());
}

QByteArray obsah_pro_blob(DbSpojeni& db, const QString& soubor) {
    const QFileInfo info(soubor);
    if (!info.exists())
        throw Chyba(u"Soubor "_s + soubor + u" neexistuje."_s);
    if (!info.isFile())
        throw Chyba(u"Soubor "_s + soubor + u" není obyčejný soubor a nelze ho uložit do databáze."_s);
    const quint64 max = db.maxPaket();
    // Compared by file size before reading, so an oversized file is not loaded into memory. A size
    // equal to the limit passes.
    if (quint64(info.size()) > max)
        throw Chyba(u"Soubor %1 má %2 bajtů a je příliš velký pro uložení do databáze: server přijme "
                    "nejvýše %3 bajtů (max_allowed_packet)."_s.arg(soubor, QString::number(info.size()),
                                                                   QString::number(max)));
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(u"Nelze otevřít soubor "_s + soubor + u": "_s + f.errorString());
    const QByteArray data = f.readAll();
    // The size comparison also catches a file that grew or shrank between the QFileInfo query and
    // the read.
    if (f.error() != QFileDevice::NoError || data.size() != info.size())
        throw Chyba(u"Nelze přečíst soubor "_s + soubor + u": "_s + f.errorString());
    return data;
}

void doblobu(DbSpojeni& db, const RadekTabulky& radek, const QString& sloupec, const QString& soubor) {
    over_nazev(radek.tabulka);
    over_nazev(radek.klic);
    over_nazev(sloupec);
    const QByteArray data = obsah_pro_blob(db, soubor);
    const quint64 nalezeno = db.prikaz(u"update "_s + radek.tabulka + u" set "_s + sloupec +
                                           u" = ? where "_s + radek.klic + u" = ?"_s,
                                       {DbHodnota::blob(data), radek.hodnota});
    if (nalezeno == 0)
        throw Chyba(u"Soubor %1 nelze uložit: v tabulce %2 není řádek, do kterého patří."_s.arg(
            soubor, radek.tabulka));
}

} // namespace vorna
