// The direction of the layers: a core domain includes only the domains the table lets it use
// (and what those use), the core never includes flows/, gui/ or app/, the flows never gui/ or app/;
// the dialogs seam belongs to the flows and the window, no core service uses it. The build targets
// follow the same table (one library per folder), so a wrong use fails the link as well.
#include "tests/architektura/zdroje.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Tabulka = QMap<QString, QStringList>;

// What each core domain may include of the other domains, directly; what those may include it
// may include too. Its own folder always.
const Tabulka k_domeny = {
    {QStringLiteral("platform"), {}},
    {QStringLiteral("common"), {QStringLiteral("platform")}},
    {QStringLiteral("database"), {QStringLiteral("common")}},
    {QStringLiteral("pdf"), {QStringLiteral("common")}},
    {QStringLiteral("tools"), {QStringLiteral("common"), QStringLiteral("pdf")}},
    {QStringLiteral("viewer"), {QStringLiteral("tools")}},
    {QStringLiteral("update"), {QStringLiteral("tools")}},
    {QStringLiteral("scan"), {QStringLiteral("tools")}},
    {QStringLiteral("recognition"), {QStringLiteral("database"), QStringLiteral("tools")}},
    {QStringLiteral("registry"), {QStringLiteral("recognition")}},
    {QStringLiteral("register"), {QStringLiteral("recognition")}},
    {QStringLiteral("document"), {QStringLiteral("register"), QStringLiteral("registry")}},
    {QStringLiteral("mail"), {QStringLiteral("document")}},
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

// What of the direction rules the source `soubor` (a path below the sources) breaks with the text `text`.
QStringList poruseni_smeru(const QString& soubor, const QString& text, const Tabulka& t = k_domeny) {
    const QString odkud = vrstva(soubor);
    if (odkud.isEmpty() || odkud == QStringLiteral("gui") || odkud == QStringLiteral("app"))
        return {};
    const QMap<QString, QSet<QString>> d = dosah(t);
    const bool jadro = odkud.startsWith(QStringLiteral("core/"));
    const QString domena = jadro ? odkud.mid(5) : QString();
    QStringList p;
    if (jadro && !t.contains(domena))
        p << odkud + QStringLiteral(" is no domain of the table");
    const QString kod = vorna::test::bez_komentaru(text);
    for (auto it = vorna::test::vlozeni().globalMatch(kod); it.hasNext();) {
        const QString cesta = it.next().captured(2);
        const QString kam = vrstva(cesta);
        if (kam.isEmpty() || kam == odkud)
            continue;
        if (kam == QStringLiteral("gui") || kam == QStringLiteral("app") ||
            (jadro && kam == QStringLiteral("flows"))) {
            p << QStringLiteral("includes ") + cesta + QStringLiteral(" of a layer above");
            continue;
        }
        if (kam == QStringLiteral("flows"))
            continue;
        const QString cil = kam.mid(5);
        if (!t.contains(cil))
            p << QStringLiteral("includes ") + cesta + QStringLiteral(" of core/") + cil +
                     QStringLiteral(", no domain of the table");
        else if (jadro && t.contains(domena) && !d.value(domena).contains(cil))
            p << QStringLiteral("includes ") + cesta + QStringLiteral(": core/") + domena +
                     QStringLiteral(" does not use core/") + cil;
    }
    if (jadro)
        p << pouziti_dialogu(soubor, kod);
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

TEST(Smer, JadroIToky) {
    const QString zdroje = QStringLiteral(VORNA_SOURCE_DIR);
    QStringList chyby;
    QSet<QString> domeny;
    for (const char* vrstva : {"core", "flows"}) {
        QDirIterator it(zdroje + u'/' + QString::fromLatin1(vrstva), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString cesta = it.next();
            QFile f(cesta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << cesta.toStdString();
            const QString relativni = QDir(zdroje).relativeFilePath(cesta);
            if (relativni.startsWith(QStringLiteral("core/")))
                domeny.insert(relativni.section(u'/', 1, 1));
            for (const QString& p : poruseni_smeru(relativni, QString::fromUtf8(f.readAll())))
                chyby << relativni + QStringLiteral(": ") + p;
        }
    }
    // The scan has read the folders of the table (a wrong folder would find nothing to complain about).
    for (auto it = k_domeny.begin(); it != k_domeny.end(); ++it)
        EXPECT_TRUE(domeny.contains(it.key())) << "core/" << it.key().toStdString() << " has no source";
    EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
}

} // namespace
