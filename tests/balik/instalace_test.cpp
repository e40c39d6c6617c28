// The installation the package is made of: the build's install rules put into a folder of the
// test's own, every file in its place and valid for the desktop's tools, and the installed programs
// run from there: their version, the program folder they choose and make on first start (with the
// reference settings), and an import into the test database from such a folder, with the stamping
// program taken from the installed helper folder.
#include "core/common/texty.h"
#include "core/database/db.h"
#include "tests/balik/instalace.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList programy{u"vornafpdf"_s, u"vornafpdf-import"_s, u"vornafpdf-inspect"_s};

// Runs a checking tool of the system on a file; its output on failure.
Vysledek over_nastrojem(const QString& nastroj, const QStringList& argumenty) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(nastroj, argumenty);
    Vysledek v;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        v.kod = p.exitCode();
    v.vystup = p.readAll();
    return v;
}

TEST(Instalace, HoldsEveryProgramAndFileInItsPlace) {
    Instalace i;
    for (const QString& p : programy)
        EXPECT_TRUE(QFileInfo(i.cesta(u"bin/"_s + p)).isExecutable()) << p.toStdString();
    // the helpers only the programs start stay off the search path
    for (const QString& p : {u"razitko"_s, u"vornafpdf-skener"_s}) {
        EXPECT_TRUE(QFileInfo(i.cesta(u"lib/vornafpdf/"_s + p)).isExecutable()) << p.toStdString();
        EXPECT_FALSE(QFileInfo::exists(i.cesta(u"bin/"_s + p))) << p.toStdString();
    }
    EXPECT_EQ(obsah(i.cesta(u"share/vornafpdf/vornafpdf.ini"_s)), referencni_nastaveni());

    const QString desktop = i.cesta(u"share/applications/cz.vorna.vornafpdf.desktop"_s);
    const Vysledek d = over_nastrojem(u"desktop-file-validate"_s, {desktop});
    EXPECT_EQ(d.kod, 0) << d.vystup.toStdString();
    EXPECT_TRUE(d.vystup.trimmed().isEmpty()) << d.vystup.toStdString();
    const QString zaznam = QString::fromUtf8(obsah(desktop));
    EXPECT_TRUE(zaznam.contains(u"\nName=Zásobník PDF dokladů\n"_s));
    EXPECT_TRUE(zaznam.contains(u"\nCategories=Office;Finance;\n"_s));
    EXPECT_TRUE(zaznam.contains(u"\nExec=vornafpdf\n"_s));

    // not even a pedantic note
    const Vysledek a = over_nastrojem(u"appstreamcli"_s, {u"validate"_s, u"--no-net"_s, u"--pedantic"_s, u"--explain"_s,
                                                          i.cesta(u"share/metainfo/cz.vorna.vornafpdf.metainfo.xml"_s)});
    EXPECT_EQ(a.kod, 0) << a.vystup.toStdString();
    EXPECT_FALSE(QString::fromUtf8(a.vystup).contains(QRegularExpression(u"^[EWIP]: "_s, QRegularExpression::MultilineOption)))
        << a.vystup.toStdString();

    EXPECT_TRUE(QFileInfo(i.cesta(u"share/icons/hicolor/scalable/apps/vornafpdf.svg"_s)).isFile());
    for (int velikost : {16, 32, 48, 64, 128, 256}) {
        const QString png = i.cesta(u"share/icons/hicolor/%1x%1/apps/vornafpdf.png"_s.arg(velikost));
        const Vysledek r = over_nastrojem(u"identify"_s, {u"-format"_s, u"%wx%h"_s, png});
        EXPECT_EQ(r.vystup, u"%1x%1"_s.arg(velikost).toLatin1()) << png.toStdString();
    }

    // the manual pages: formatted without a warning, each with its options and exit codes
    for (const QString& p : programy) {
        const QString stranka = i.cesta(u"share/man/man1/"_s + p + u".1.gz"_s);
        QProcess man;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(u"MANWIDTH"_s, u"100"_s);
        e.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        man.setProcessEnvironment(e);
        man.start(u"man"_s, {u"--warnings"_s, u"-E"_s, u"UTF-8"_s, u"-l"_s, stranka});
        ASSERT_TRUE(man.waitForFinished(60000));
        EXPECT_EQ(man.exitCode(), 0) << p.toStdString();
        EXPECT_EQ(man.readAllStandardError(), QByteArray()) << p.toStdString();
        const QString text = QString::fromUtf8(man.readAllStandardOutput());
        for (const QString& cast : {u"NÁVRATOVÝ KÓD"_s, u"PŘÍKLADY"_s, u"--slozka"_s, u"--version"_s, u"1.0"_s})
            EXPECT_TRUE(text.contains(cast)) << p.toStdString() << ": " << cast.toStdString();
        // The JSON lines keep the quotes of their keys (roff takes a bare quote for its own).
        if (p == u"vornafpdf-import"_s) {
            for (const QString& radek : {u"{\"soubor\", \"vysledek\": \"ulozeno\", \"porsken\", \"archiv\"}"_s,
                                         u"{\"vysledek\": \"neprijato\", \"mess_id\", \"odesilatel\", \"predmet\", "
                                         u"\"doslo\", \"zprava\"}"_s})
                EXPECT_TRUE(text.contains(radek)) << radek.toStdString();
        }
        if (p == u"vornafpdf"_s) {
            EXPECT_TRUE(text.contains(u"--help"_s));
        }
    }
    // The reference settings name the office's own IČ and DIČ that the README tells it to set.
    const QByteArray reference = obsah(i.cesta(u"share/vornafpdf/vornafpdf.ini"_s));
    for (const QByteArray& klic : {QByteArray("\n[Kancelar]"), QByteArray("\n;ICO="), QByteArray("\n;DIC=")})
        EXPECT_TRUE(reference.contains(klic)) << klic.toStdString();

    // the scheduled mailbox fetch: the installed import, left disabled (nothing enables it)
    const QString sluzba = QString::fromUtf8(obsah(i.cesta(u"lib/systemd/user/vornafpdf-posta.service"_s)));
    EXPECT_TRUE(sluzba.contains(u"\nExecStart=" VORNA_PREFIX "/bin/vornafpdf-import --posta\n"_s)) << sluzba.toStdString();
    // A user's service manager has no network-online.target: an ordering on it would wait for nothing.
    EXPECT_FALSE(sluzba.contains(u"network-online.target"_s.prepend(u"After="_s))) << sluzba.toStdString();
    const QString casovac = QString::fromUtf8(obsah(i.cesta(u"lib/systemd/user/vornafpdf-posta.timer"_s)));
    EXPECT_TRUE(casovac.contains(u"\nUnit=vornafpdf-posta.service\n"_s));
    EXPECT_TRUE(casovac.contains(u"\nWantedBy=timers.target\n"_s));
    EXPECT_FALSE(QFileInfo::exists(i.cesta(u"lib/systemd/user/timers.target.wants"_s)));
    // systemd reads both units without a complaint (the service pointed at this installation's import)
    const QString jednotky = i.mimo(u"jednotky"_s);
    QDir().mkpath(jednotky);
    zapis(jednotky + u"/vornafpdf-posta.service"_s,
          QString(sluzba).replace(u"=" VORNA_PREFIX "/bin/"_s, u'=' + i.cesta(u"bin/"_s)).toUtf8());
    zapis(jednotky + u"/vornafpdf-posta.timer"_s, casovac.toUtf8());
    const Vysledek s = over_nastrojem(u"systemd-analyze"_s, {u"verify"_s, u"--man=no"_s, jednotky + u"/vornafpdf-posta.timer"_s,
                                                             jednotky + u"/vornafpdf-posta.service"_s});
    EXPECT_EQ(s.kod, 0) << s.vystup.toStdString();
    EXPECT_EQ(s.vystup, QByteArray());
    // the watched folder's timer: the same, disabled, read by systemd without a complaint
    const QString slozky = QString::fromUtf8(obsah(i.cesta(u"lib/systemd/user/vornafpdf-slozka.service"_s)));
    EXPECT_TRUE(slozky.contains(u"\nExecStart=" VORNA_PREFIX "/bin/vornafpdf-import --rada 1 --slozka-dokladu\n"_s))
        << slozky.toStdString();
    const QString casovacSlozky = QString::fromUtf8(obsah(i.cesta(u"lib/systemd/user/vornafpdf-slozka.timer"_s)));
    EXPECT_TRUE(casovacSlozky.contains(u"\nUnit=vornafpdf-slozka.service\n"_s));
    zapis(jednotky + u"/vornafpdf-slozka.service"_s,
          QString(slozky).replace(u"=" VORNA_PREFIX "/bin/"_s, u'=' + i.cesta(u"bin/"_s)).toUtf8());
    zapis(jednotky + u"/vornafpdf-slozka.timer"_s, casovacSlozky.toUtf8());
    const Vysledek sl = over_nastrojem(u"systemd-analyze"_s, {u"verify"_s, u"--man=no"_s,
                                                              jednotky + u"/vornafpdf-slozka.timer"_s,
                                                              jednotky + u"/vornafpdf-slozka.service"_s});
    EXPECT_EQ(sl.kod, 0) << sl.vystup.toStdString();
    EXPECT_EQ(sl.vystup, QByteArray());
    EXPECT_TRUE(QFileInfo(i.cesta(u"share/doc/vornafpdf/copyright"_s)).isFile());
}

