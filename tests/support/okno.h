#pragma once
// Set-up shared by the tests that drive the real main window: the window shown, the dialogs
// without the viewer's notice, and SANE with its "test" backend. The program folder's
// "vorna.ini" naming the test database is written by zapis_nastaveni_testdb (testdb.h).
#include "app/aplikace/aplikace.h"
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vorna::test {

// The viewer's notice that a file cannot be shown (the tests' records hold made-up PDFs).
inline bool je_zprava_prohlizece(const QString& text) {
    return text.startsWith(QStringLiteral("Soubor „")) &&
           text.contains(QStringLiteral("je poškozený nebo neúplný"));
}

// The dialogs shown, without the viewer's notice.
inline QVector<Dialog> bez_prohlizece(const QVector<Dialog>& zobrazene) {
    QVector<Dialog> d;
    for (const Dialog& x : zobrazene)
        if (!je_zprava_prohlizece(x.text))
            d << x;
    return d;
}

// Lets the window's events run until its overview has been reopened: all rows in and the
// actions that waited for them done (or the query failed). A query that has not ended after a
// minute fails the test instead of holding it.
inline bool cekej_na_prehled(const TForm1& w) {
    QDeadlineTimer konec(60000);
    QCoreApplication::processEvents();
    while (w.nacitaPrehled()) {
        if (konec.hasExpired()) {
            ADD_FAILURE() << "the overview did not load within a minute";
            return false;
        }
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    return true;
}

// Lets the window's events run until "ze složky" has finished the recognition it runs in the
// background (a minute at most, else the test fails).
inline bool cekej_na_nacteni(const TForm1& w) {
    QDeadlineTimer konec(60000);
    QCoreApplication::processEvents();
    while (w.nacitaDoklad()) {
        if (konec.hasExpired()) {
            ADD_FAILURE() << "the document did not load within a minute";
            return false;
        }
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    return true;
}

// The main window started with `argumenty`, shown, its first events handled and its overview
// loaded.
inline std::unique_ptr<TForm1> spust_okno(const QStringList& argumenty = {}) {
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(argumenty));
    w->show();
    QCoreApplication::processEvents();
    cekej_na_prehled(*w);
    return w;
}

// SANE with its "test" backend only. SANE reads SANE_CONFIG_DIR once per process, so the
// folder is made once and stays for the whole run.
inline void sane_test_backend() {
    static QTemporaryDir d;
    static const bool hotovo = [] {
        const QDir slozka(d.path());
        zapis(slozka.filePath(QStringLiteral("dll.conf")), "test\n");
        QFile::copy(QStringLiteral("/etc/sane.d/test.conf"), slozka.filePath(QStringLiteral("test.conf")));
        qputenv("SANE_CONFIG_DIR", d.path().toLocal8Bit());
        return true;
    }();
    Q_UNUSED(hotovo);
}

} // namespace vorna::test
