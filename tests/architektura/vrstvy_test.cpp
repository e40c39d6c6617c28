// The layers kept: the headless programs link no Qt Widgets, and the core, the flows and the
// application object neither include a widget or window header nor run a nested event loop.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include "tests/architektura/zdroje.h"
#include <gtest/gtest.h>
#include <iostream>

namespace {

using vorna::test::bez_komentaru;

// Files of core/, flows/ and app/aplikace/ that still break the rules while their parts are converted: they are
// reported, not failed. Remove a file here once it keeps the rules; an empty list makes the
// check strict.
const QStringList k_jesteNeprevedene = {};

const QString k_zdroje = QStringLiteral(VORNA_SOURCE_DIR);
const QString k_programy = QStringLiteral(VORNA_BIN_DIR);

// What `ldd` says of the program: the shared libraries it loads.
QString knihovny(const QString& program) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(30000)) {
        ldd.kill();
        ldd.waitForFinished(5000);
        ADD_FAILURE() << "ldd did not end for " << program.toStdString();
        return {};
    }
    EXPECT_EQ(ldd.exitCode(), 0) << program.toStdString() << ": " << ldd.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(ldd.readAllStandardOutput());
}

TEST(Vrstvy, NastrojeBezOkenNelinkujiQtWidgets) {
    // The window itself links it: the check sees the library where it is.
    const QString okno = knihovny(k_programy + QStringLiteral("/vornafpdf"));
    ASSERT_TRUE(okno.contains(QStringLiteral("libQt6Widgets"))) << okno.toStdString();
    for (const char* nazev : {"vornafpdf-import", "vornafpdf-inspect", "vornafpdf-skener", "razitko"}) {
        const QString program = k_programy + u'/' + QString::fromLatin1(nazev);
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
        const QString vypis = knihovny(program);
        EXPECT_TRUE(vypis.contains(QStringLiteral("libc.so"))) << nazev << ": " << vypis.toStdString();
        EXPECT_FALSE(vypis.contains(QStringLiteral("libQt6Widgets"))) << nazev << " links Qt Widgets";
    }
}

// The headers of Qt Widgets by their include names (QWidget, qwidget.h, …).
QSet<QString> hlavicky_widgetu() {
    QSet<QString> h;
    for (const QString& n : QDir(QStringLiteral(VORNA_QTWIDGETS_DIR)).entryList(QDir::Files))
        h.insert(n);
    h.insert(QStringLiteral("QtWidgets"));
    return h;
}

// What of the rules the source breaks, one text per broken rule.
QStringList poruseni(const QString& text, const QSet<QString>& widgety) {
    static const QRegularExpression smycka(QStringLiteral("\\b(processEvents|QEventLoop)\\b"));
    QStringList p;
    const QString kod = bez_komentaru(text);
    for (auto it = vorna::test::vlozeni().globalMatch(kod); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString cesta = m.captured(2);
        if (cesta.startsWith(QStringLiteral("gui/")))
            p << QStringLiteral("includes ") + cesta;
        else if (widgety.contains(cesta.section(u'/', -1)) &&
                 (m.captured(1) == u'<' || cesta.startsWith(QStringLiteral("QtWidgets/"))))
            p << QStringLiteral("includes the widget header ") + cesta;
    }
    for (auto it = smycka.globalMatch(kod); it.hasNext();)
        p << QStringLiteral("runs a nested event loop (") + it.next().captured(1) + u')';
    p.removeDuplicates();
    return p;
}

TEST(Vrstvy, PravidlaUmiNajitPoruseni) {
    const QSet<QString> w = hlavicky_widgetu();
    ASSERT_TRUE(w.contains(QStringLiteral("QWidget"))) << VORNA_QTWIDGETS_DIR;
    struct Pripad {
        const char* zdroj;
        int poruseni;
    };
    const Pripad pripady[] = {
        {"#include <QWidget>\n", 1},
        {"#include <QtWidgets/QMessageBox>\n", 1},
        {"  #  include <QDialog>\n", 1},
        {"#include \"gui/mainwindow/pripoj.h\"\n", 1},
        {"QCoreApplication::processEvents();\n", 1},
        {"QEventLoop smycka; smycka.exec();\n", 1},
        {"#include <QObject>\n#include \"core/common/chyba.h\"\n", 0},
        {"// QCoreApplication::processEvents() is not called here\n", 0},
        {"/* #include <QWidget> */\n", 0},
        {"#include <QWidget>\nQCoreApplication::processEvents();\n", 2},
    };
    for (const Pripad& c : pripady)
        EXPECT_EQ(poruseni(QString::fromUtf8(c.zdroj), w).size(), c.poruseni) << c.zdroj;
}

TEST(Vrstvy, JadroAToky) {
    const QSet<QString> widgety = hlavicky_widgetu();
    QStringList prohledane, chyby, hlasene;
    QSet<QString> stalePorusuji;
    for (const char* vrstva : {"core", "flows", "app/aplikace"}) {
        QDirIterator it(k_zdroje + u'/' + QString::fromLatin1(vrstva), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString cesta = it.next();
            QFile f(cesta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << cesta.toStdString();
            const QString relativni = QDir(k_zdroje).relativeFilePath(cesta);
            prohledane << relativni;
            const QStringList p = poruseni(QString::fromUtf8(f.readAll()), widgety);
            if (p.isEmpty())
                continue;
            const QString radek = relativni + QStringLiteral(": ") + p.join(QStringLiteral("; "));
            if (k_jesteNeprevedene.contains(relativni)) {
                hlasene << radek;
                stalePorusuji.insert(relativni);
            } else {
                chyby << radek;
            }
        }
    }
    // The scan has read the layers (a wrong folder would find nothing to complain about).
    EXPECT_TRUE(prohledane.contains(QStringLiteral("core/common/soubory.cpp")));
    EXPECT_TRUE(prohledane.contains(QStringLiteral("flows/doklad/otazky.cpp")));
    EXPECT_TRUE(prohledane.contains(QStringLiteral("app/aplikace/aplikace.cpp")));
    for (const QString& r : hlasene)
        std::cout << "[ not yet converted ] " << r.toStdString() << '\n';
    for (const QString& s : k_jesteNeprevedene)
        if (!stalePorusuji.contains(s))
            std::cout << "[ keeps the rules now, remove it from the list ] " << s.toStdString() << '\n';
    EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
}

} // namespace