// "vornafpdf --help" prints the Czech usage of the start parameters and options, as the manual
// page has them, and starts no window (it used to open the window, or fail without a display).
TEST(Instalace, TheWindowProgramPrintsItsUsageWithoutADisplay) {
    Instalace i;
    for (const QString& volba : {u"--help"_s, u"-h"_s}) {
        SCOPED_TRACE(volba.toStdString());
        const Vysledek v = i.spust(u"bin/vornafpdf"_s, {volba}, i.prostredi());
        EXPECT_EQ(v.kod, 0) << v.chyby.toStdString();
        const QString text = QString::fromUtf8(v.vystup);
        for (const QString& cast : {u"Použití:"_s, u"vornafpdf [--slozka SLOŽKA] [PARAMETR…]"_s, u"VORNA=REŽIM"_s,
                                    u"RADA=ŘADA"_s, u"PORCIS=ČÍSLO"_s, u"--slozka SLOŽKA"_s, u"--version"_s,
                                    u"--help"_s, u"VORNA_SLOZKA"_s, u"man vornafpdf"_s})
            EXPECT_TRUE(text.contains(cast)) << cast.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(v.chyby.isEmpty()) << v.chyby.toStdString();
        EXPECT_FALSE(QFileInfo::exists(i.domov() + u"/.local/share/vornafpdf"_s)) << "no program folder is made";
    }
}

