/*
 * Picks the ini file with the database settings, reads its section LogOn into DbNastaveni and
 * turns a failed connection into a message the operator can act on. Reading and describing share
 * one choice of file, made afresh at each call. The settings must already be in the DbSpojeni when
 * pripoj_databazi runs: it takes the server from there and uses the file only for the wording of
 * its errors.
 */
#include "core/database/nastaveni_db.h"
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/common/nastaveni.h"
#include "core/common/soubory.h"
#include <QDir>
#include <QFileInfo>

namespace vorna {

namespace {

// The keys of section LogOn that the connection needs (Database has its default "kelmar").
const QStringList klice_pripojeni = {QStringLiteral("IP"), QStringLiteral("SQLport"), QStringLiteral("User"),
                                     QStringLiteral("Password")};

} // namespace

QString soubor_nastaveni_db() {
    const QString vorna = program_folder() + QStringLiteral("vorna.ini");
    if (QFileInfo::exists(vorna))
        return vorna;
    // The program's own file holds section LogOn for the update server too: it stands in for
    // vorna.ini only when it names the database.
    const IniSoubor vlastni(soubor_nastaveni());
    // One key is enough, Database included: a file holding only Database is chosen here, and
    // popis_nastaveni_db then reports the other four as missing.
    for (const QString& k : klice_pripojeni + QStringList{QStringLiteral("Database")})
        if (vlastni.hasKey(QStringLiteral("LogOn"), k))
            return soubor_nastaveni();
    return vorna;
}

QString popis_nastaveni_db() {
    const QString slozka = QDir::toNativeSeparators(QDir::cleanPath(program_folder()));
    const QString vorna = program_folder() + QStringLiteral("vorna.ini");
    const QString soubor = soubor_nastaveni_db();
    // soubor_nastaveni_db falls back to the path of vorna.ini even when that is absent, so this
    // case means that neither file could serve.
    if (!QFileInfo::exists(soubor))
        return QStringLiteral("Ve složce programu %1 chybí soubor vorna.ini s nastavením databáze: oddíl [LogOn] "
                              "s klíči %2 (a Database, výchozí kelmar).")
            .arg(slozka, klice_pripojeni.join(QStringLiteral(", ")));
    const IniSoubor ini(soubor);
    QStringList chybi;
    for (const QString& k : klice_pripojeni)
        if (!ini.hasKey(QStringLiteral("LogOn"), k))
            chybi << k;
    QString text;
    // Both paths come from the same expression, so plain string inequality tells that the
    // program's own file was chosen.
    if (soubor != vorna)
        text = QStringLiteral("Ve složce programu %1 chybí soubor vorna.ini; nastavení databáze se čte ze souboru "
                              "%2.")
                   .arg(slozka, QFileInfo(soubor).fileName());
    // Both notes can apply at once: the program's own file chosen for its IP alone gets the note
    // on the substitute, then SQLport, User and Password as missing.
    if (!chybi.isEmpty()) {
        if (!text.isEmpty())
            text += u' ';
        text += QStringLiteral("V souboru %1 v oddílu [LogOn] chybí klíče: %2.")
                    .arg(QFileInfo(soubor).fileName(), chybi.join(QStringLiteral(", ")));
    }
    return text;
}

QString popis_nastaveni_db(const QString& soubor) {
    const IniSoubor ini(soubor);
    QStringList chybi;
    for (const QString& k : klice_pripojeni)
        if (!ini.hasKey(QStringLiteral("LogOn"), k))
            chybi << k;
    if (chybi.isEmpty())
        return {};
    return QStringLiteral("V souboru %1 v oddílu [LogOn] chybí klíče: %2.")
        .arg(QDir::toNativeSeparators(soubor), chybi.join(QStringLiteral(", ")));
}

void pripoj_databazi(DbSpojeni& db, const QString& souborNastaveni) {
    const DbNastaveni& n = db.nastaveni();
    const bool dany = !souborNastaveni.isEmpty();
    const QString soubor =
        dany ? QDir::toNativeSeparators(souborNastaveni) : QFileInfo(soubor_nastaveni_db()).fileName();
    // Called only on the two failure paths, so a successful connection does not search for missing
    // keys.
    const auto popis_nastaveni = [&] { return dany ? popis_nastaveni_db(souborNastaveni) : popis_nastaveni_db(); };
    // Without a server there is nothing to connect to; the client library would try a local socket
    // and answer in English about that.
    if (n.host.trimmed().isEmpty()) {
        const QString popis = popis_nastaveni();
        throw DbChyba(QStringLiteral("Nelze se připojit k databázi: není zadán server (klíč IP v souboru %1, oddíl "
                                     "[LogOn]).")
                          .arg(soubor) +
                      (popis.isEmpty() ? QString() : u'\r' + popis));
    }
    try {
        db.pripoj();
    } catch (const DbChyba& e) {
        const QString popis = popis_nastaveni();
        // Port 0 counts as not given and is left out: host "db1" shows as "db1" with port 0 and as
        // "db1:3307" with port 3307.
        const QString server = n.port ? n.host + u':' + QString::number(n.port) : n.host;
        QString zprava = QStringLiteral("Nelze se připojit k databázi na serveru ") + server +
                         QStringLiteral(" (nastavení v souboru ") + soubor + QStringLiteral(", oddíl [LogOn]).\r");
        if (!popis.isEmpty())
            zprava += popis + u'\r';
        zprava += QStringLiteral("Nejčastější příčiny: databázový server neběží nebo není ze sítě dostupný, v "
                                 "nastavení je jiný server nebo port (IP, SQLport), nebo nesouhlasí jméno či heslo "
                                 "(User, Password).\rZpráva databázové knihovny: ") +
                  e.zprava();
        // The error code of the caught exception goes on with the new text, so callers can still
        // tell failures apart by it.
        throw DbChyba(zprava, e.kod());
    }
}

DbNastaveni cti_nastaveni_db(const DbNastaveni& vychozi) {
    return cti_nastaveni_db_ze_souboru(soubor_nastaveni_db(), vychozi);
}

DbNastaveni cti_nastaveni_db_ze_souboru(const QString& soubor, const DbNastaveni& vychozi) {
    const IniSoubor ini(soubor);
    const QString sekce = QStringLiteral("LogOn");
    // Starting from a copy keeps the default of any member that has no key below.
    DbNastaveni n = vychozi;
    n.host = ini.readString(sekce, QStringLiteral("IP"), vychozi.host);
    n.password = ini.readString(sekce, QStringLiteral("Password"), vychozi.password);
    n.user = ini.readString(sekce, QStringLiteral("User"), vychozi.user);
    // Read as text, with the default turned into text too, so one conversion serves both: " 3307 "
    // is trimmed and accepted, "33x" leaves ok false and throws.
    const QString port = ini.readString(sekce, QStringLiteral("SQLport"), QString::number(vychozi.port));
    bool ok = false;
    n.port = port.trimmed().toInt(&ok);
    if (!ok)
        throw ChybaPrevodu(QStringLiteral("\u201E") + port +
                           QStringLiteral("\u201C není platné celé číslo."));
    n.database = ini.readString(sekce, QStringLiteral("Database"), vychozi.database);
    return n;
}

} // namespace vorna
