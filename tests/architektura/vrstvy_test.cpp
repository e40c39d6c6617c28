// The layers kept: the headless programs link no Qt Widgets; the core, the flows and the
// application object neither include a widget or window header nor run a nested event loop; only
// the application object makes the flows; the feature folders of gui/ include nothing of the main
// window.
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
#include <functional>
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

// The sources (.h, .cpp) below the folders, but those below `krome`, each read by `pravidlo`: one
// line per source that breaks it. `prohledane` gets every source read.
QStringList porusujici(std::initializer_list<const char*> slozky, const QString& krome,
                       const std::function<QStringList(const QString&)>& pravidlo, QStringList& prohledane) {
    QStringList chyby;
    for (const char* slozka : slozky) {
        QDirIterator it(k_zdroje + u'/' + QString::fromLatin1(slozka), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString cesta = it.next();
            const QString relativni = QDir(k_zdroje).relativeFilePath(cesta);
            if (!krome.isEmpty() && relativni.startsWith(krome))
                continue;
            QFile f(cesta);
            if (!f.open(QIODevice::ReadOnly)) {
                chyby << relativni + QStringLiteral(": cannot be read");
                continue;
            }
            prohledane << relativni;
            const QStringList p = pravidlo(QString::fromUtf8(f.readAll()));
            if (!p.isEmpty())
                chyby << relativni + QStringLiteral(": ") + p.join(QStringLiteral("; "));
        }
    }
    return chyby;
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

// The window starts without the libraries that only the mail, the registries and the update use,
// nor qpdf: they are loaded at their first use (core/platform/knihovna.h, the PDF module core/pdf/modul.h).
// The headless tools are held to the same.
TEST(Vrstvy, StartNenacitaKnihovnyPostyARegistru) {
    for (const char* nazev : {"vornafpdf", "vornafpdf-import", "vornafpdf-inspect"}) {
        const QString vypis = knihovny(k_programy + u'/' + QString::fromLatin1(nazev));
        ASSERT_TRUE(vypis.contains(QStringLiteral("libQt6Core"))) << nazev << ": " << vypis.toStdString();
        for (const char* knihovna : {"libcurl", "libgmime", "libqpdf"})
            EXPECT_FALSE(vypis.contains(QString::fromLatin1(knihovna))) << nazev << " loads " << knihovna << " at its start";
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

// What of the main window a source of a feature folder of gui/ includes: its headers or its
// layout (ui_pripoj.h). A feature is a widget of its own that the window places.
QStringList vlozene_okno(const QString& text) {
    QStringList p;
    for (auto it = vorna::test::vlozeni().globalMatch(vorna::test::bez_komentaru(text)); it.hasNext();) {
        const QString cesta = it.next().captured(2);
        if (cesta.startsWith(QStringLiteral("gui/mainwindow/")) || cesta == QStringLiteral("ui_pripoj.h"))
            p << QStringLiteral("includes ") + cesta;
    }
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

    const Pripad okno[] = {
        {"#include \"gui/mainwindow/pripoj.h\"\n", 1},
        {"#include \"ui_pripoj.h\"\n", 1},
        {"#include \"gui/mainwindow/vzhled.h\"\n#include \"ui_pripoj.h\"\n", 2},
        {"#include \"gui/prvky/jvcaptionpanel.h\"\n#include \"ui_panel_davky.h\"\n", 0},
        {"// the window (gui/mainwindow/pripoj.h) places it\n", 0},
    };
    for (const Pripad& c : okno)
        EXPECT_EQ(vlozene_okno(QString::fromUtf8(c.zdroj)).size(), c.poruseni) << c.zdroj;
}

TEST(Vrstvy, FunkceOknaNevkladajiHlavniOkno) {
    QStringList prohledane;
    const QStringList chyby = porusujici({"gui"}, QStringLiteral("gui/mainwindow/"), vlozene_okno, prohledane);
    EXPECT_TRUE(prohledane.contains(QStringLiteral("gui/formular/formular_dokladu.cpp")));
    EXPECT_TRUE(prohledane.contains(QStringLiteral("gui/davka/panel_davky.cpp")));
    EXPECT_FALSE(prohledane.contains(QStringLiteral("gui/mainwindow/pripoj.cpp")));
    EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
}

TEST(Vrstvy, JadroAToky) {
    const QSet<QString> widgety = hlavicky_widgetu();
    QStringList prohledane, chyby, hlasene;
    QSet<QString> stalePorusuji;
    const auto pravidla = [&widgety](const QString& text) { return poruseni(text, widgety); };
    for (const QString& radek : porusujici({"core", "flows", "app/aplikace"}, {}, pravidla, prohledane)) {
        const QString relativni = radek.section(QStringLiteral(": "), 0, 0);
        if (k_jesteNeprevedene.contains(relativni)) {
            hlasene << radek;
            stalePorusuji.insert(relativni);
        } else {
            chyby << radek;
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

// The flow classes: every class with a body declared in a header of flows/.
QSet<QString> tridy_toku(const QString& slozka) {
    static const QRegularExpression trida(QStringLiteral("^\\s*class\\s+([A-Za-z_]\\w*)[^;{]*\\{"),
                                          QRegularExpression::MultilineOption);
    QSet<QString> t;
    QDirIterator it(slozka, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString kod = vorna::test::bez_komentaru(QString::fromUtf8(f.readAll()));
        for (auto m = trida.globalMatch(kod); m.hasNext();)
            t.insert(m.next().captured(1));
    }
    return t;
}

// Where the source makes an object of one of the flow classes `toky`: std::make_unique or
// make_shared, new, or an object of its own (a member, a variable). References and pointers to a
// flow are no making.
QStringList tvorba_toku(const QString& text, const QSet<QString>& toky) {
    QStringList p;
    const QString kod = vorna::test::bez_komentaru(text);
    for (const QString& t : toky) {
        const QString n = QRegularExpression::escape(t);
        const QRegularExpression vzory[] = {
            QRegularExpression(QStringLiteral("\\bmake_(unique|shared)\\s*<\\s*(\\w+::)*") + n + QStringLiteral("\\s*>")),
            QRegularExpression(QStringLiteral("\\bnew\\s+(\\w+::)*") + n + QStringLiteral("\\b")),
            QRegularExpression(QStringLiteral("(^|[^\\w:<>&*~])(\\w+::)*") + n +
                               QStringLiteral("\\s+[A-Za-z_]\\w*\\s*[;({=]")),
        };
        for (const QRegularExpression& v : vzory)
            if (v.match(kod).hasMatch()) {
                p << QStringLiteral("makes the flow ") + t;
                break;
            }
    }
    return p;
}

TEST(Vrstvy, PravidloTvorbyTokuNajdePoruseni) {
    const QSet<QString> toky{QStringLiteral("TokDokladu"), QStringLiteral("TokEmailu")};
    struct Pripad {
        const char* zdroj;
        int poruseni;
    };
    const Pripad pripady[] = {
        {"m_tok = std::make_unique<TokDokladu>(d, db);\n", 1},
        {"auto t = std::make_shared<vorna::TokEmailu>(db, d, {});\n", 1},
        {"m_tok = new TokDokladu(*m_doklad, *m_db, this);\n", 1},
        {"auto* t = new vorna::TokEmailu{db, d, okoli};\n", 1},
        {"class Okno {\n    TokDokladu m_tok;\n};\n", 1},
        {"void f() { vorna::TokEmailu tok(db, d, okoli); }\n", 1},
        {"TokDokladu tok{d, db};\nTokEmailu e(db, d, o);\n", 2},
        {"TokDokladu& tok = aplikace.tokDokladu();\n", 0},
        {"const TokEmailu& t = a.tokEmailu();\nTokDokladu* p = nullptr;\n", 0},
        {"std::unique_ptr<TokDokladu> m_tok;\nclass TokDokladu;\n", 0},
        {"TokDokladu::TokDokladu(Doklad& d, DbSpojeni& db) {}\nTokDokladu::~TokDokladu() = default;\n", 0},
        {"connect(&t, &TokDokladu::fokus, this, &Okno::zamer);\n", 0},
        {"// m_tok = new TokDokladu(d, db);\n", 0},
        {"auto* p = new TokDokladuPomoc(d);\nTokEmailuVolby v;\n", 0},
    };
    for (const Pripad& c : pripady)
        EXPECT_EQ(tvorba_toku(QString::fromUtf8(c.zdroj), toky).size(), c.poruseni) << c.zdroj;
    // The flow classes are found in their headers (a wrong folder would find none to look for).
    const QSet<QString> vsechny = tridy_toku(k_zdroje + QStringLiteral("/flows"));
    for (const char* t : {"TokDokladu", "TokEmailu", "PripojeniDokladu", "SkenovaniDokladu"})
        EXPECT_TRUE(vsechny.contains(QString::fromLatin1(t))) << t;
}

TEST(Vrstvy, TokyTvoriJenAplikace) {
    const QSet<QString> toky = tridy_toku(k_zdroje + QStringLiteral("/flows"));
    ASSERT_FALSE(toky.isEmpty());
    QStringList prohledane;
    const QStringList chyby =
        porusujici({"core", "flows", "gui", "app"}, QStringLiteral("app/aplikace/"),
                   [&toky](const QString& text) { return tvorba_toku(text, toky); }, prohledane);
    EXPECT_TRUE(prohledane.contains(QStringLiteral("gui/mainwindow/pripoj.cpp")));
    EXPECT_TRUE(prohledane.contains(QStringLiteral("flows/nacitani/tok_dokladu.cpp")));
    EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
}

} // namespace