TEST(Instalace, EveryProgramTellsItsVersionWithoutADisplayAndWithoutAFolder) {
    Instalace i;
    for (const QString& p : programy) {
        const Vysledek v = i.spust(u"bin/"_s + p, {u"--version"_s}, i.prostredi());
        EXPECT_EQ(v.kod, 0) << p.toStdString() << v.chyby.toStdString();
        EXPECT_EQ(v.vystup, (p + u" " VORNA_VERZE_PROJEKTU "\n"_s).toUtf8());
        EXPECT_FALSE(QFileInfo::exists(i.domov() + u"/.local/share/vornafpdf"_s)) << p.toStdString();
    }
}

// The folder chosen by the option, the variable, the user's or the system's settings, or the
// default; made on first start with the reference settings, and no other candidate made.
TEST(Instalace, ProgramFolderChosenAndMadeOnFirstStart) {
    struct Pripad {
        const char* popis;
        QStringList volby;
        QString promenna;          // VORNA_SLOZKA
        QString dataUzivatele;     // XDG_DATA_HOME
        QString nastaveniUzivatele; // Slozka= in ~/.config/vornafpdf/slozka.ini
        QString nastaveniSystemu;  // Slozka= in the system's configuration folder
        QString ocekavana;
    };
    Instalace i;
    const QString t = i.mimo({}) + u'/';
    const Pripad pripady[] = {
        {"default", {}, {}, {}, {}, {}, i.domov() + u"/.local/share/vornafpdf"_s},
        {"XDG_DATA_HOME", {}, {}, t + u"data"_s, {}, {}, t + u"data/vornafpdf"_s},
        {"system settings", {}, {}, {}, {}, t + u"kancelar"_s, t + u"kancelar"_s},
        {"user settings before the system's", {}, {}, {}, t + u"moje"_s, t + u"kancelar"_s, t + u"moje"_s},
        {"user settings, relative to home", {}, {}, {}, u"doklady/vorna"_s, {}, i.domov() + u"/doklady/vorna"_s},
        {"variable before settings", {}, t + u"promenna"_s, {}, t + u"moje"_s, {}, t + u"promenna"_s},
        {"option before variable", {u"--slozka"_s, t + u"volba"_s}, t + u"promenna"_s, {}, {}, {}, t + u"volba"_s},
        {"option with =, relative", {u"--slozka=volba2"_s}, {}, {}, {}, {}, t + u"dokumenty/volba2"_s},
    };
    QDir().mkpath(t + u"dokumenty"_s);
    pdf_bez_qr(t + u"dokumenty/a.pdf"_s);
    const QStringList instalovano = i.obsahPrefixu();
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.popis);
        QProcessEnvironment e = i.prostredi();
        QFile::remove(i.domov() + u"/.config/vornafpdf/slozka.ini"_s);
        QFile::remove(i.mimo(u"etc/xdg/vornafpdf/slozka.ini"_s));
        if (!p.promenna.isEmpty())
            e.insert(u"VORNA_SLOZKA"_s, p.promenna);
        if (!p.dataUzivatele.isEmpty())
            e.insert(u"XDG_DATA_HOME"_s, p.dataUzivatele);
        if (!p.nastaveniUzivatele.isEmpty()) {
            QDir().mkpath(i.domov() + u"/.config/vornafpdf"_s);
            zapis(i.domov() + u"/.config/vornafpdf/slozka.ini"_s, "[Program]\r\nSlozka=" + p.nastaveniUzivatele.toUtf8() + "\r\n");
        }
        if (!p.nastaveniSystemu.isEmpty()) {
            QDir().mkpath(i.mimo(u"etc/xdg/vornafpdf"_s));
            zapis(i.mimo(u"etc/xdg/vornafpdf/slozka.ini"_s), "[program]\r\nslozka=" + p.nastaveniSystemu.toUtf8() + "\r\n");
        }
        ASSERT_FALSE(QFileInfo::exists(p.ocekavana));
        // a relative path of the document keeps its meaning: the tool moves into the folder later
        const Vysledek v = i.spust(u"bin/vornafpdf-inspect"_s, p.volby + QStringList{u"a.pdf"_s}, e, t + u"dokumenty"_s);
        ASSERT_EQ(v.kod, 0) << v.chyby.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(v.vystup).object().value(u"soubor"_s).toString(), t + u"dokumenty/a.pdf"_s);
        EXPECT_EQ(obsah(p.ocekavana + u"/vornafpdf.ini"_s), referencni_nastaveni());
        EXPECT_EQ(QDir(p.ocekavana).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                  (QStringList{u"archiv"_s, u"archiv_pdf"_s, u"pdfm"_s, u"propojeni"_s, u"vornafpdf.ini"_s, u"vyber_dat"_s}));
        // the other candidates stay unmade
        const QStringList jine{i.domov() + u"/.local/share/vornafpdf"_s, t + u"data/vornafpdf"_s, t + u"kancelar"_s,
                               t + u"moje"_s, t + u"promenna"_s, t + u"volba"_s, t + u"dokumenty/volba2"_s,
                               i.domov() + u"/doklady/vorna"_s};
        for (const QString& jina : jine) {
            if (jina != p.ocekavana) {
                EXPECT_FALSE(QFileInfo::exists(jina)) << jina.toStdString();
            }
        }
        QDir(p.ocekavana).removeRecursively();
    }
    EXPECT_EQ(i.obsahPrefixu(), instalovano);
}

