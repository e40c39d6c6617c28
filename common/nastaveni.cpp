/*
 * Reads the start arguments and the database login from ini files in the program folder, and
 * rewords a failed connection so that it names the server and the settings file. The login comes
 * from vorna.ini when that exists and otherwise from vornafpdf.ini; the choice is made anew at
 * each call.
 */
#include "common/nastaveni.h"
#include "common/chyba.h"
#include "common/ini.h"
#include "common/soubory.h"
#include "common/texty.h"
#include <QFileInfo>

namespace vorna {

// The names are looked for anywhere in an argument, in either case: "/Rada=5" sets rada to "5".
// The tests do not exclude each other, and a later match overwrites an earlier one.
StartParametry cti_parametry(const QStringList& argumenty) {
    StartParametry p;
    for (const QString& a : argumenty) {
        const QString velka = a.toUpper();
        // The value is what stands between the first and a second "=", as typed.
        const QString hodnota = field_at(a, u'=', 1);
        if (velka.contains(QStringLiteral("VORNA")))
            p.rezim = hodnota;
        if (velka.contains(QStringLiteral("RADA")))
            p.rada = hodnota;
        if (velka.contains(QStringLiteral("PORCIS")))
            p.porcis = hodnota;
    }
    return p;
}

QString soubor_nastaveni() {
    return program_folder() + QStringLiteral("vornafpdf.ini");
}

QString soubor_nastaveni_db() {
    const QString vorna = program_folder() + QStringLiteral("vorna.ini");
    return QFileInfo::exists(vorna) ? vorna : soubor_nastaveni();
}

void pripoj_databazi(DbSpojeni& db) {
    try {
        db.pripoj();
    } catch (const DbChyba& e) {
        // Port 0 is left out of the message; host "db" with port 3307 reads "db:3307". The new
        // exception keeps the type and code of the caught one, so callers can still tell errors
        // apart.
        const DbNastaveni& n = db.nastaveni();
        const QString server = n.port ? n.host + u':' + QString::number(n.port) : n.host;
        throw DbChyba(QStringLiteral("Nelze se připojit k databázi na serveru ") + server +
                          QStringLiteral(" (nastavení v souboru ") +
                          QFileInfo(soubor_nastaveni_db()).fileName() +
                          QStringLiteral(", oddíl [LogOn]).\r") + e.zprava(),
                      e.kod());
    }
}

DbNastaveni cti_nastaveni_db(const DbNastaveni& vychozi) {
    return cti_nastaveni_db_ze_souboru(soubor_nastaveni_db(), vychozi);
}

DbNastaveni cti_nastaveni_db_ze_souboru(const QString& soubor, const DbNastaveni& vychozi) {
    const IniSoubor ini(soubor);
    const QString sekce = QStringLiteral("LogOn");
    DbNastaveni n = vychozi;
    n.host = ini.readString(sekce, QStringLiteral("IP"), vychozi.host);
    n.password = ini.readString(sekce, QStringLiteral("Password"), vychozi.password);
    n.user = ini.readString(sekce, QStringLiteral("User"), vychozi.user);
    // Read as text because readInteger would quietly replace a bad number with the default; here a
    // value such as "33x6" stops with ChybaPrevodu, which quotes it.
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
