// The direction of the layers: a core domain includes only the domains the table lets it use
// (and what those use), the core never includes flows/, gui/ or app/, the flows never gui/ or app/;
// the dialogs seam belongs to the flows and the window, no core service uses it. The build targets
// follow the same table, read from the build files: one library per core folder (and one for the
// flows), compiled from its own folder only and linked only where the table lets it, so that a
// wrong use fails the link as well.
#include "tests/architektura/zdroje.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

namespace {

using Tabulka = QMap<QString, QStringList>;

// What each core domain may include of the other domains, directly; what those may include it
// may include too. Its own folder always. A new folder of core/ is added here with what it uses.
const Tabulka k_domeny = {
    {QStringLiteral("platform"), {}},
    // the system libraries loaded at their first use
    {QStringLiteral("knihovny"), {}},
    {QStringLiteral("common"), {QStringLiteral("platform")}},
    {QStringLiteral("database"), {QStringLiteral("common")}},
    {QStringLiteral("pdf"), {QStringLiteral("common")}},
    {QStringLiteral("tools"), {QStringLiteral("common"), QStringLiteral("pdf")}},
    {QStringLiteral("viewer"), {QStringLiteral("tools")}},
    {QStringLiteral("update"), {QStringLiteral("tools"), QStringLiteral("knihovny")}},
    {QStringLiteral("scan"), {QStringLiteral("tools")}},
    {QStringLiteral("recognition"), {QStringLiteral("database"), QStringLiteral("tools")}},
    {QStringLiteral("registry"), {QStringLiteral("recognition"), QStringLiteral("knihovny")}},
    {QStringLiteral("register"), {QStringLiteral("recognition")}},
    {QStringLiteral("document"), {QStringLiteral("register"), QStringLiteral("registry")}},
    {QStringLiteral("mail"), {QStringLiteral("document"), QStringLiteral("knihovny")}},
    // the watched folder
    {QStringLiteral("sledovani"), {QStringLiteral("common")}},
};

// Every domain with all the domains it may include (the table's uses followed to the end).
QMap<QString, QSet<QString>> dosah(const Tabulka& t) {
    QMap<QString, QSet<QString>> d;
    for (auto it = t.begin(); it != t.end(); ++it) {
        QSet<QString>& mnozina = d[it.key()];
        QStringList cekajici = it.value();
        while (!cekajici.isEmpty()) {
            const QString dalsi = cekajici.takeLast();
            if (mnozina.contains(dalsi))
                continue;
            mnozina.insert(dalsi);
            cekajici << t.value(dalsi);
        }
    }
    return d;
}

// The domains of the table that reach themselves: a circle.
QStringList kruhy(const Tabulka& t) {
    QStringList k;
    const QMap<QString, QSet<QString>> d = dosah(t);
    for (auto it = d.begin(); it != d.end(); ++it)
        if (it.value().contains(it.key()))
            k << it.key();
    return k;
}

// The layer of a path: "core/<domain>", "flows", "gui", "app" or empty.
QString vrstva(const QString& cesta) {
    const QStringList casti = cesta.split(u'/');
    if (casti.size() >= 3 && casti[0] == QStringLiteral("core"))
        return QStringLiteral("core/") + casti[1];
    if (casti.size() >= 2)
        for (const char* v : {"flows", "gui", "app"})
            if (casti[0] == QLatin1String(v))
                return casti[0];
    return {};
}

bool je_seam_dialogu(const QString& cesta) {
    return cesta == QStringLiteral("core/common/dialogy.h") || cesta == QStringLiteral("core/common/dialogy_test.h");
}

// Where a core source `soubor` (its text without comments `kod`) uses the dialogs seam: its
// header, or one of its functions declared anew. The seam's own files excepted.
QStringList pouziti_dialogu(const QString& soubor, const QString& kod) {
    static const QRegularExpression volani(QStringLiteral(
        "\\b(show_info|show_error|ask_buttons|message_box|zeptej_duvod|general_error|hlidej|set_dialogy)\\s*\\("));
    QStringList p;
    if (je_seam_dialogu(soubor) || soubor == QStringLiteral("core/common/dialogy.cpp"))
        return p;
    for (auto it = vorna::test::vlozeni().globalMatch(kod); it.hasNext();) {
        const QString cesta = it.next().captured(2);
        if (je_seam_dialogu(cesta))
            p << QStringLiteral("uses the dialogs seam (") + cesta + QStringLiteral(")");
    }
    for (auto it = volani.globalMatch(kod); it.hasNext();)
        p << QStringLiteral("uses the dialogs seam (") + it.next().captured(1) + QStringLiteral(")");
    return p;
}

// Why the layer `odkud` may not use the layer `kam` (each "core/<domain>", "flows", "gui" or
// "app"); empty when it may.
QString zakaz(const QString& odkud, const QString& kam, const Tabulka& t) {
    if (kam == odkud)
        return {};
    const bool jadro = odkud.startsWith(QStringLiteral("core/"));
    if (kam == QStringLiteral("gui") || kam == QStringLiteral("app") || (jadro && kam == QStringLiteral("flows")))
        return QStringLiteral("a layer above");
    if (kam == QStringLiteral("flows"))
        return {};
    const QString cil = kam.mid(5), domena = jadro ? odkud.mid(5) : QString();
    if (!t.contains(cil))
        return kam + QStringLiteral(", no domain of the table");
    if (jadro && t.contains(domena) && !dosah(t).value(domena).contains(cil))
        return odkud + QStringLiteral(" does not use ") + kam;
    return {};
}

// What of the direction rules the source `soubor` (a path below the sources) breaks with the text `text`.
QStringList poruseni_smeru(const QString& soubor, const QString& text, const Tabulka& t = k_domeny) {
    const QString odkud = vrstva(soubor);
    if (odkud.isEmpty() || odkud == QStringLiteral("gui") || odkud == QStringLiteral("app"))
        return {};
    const bool jadro = odkud.startsWith(QStringLiteral("core/"));
    QStringList p;
    if (jadro && !t.contains(odkud.mid(5)))
        p << odkud + QStringLiteral(" is no domain of the table");
    const QString kod = vorna::test::bez_komentaru(text);
    for (auto it = vorna::test::vlozeni().globalMatch(kod); it.hasNext();) {
        const QString cesta = it.next().captured(2);
        const QString kam = vrstva(cesta);
        if (kam.isEmpty())
            continue;
        if (const QString z = zakaz(odkud, kam, t); !z.isEmpty())
            p << QStringLiteral("includes ") + cesta + QStringLiteral(": ") + z;
    }
    if (jadro)
        p << pouziti_dialogu(soubor, kod);
    return p;
}

// A build file: the layer of its folder (as vrstva names it) and its text.
struct Sestaveni {
    QString vrstva;
    QString text;
};

// The calls of a build file without its comments: captured(1) the command, captured(2) its arguments.
QVector<QStringList> prikazy(const QString& text) {
    static const QRegularExpression komentar(QStringLiteral("#[^\\n]*"));
    static const QRegularExpression prikaz(QStringLiteral("\\b(add_library|target_link_libraries|target_sources)\\s*\\(([^)]*)\\)"));
    static const QRegularExpression mezery(QStringLiteral("\\s+"));
    QVector<QStringList> v;
    for (auto it = prikaz.globalMatch(QString(text).remove(komentar)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        v << (QStringList{m.captured(1)} + m.captured(2).split(mezery, Qt::SkipEmptyParts));
    }
    return v;
}

// Every library the build files make, with the layer of the folder that makes it.
QMap<QString, QString> knihovny(const QVector<Sestaveni>& soubory) {
    QMap<QString, QString> k;
    for (const Sestaveni& s : soubory)
        for (const QStringList& p : prikazy(s.text))
            if (p[0] == QStringLiteral("add_library") && p.size() > 1)
                k.insert(p[1], s.vrstva);
    return k;
}

// What of the rules of the targets a build file of the core or the flows breaks: a library compiled
// from its own folder only (no source added to another folder's library, no source of another
// folder), linked only to the libraries of the layers it may use.
QStringList poruseni_cilu(const Sestaveni& s, const QMap<QString, QString>& k, const Tabulka& t = k_domeny) {
    QStringList p;
    if (!s.vrstva.startsWith(QStringLiteral("core/")) && s.vrstva != QStringLiteral("flows"))
        return p;
    for (const QStringList& prikaz : prikazy(s.text)) {
        if (prikaz.size() < 2)
            continue;
        const QString& cil = prikaz[1];
        if (prikaz[0] == QStringLiteral("target_sources") && k.value(cil) != s.vrstva)
            p << QStringLiteral("adds sources to ") + cil + QStringLiteral(" of another folder");
        if (prikaz[0] != QStringLiteral("target_link_libraries"))
            for (const QString& zdroj : prikaz.mid(2))
                if (zdroj.contains(QStringLiteral("../")))
                    p << cil + QStringLiteral(" compiles ") + zdroj + QStringLiteral(" of another folder");
        if (prikaz[0] != QStringLiteral("target_link_libraries"))
            continue;
        for (const QString& knihovna : prikaz.mid(2)) {
            if (!knihovna.startsWith(QStringLiteral("vorna_")) || knihovna == QStringLiteral("vorna_settings"))
                continue;
            const QString kam = k.value(knihovna);
            const QString z = kam.isEmpty() ? QStringLiteral("no library of the program") : zakaz(s.vrstva, kam, t);
            if (!z.isEmpty())
                p << cil + QStringLiteral(" links ") + knihovna + QStringLiteral(": ") + z;
        }
    }
    return p;
}

TEST(Smer, TabulkaDomenNemaKruh) {
    EXPECT_TRUE(kruhy(k_domeny).isEmpty()) << kruhy(k_domeny).join(u' ').toStdString();
    // The check sees a circle, also one through a third domain.
    const Tabulka dvojice = {{QStringLiteral("a"), {QStringLiteral("b")}}, {QStringLiteral("b"), {QStringLiteral("a")}}};
    EXPECT_EQ(kruhy(dvojice), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    const Tabulka trojice = {{QStringLiteral("a"), {QStringLiteral("b")}},
                             {QStringLiteral("b"), {QStringLiteral("c")}},
                             {QStringLiteral("c"), {QStringLiteral("a")}},
                             {QStringLiteral("d"), {QStringLiteral("a")}}};
    EXPECT_EQ(kruhy(trojice), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(Smer, PravidlaUmiNajitPoruseni) {
    struct Pripad {
        const char* soubor;
        const char* zdroj;
        int poruseni;
    };
    const Pripad pripady[] = {
        // the two circles the folders had
        {"core/common/nastaveni.h", "#include \"core/database/db.h\"\n", 1},
        {"core/register/ulozeni.cpp", "#include \"core/mail/fronta.h\"\n", 1},
        {"core/common/x.cpp", "#include <core/database/db.h>\n", 1},
        // downwards, directly and through a domain used
        {"core/mail/seznam.cpp", "#include \"core/register/blob.h\"\n#include \"core/database/db.h\"\n", 0},
        {"core/document/x.cpp", "#include \"core/pdf/pdf.h\"\n#include \"core/platform/platforma.h\"\n", 0},
        {"core/document/x.cpp", "#include \"core/mail/davka.h\"\n", 1},
        {"core/registry/x.cpp", "#include \"core/register/zaznam.h\"\n", 1},
        {"core/viewer/x.cpp", "#include \"core/database/db.h\"\n", 1},
        // a folder the table does not know, as the source and as the target
        {"core/novy/x.cpp", "#include \"core/common/chyba.h\"\n", 1},
        {"core/common/x.cpp", "#include \"core/novy/x.h\"\n", 1},
        {"flows/x/y.cpp", "#include \"core/novy/x.h\"\n", 1},
        // the layers above
        {"core/scan/x.cpp", "#include \"flows/sken/skenovani_dokladu.h\"\n", 1},
        {"core/pdf/x.cpp", "#include \"gui/viewer/prohlizec.h\"\n", 1},
        {"core/pdf/x.cpp", "#include \"app/aplikace/aplikace.h\"\n", 1},
        {"flows/davka/x.cpp", "#include \"gui/seznam_email/seznam_email.h\"\n", 1},
        {"flows/x/y.cpp", "#include \"app/aplikace/aplikace.h\"\n", 1},
        {"flows/davka/x.cpp", "#include \"flows/doklad/otazky.h\"\n#include \"core/mail/davka.h\"\n", 0},
        // the dialogs seam: the flows' and its own
        {"core/document/nacitani.cpp", "#include \"core/common/dialogy.h\"\n", 1},
        {"core/common/x.cpp", "#include \"core/common/dialogy_test.h\"\n", 1},
        {"core/common/dialogy.cpp", "#include \"core/common/dialogy.h\"\n", 0},
        {"core/common/dialogy_test.h", "#include \"core/common/dialogy.h\"\n", 0},
        {"flows/davka/x.cpp", "#include \"core/common/dialogy.h\"\nshow_info(a, b);\n", 0},
        {"core/update/x.cpp", "void show_info(const QString&, const QString&);\n", 1},
        {"core/mail/x.cpp", "if (!hlidej([&] { n = 1; }))\n    general_error (zprava);\n", 2},
        {"core/mail/x.cpp", "// show_error(zprava, titulek) is the flow's\nukaz_nahled(db);\n", 0},
        // comments break nothing; other layers are not this check's
        {"core/register/x.cpp", "// #include \"core/mail/fronta.h\"\n/* #include \"gui/x.h\" */\n", 0},
        {"gui/x/y.cpp", "#include \"app/aplikace/aplikace.h\"\n", 0},
        {"core/common/x.cpp", "#include \"core/database/db.h\"\n#include \"core/common/dialogy.h\"\n", 2},
    };
    for (const Pripad& c : pripady)
        EXPECT_EQ(poruseni_smeru(QString::fromUtf8(c.soubor), QString::fromUtf8(c.zdroj)).size(), c.poruseni)
            << c.soubor << ": " << c.zdroj;
}

// The files of the folders `slozky` below the sources whose names match `masky`: the path below
// the sources and the text of each. A file that cannot be read fails the test.
QVector<std::pair<QString, QString>> precti(const QStringList& slozky, const QStringList& masky) {
    const QDir zdroje(QStringLiteral(VORNA_SOURCE_DIR));
    QVector<std::pair<QString, QString>> v;
    for (const QString& slozka : slozky)
        for (QDirIterator it(zdroje.filePath(slozka), masky, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            v.append({zdroje.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll())});
        }
    return v;
}

TEST(Smer, JadroIToky) {
    QStringList chyby;
    QSet<QString> domeny;
    for (const auto& [cesta, text] :
         precti({QStringLiteral("core"), QStringLiteral("flows")}, {QStringLiteral("*.h"), QStringLiteral("*.cpp")})) {
        if (cesta.startsWith(QStringLiteral("core/")))
            domeny.insert(cesta.section(u'/', 1, 1));
        for (const QString& p : poruseni_smeru(cesta, text))
            chyby << cesta + QStringLiteral(": ") + p;
    }
    // The scan has read the folders (a wrong folder would find nothing to complain about).
    for (const char* d : {"common", "database", "register", "document", "mail"})
        EXPECT_TRUE(domeny.contains(QString::fromLatin1(d))) << "core/" << d << " has no source";
    EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
}

TEST(Smer, CileUmiNajitPoruseni) {
    const QVector<Sestaveni> vzor = {
        {QStringLiteral("core/common"), QStringLiteral("add_library(vorna_common STATIC chyba.h)")},
        {QStringLiteral("core/database"), QStringLiteral("add_library(vorna_database STATIC db.cpp)")},
        {QStringLiteral("core/register"), QStringLiteral("add_library(vorna_register STATIC zaznam.cpp)")},
        {QStringLiteral("core/mail"), QStringLiteral("add_library(vorna_mail STATIC davka.cpp)")},
        {QStringLiteral("flows"), QStringLiteral("add_library(vorna_flows STATIC doklad/otazky.cpp)")},
        {QStringLiteral("gui"), QStringLiteral("add_library(vorna_app STATIC pripoj.cpp)")},
    };
    const QMap<QString, QString> k = knihovny(vzor);
    ASSERT_EQ(k.value(QStringLiteral("vorna_mail")), QStringLiteral("core/mail"));
    struct Pripad {
        const char* vrstva;
        const char* text;
        int poruseni;
    };
    const Pripad pripady[] = {
        // what the folders did: another folder's sources in a library, the two circles
        {"core/mail", "target_sources(vorna_register PRIVATE fronta.cpp fronta.h)", 1},
        {"core/mail", "add_library(vorna_mail STATIC davka.cpp ../document/nacitani.cpp)", 1},
        {"core/common", "target_link_libraries(vorna_common PUBLIC vorna_settings PRIVATE vorna_database)", 1},
        {"core/register", "target_link_libraries(vorna_register PUBLIC vorna_common\n  PRIVATE vorna_mail)", 1},
        {"core/register", "target_link_libraries(vorna_register PUBLIC vorna_common vorna_database Qt6::Gui)", 0},
        {"core/mail", "target_link_libraries(vorna_mail PUBLIC vorna_register PRIVATE PkgConfig::GMIME)", 0},
        // the layers above, a library the program does not make
        {"core/mail", "target_link_libraries(vorna_mail PUBLIC vorna_flows)", 1},
        {"flows", "target_link_libraries(vorna_flows PUBLIC vorna_mail vorna_app)", 1},
        {"core/common", "target_link_libraries(vorna_common PUBLIC vorna_neznama)", 1},
        // a flow folder adds to the flows' library; comments and other layers are not this check's
        {"flows", "target_sources(vorna_flows PRIVATE tok_emailu.cpp tok_emailu.h)", 0},
        {"core/common", "# target_link_libraries(vorna_common PUBLIC vorna_database)\n", 0},
        {"gui", "target_sources(vorna_flows PRIVATE x.cpp)\ntarget_link_libraries(vorna_app PUBLIC vorna_flows)", 0},
    };
    for (const Pripad& c : pripady)
        EXPECT_EQ(poruseni_cilu({QString::fromUtf8(c.vrstva), QString::fromUtf8(c.text)}, k).size(), c.poruseni)
            << c.vrstva << ": " << c.text;
}

TEST(Smer, CileJadraAToku) {
    QVector<Sestaveni> soubory;
    for (const auto& [cesta, text] : precti({QStringLiteral("core"), QStringLiteral("flows"), QStringLiteral("gui"),
                                             QStringLiteral("app")},
                                            {QStringLiteral("CMakeLists.txt")}))
        soubory.append({vrstva(cesta), text});
    const QMap<QString, QString> k = knihovny(soubory);
    // every folder of the core with a build file has its library there
    for (const Sestaveni& s : soubory)
        EXPECT_TRUE(!s.vrstva.startsWith(QStringLiteral("core/")) || k.values().contains(s.vrstva))
            << s.vrstva.toStdString() << " makes no library";
    EXPECT_EQ(k.value(QStringLiteral("vorna_flows")), QStringLiteral("flows"));
    QStringList chyby;
    for (const Sestaveni& s : soubory)
        for (const QString& p : poruseni_cilu(s, k))
            chyby << s.vrstva + QStringLiteral(": ") + p;
    EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
}

// The window's feature folders that still work on the main window's controls (its layout
// ui_pripoj.h) and compile into its library while they are converted: reported, not failed. Remove
// a folder here once it keeps the rules; the list is empty.
const QStringList k_funkceNeprevedene = {};

// The folder of a path below gui/: "gui/<feature>"; empty elsewhere.
QString slozka_okna(const QString& cesta) {
    const QStringList casti = cesta.split(u'/');
    return casti.size() >= 3 && casti[0] == QStringLiteral("gui") ? casti[0] + u'/' + casti[1] : QString();
}

// What of the rules of a feature folder of the window (gui/<feature> but the main window's own)
// its build file `sestaveni` and its sources `zdroje` (path, text) break: a library of its own
// compiled from its folder, no link to the main window's library, no header of the main window
// (its layout ui_pripoj.h included). `k`: every library of gui/ with its folder.
QStringList poruseni_funkce(const QString& slozka, const QString& sestaveni,
                            const QVector<std::pair<QString, QString>>& zdroje, const QMap<QString, QString>& k) {
    QStringList p;
    const QString okno = k.value(QStringLiteral("vorna_app"), QStringLiteral("gui/mainwindow"));
    if (slozka == okno)
        return p;
    if (!k.values().contains(slozka))
        p << QStringLiteral("makes no library of its own");
    for (const QStringList& prikaz : prikazy(sestaveni)) {
        if (prikaz.size() < 2)
            continue;
        if (prikaz[0] == QStringLiteral("target_sources") && k.value(prikaz[1]) != slozka)
            p << QStringLiteral("adds sources to ") + prikaz[1] + QStringLiteral(" of another folder");
        if (prikaz[0] == QStringLiteral("target_link_libraries"))
            for (const QString& knihovna : prikaz.mid(2))
                if (k.value(knihovna) == okno)
                    p << prikaz[1] + QStringLiteral(" links the main window's library ") + knihovna;
    }
    for (const auto& [cesta, text] : zdroje)
        for (auto it = vorna::test::vlozeni().globalMatch(vorna::test::bez_komentaru(text)); it.hasNext();) {
            const QString h = it.next().captured(2);
            if (slozka_okna(h) == okno || h == QStringLiteral("ui_pripoj.h"))
                p << cesta + QStringLiteral(" includes the main window's ") + h;
        }
    return p;
}

TEST(Smer, FunkceOknaUmiNajitPoruseni) {
    const QMap<QString, QString> k = {{QStringLiteral("vorna_app"), QStringLiteral("gui/mainwindow")},
                                      {QStringLiteral("vorna_prvky"), QStringLiteral("gui/prvky")},
                                      {QStringLiteral("vorna_prehled"), QStringLiteral("gui/prehled")}};
    using Zdroje = QVector<std::pair<QString, QString>>;
    const QString prehled = QStringLiteral("gui/prehled");
    const Zdroje cisty = {{QStringLiteral("gui/prehled/p.cpp"), QStringLiteral("#include \"gui/prvky/prvky.h\"\n")}};
    const QString vlastni = QStringLiteral("add_library(vorna_prehled STATIC p.cpp)\n"
                                           "target_link_libraries(vorna_prehled PUBLIC vorna_prvky Qt6::Widgets)");
    EXPECT_TRUE(poruseni_funkce(prehled, vlastni, cisty, k).isEmpty());
    struct Pripad {
        QString sestaveni;
        Zdroje zdroje;
        int poruseni;
    };
    const std::vector<Pripad> pripady = {
        {QStringLiteral("target_sources(vorna_app PRIVATE p.cpp p.h)"), cisty, 1},
        {vlastni + QStringLiteral("\ntarget_link_libraries(vorna_prehled PRIVATE vorna_app)"), cisty, 1},
        {vlastni, {{QStringLiteral("gui/prehled/p.cpp"), QStringLiteral("#include \"gui/mainwindow/pripoj.h\"\n")}}, 1},
        {vlastni, {{QStringLiteral("gui/prehled/p.h"), QStringLiteral("#include \"ui_pripoj.h\"\n")}}, 1},
        {vlastni, {{QStringLiteral("gui/prehled/p.h"), QStringLiteral("// #include \"ui_pripoj.h\"\n#include \"ui_p.h\"\n")}}, 0},
    };
    for (const Pripad& c : pripady)
        EXPECT_EQ(poruseni_funkce(prehled, c.sestaveni, c.zdroje, k).size(), c.poruseni) << c.sestaveni.toStdString();
    // compiled into the main window's library, no library of its own: both said
    QMap<QString, QString> bezKnihovny = k;
    bezKnihovny.remove(QStringLiteral("vorna_prehled"));
    EXPECT_EQ(poruseni_funkce(prehled, QStringLiteral("target_sources(vorna_app PRIVATE p.cpp p.h)"), cisty, bezKnihovny)
                  .size(),
              2);
    // the main window's own folder is not a feature
    EXPECT_TRUE(poruseni_funkce(QStringLiteral("gui/mainwindow"), QStringLiteral("target_sources(vorna_app PRIVATE x.cpp)"),
                                {{QStringLiteral("gui/mainwindow/x.cpp"), QStringLiteral("#include \"ui_pripoj.h\"\n")}}, k)
                    .isEmpty());
}

TEST(Smer, FunkceOknaMajiKnihovnuASvouSlozku) {
    QMap<QString, QString> sestaveni;                          // folder -> its build file
    QMap<QString, QVector<std::pair<QString, QString>>> zdroje; // folder -> its sources
    QVector<Sestaveni> soubory;
    for (const auto& [cesta, text] : precti({QStringLiteral("gui")}, {QStringLiteral("CMakeLists.txt")}))
        if (const QString slozka = slozka_okna(cesta); !slozka.isEmpty()) {
            sestaveni[slozka] += text;
            soubory.append({slozka, text});
        }
    for (const auto& [cesta, text] : precti({QStringLiteral("gui")}, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}))
        zdroje[slozka_okna(cesta)].append({cesta, text});
    const QMap<QString, QString> k = knihovny(soubory);
    ASSERT_EQ(k.value(QStringLiteral("vorna_app")), QStringLiteral("gui/mainwindow"));
    ASSERT_EQ(k.value(QStringLiteral("vorna_prvky")), QStringLiteral("gui/prvky"));
    QStringList chyby;
    for (auto it = sestaveni.begin(); it != sestaveni.end(); ++it) {
        const QStringList p = poruseni_funkce(it.key(), it.value(), zdroje.value(it.key()), k);
        if (k_funkceNeprevedene.contains(it.key())) {
            if (p.isEmpty())
                std::cout << "[ keeps the rules now, remove it from the list ] " << it.key().toStdString() << '\n';
            for (const QString& r : p)
                std::cout << "[ not yet converted ] " << it.key().toStdString() << ": " << r.toStdString() << '\n';
            continue;
        }
        for (const QString& r : p)
            chyby << it.key() + QStringLiteral(": ") + r;
    }
    EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
}

} // namespace