TEST(Instalace, AFolderWithSettingsIsKeptAsItIsAndAFolderThatCannotBeMadeIsNamed) {
    Instalace i;
    const QString sdilena = i.mimo(u"sdileny_disk"_s);
    QDir().mkpath(sdilena + u"/archiv"_s);
    zapis(sdilena + u"/vorna.ini"_s, "[LogOn]\r\n");
    QProcessEnvironment e = i.prostredi();
    e.insert(u"VORNA_SLOZKA"_s, sdilena);
    pdf_bez_qr(i.mimo(u"a.pdf"_s));
    const Vysledek v = i.spust(u"bin/vornafpdf-inspect"_s, {i.mimo(u"a.pdf"_s)}, e);
    EXPECT_EQ(v.kod, 0) << v.chyby.toStdString();
    EXPECT_EQ(QDir(sdilena).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{u"archiv"_s, u"vorna.ini"_s}));
    EXPECT_EQ(obsah(sdilena + u"/vorna.ini"_s), QByteArray("[LogOn]\r\n"));
    // a folder that holds other things but no settings (the demo of a developer's scripts/run
    // below ~/.local/share/vornafpdf) becomes a program folder, its things kept
    const QString vychozi = i.domov() + u"/.local/share/vornafpdf"_s;
    QDir().mkpath(vychozi + u"/demo"_s);
    zapis(vychozi + u"/demo/port"_s, "3307\n");
    const Vysledek d = i.spust(u"bin/vornafpdf-inspect"_s, {i.mimo(u"a.pdf"_s)}, i.prostredi());
    EXPECT_EQ(d.kod, 0) << d.chyby.toStdString();
    EXPECT_EQ(QDir(vychozi).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{u"archiv"_s, u"archiv_pdf"_s, u"demo"_s, u"pdfm"_s, u"propojeni"_s, u"vornafpdf.ini"_s,
                           u"vyber_dat"_s}));
    EXPECT_EQ(obsah(vychozi + u"/vornafpdf.ini"_s), referencni_nastaveni());
    EXPECT_EQ(obsah(vychozi + u"/demo/port"_s), QByteArray("3307\n"));

    for (const QString& p : {u"bin/vornafpdf-inspect"_s, u"bin/vornafpdf-import"_s}) {
        const QStringList dalsi = p.endsWith(u"import"_s) ? QStringList{u"--rada"_s, u"1"_s} : QStringList();
        const Vysledek n =
            i.spust(p, QStringList{u"--slozka"_s, u"/proc/vornafpdf"_s} + dalsi + QStringList{i.mimo(u"a.pdf"_s)}, i.prostredi());
        EXPECT_EQ(n.kod, p.endsWith(u"import"_s) ? 2 : 1) << p.toStdString();
        EXPECT_TRUE(n.chyby.startsWith(u"Složku programu /proc/vornafpdf nelze vytvořit."_s)) << n.chyby.toStdString();
        EXPECT_EQ(n.vystup, QByteArray());
        const Vysledek bez = i.spust(p, {u"--slozka"_s}, i.prostredi());
        EXPECT_EQ(bez.kod, 2) << p.toStdString();
        EXPECT_TRUE(bez.chyby.contains(u"Za volbou --slozka chybí složka programu."_s)) << bez.chyby.toStdString();
    }
}

