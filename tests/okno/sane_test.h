#pragma once
// SANE with its "test" backend only, for the window tests of the scanner. SANE reads
// SANE_CONFIG_DIR once per process, so the folder is made once and stays for the whole run.
#include "tests/support/fixtures.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
