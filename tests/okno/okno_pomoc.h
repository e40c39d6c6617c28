#pragma once
// Small helpers of the window tests: the database settings of a program folder and SANE with
// its "test" backend.
#include "common/dialogy.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The dialogs shown, without the viewer's notice that no viewer can be embedded offscreen.
inline QVector<vorna::Dialog> bez_prohlizece(const QVector<vorna::Dialog>& zobrazene) {
    QVector<vorna::Dialog> d;
    for (const vorna::Dialog& x : zobrazene)
        if (!x.text.startsWith(QStringLiteral("Nepodařilo se spustit mupdf.exe")))
            d << x;
    return d;
}

// "vorna.ini" in `slozka` (ending with "/") naming the test database.
inline void zapis_vorna_ini(const QString& slozka) {
    const vorna::DbNastaveni n = vorna::test::nastaveni_testdb();
    vorna::test::zapis(slozka + QStringLiteral("vorna.ini"),
                       QStringLiteral("[LogOn]\r\nIP=%1\r\nUser=%2\r\nPassword=%3\r\nSQLport=%4\r\nDatabase=%5\r\n")
                           .arg(n.host, n.user, n.password, QString::number(n.port), n.database)
                           .toLatin1());
}

// SANE with its "test" backend only. SANE reads SANE_CONFIG_DIR once per process, so the
// folder is made once and stays for the whole run.
inline void sane_test_backend() {
    static QTemporaryDir d;
    static const bool hotovo = [] {
        const QDir slozka(d.path());
        vorna::test::zapis(slozka.filePath(QStringLiteral("dll.conf")), "test\n");
        QFile::copy(QStringLiteral("/etc/sane.d/test.conf"), slozka.filePath(QStringLiteral("test.conf")));
        qputenv("SANE_CONFIG_DIR", d.path().toLocal8Bit());
        return true;
    }();
    Q_UNUSED(hotovo);
}