// The installed import saves into the test database from a program folder made on its first start:
// the first run makes the folder and cannot connect without vorna.ini; with it, the document is saved,
// stamped by the installed stamping program and moved into the folder's archive.
TEST(Instalace, ImportsIntoTheDatabaseFromAFolderMadeOnFirstStart) {
    obnov_schema();
    Instalace i;
    const QString slozka = i.domov() + u"/.local/share/vornafpdf/"_s;
    QDir().mkpath(i.mimo(u"doklady"_s));
    const QString pdf = i.mimo(u"doklady/faktura.pdf"_s);
    pdf_bez_qr(pdf);
    zapis(companion_path(pdf, u".isdoc"_s), isdoc_text(u"4242"_s));
    const QStringList instalovano = i.obsahPrefixu();
    ASSERT_TRUE(instalovano.contains(u"lib/vornafpdf/razitko"_s));

    const Vysledek prvni = i.spust(u"bin/vornafpdf-import"_s, {u"--rada"_s, u"2"_s, u"faktura.pdf"_s}, i.prostredi(),
                                   i.mimo(u"doklady"_s));
    // no database named yet: a setup error
    EXPECT_EQ(prvni.kod, 2);
    EXPECT_TRUE(prvni.chyby.startsWith(u"Nelze se připojit k databázi: není zadán server"_s)) << prvni.chyby.toStdString();
    EXPECT_TRUE(prvni.chyby.contains(u"chybí soubor vorna.ini"_s)) << prvni.chyby.toStdString();
    EXPECT_EQ(obsah(slozka + u"vornafpdf.ini"_s), referencni_nastaveni());
    EXPECT_TRUE(QFileInfo::exists(pdf));

    zapis_nastaveni_testdb(slozka + u"vorna.ini"_s);
    const Vysledek v = i.spust(u"bin/vornafpdf-import"_s, {u"--rada"_s, u"2"_s, u"faktura.pdf"_s}, i.prostredi(),
                               i.mimo(u"doklady"_s));
    ASSERT_EQ(v.kod, 0) << v.chyby.toStdString() << v.vystup.toStdString();
    const QJsonObject radek = QJsonDocument::fromJson(v.vystup).object();
    EXPECT_EQ(radek.value(u"vysledek"_s).toString(), u"ulozeno"_s) << v.vystup.toStdString();
    EXPECT_TRUE(radek.value(u"archiv"_s).toString().startsWith(slozka + u"archiv/"_s)) << v.vystup.toStdString();
    EXPECT_TRUE(QFileInfo::exists(radek.value(u"archiv"_s).toString()));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // the helper came from the installation: the program folder holds no copy of it
    EXPECT_FALSE(QFileInfo::exists(slozka + u"razitko"_s));
    EXPECT_TRUE(QFileInfo::exists(slozka + u"stamp.png"_s));
    // nothing of the run went into the installation (settings, trace, working folders)
    EXPECT_EQ(i.obsahPrefixu(), instalovano);
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(nastaveni_testdb());
    const DbVysledek r = db.dotaz(u"select rada, varsymbol, length(pdf) as delka from vorna_pdf_zasobnik where porsken = ?"_s,
                                  {DbHodnota::cele(radek.value(u"porsken"_s).toInteger())});
    ASSERT_EQ(r.pocet(), 1);
    EXPECT_EQ(r[0].text(u"rada"_s), u"2"_s);
    EXPECT_EQ(r[0].text(u"varsymbol"_s), u"4242"_s);
    EXPECT_GT(r[0].cele(u"delka"_s), 0);
}

} // namespace
