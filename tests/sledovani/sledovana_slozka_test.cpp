// The watched folder's service: a file taken by one run only, never while it is still being
// written, kept, rejected and given back into its subfolders, a crashed run's files given back, a
// file that vanishes, a folder without the right to write and a full disk.
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/common/soubory.h"
#include "core/sledovani/sledovana_slozka.h"
#include "tests/support/fixtures.h"
#include "tests/support/maly_disk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kKlid = 5000;

QByteArray obsah_soubor(const QString& s) {
    QFile f(s);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Sledovani : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString cesta(const QString& r = {}) const { return r.isEmpty() ? m_dir.path() : m_dir.filePath(r); }
    void soubor(const QString& r, const QByteArray& obsah = "%PDF-1.4 doklad") const { zapis(cesta(r), obsah); }
    QStringList obsah_slozky(const QString& r = {}) const {
        return QDir(cesta(r)).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    std::unique_ptr<SledovanaSlozka> sledovani() const {
        return std::make_unique<SledovanaSlozka>(cesta(), kKlid, [this] { return m_ted; });
    }

    QTemporaryDir m_dir;
    qint64 m_ted = 1000;
};

TEST_F(Sledovani, AQuietFileIsTakenWithItsIsdocIntoTheRunsClaimFolderAndByOneRunOnly) {
    soubor(u"faktura.pdf"_s);
    soubor(u"faktura.isdoc"_s, "<Invoice/>");
    const auto a = sledovani();
    const auto b = sledovani();
    EXPECT_NE(a->slozkaPrevzeti(), b->slozkaPrevzeti());
    EXPECT_FALSE(a->prevezmi()) << "seen for the first time: its quiet time starts now";
    EXPECT_FALSE(b->prevezmi());
    m_ted += kKlid;
    const std::optional<PrevzatySoubor> f = a->prevezmi();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->puvodni, cesta(u"faktura.pdf"_s));
    EXPECT_EQ(f->soubor, a->slozkaPrevzeti() + u"/faktura.pdf"_s);
    EXPECT_TRUE(QFileInfo::exists(a->slozkaPrevzeti() + u"/faktura.isdoc"_s)) << "the companion goes with it";
    EXPECT_TRUE(obsah_slozky().isEmpty());
    EXPECT_FALSE(b->prevezmi()) << "the other run finds it gone";
    EXPECT_EQ(b->cekajici(), 0);
    EXPECT_EQ(a->prevzatych(), 1);
}

// The still-written rule: any change of size or time starts the quiet time again.
TEST_F(Sledovani, AFileStillBeingWrittenIsNotTakenUntilItStaysUnchangedForTheQuietTime) {
    soubor(u"sken.pdf"_s, "%PDF-1.4 a");
    const auto s = sledovani();
    EXPECT_FALSE(s->prevezmi());
    EXPECT_EQ(s->cekajici(), 1);
    EXPECT_EQ(s->zbyvaMs(), kKlid);
    m_ted += kKlid - 1;
    EXPECT_FALSE(s->prevezmi());
    EXPECT_EQ(s->zbyvaMs(), 1);
    // The scanner writes more: the same time of change, a larger file.
    QFile f(cesta(u"sken.pdf"_s));
    const QDateTime zmena = QFileInfo(f).lastModified();
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(" dalsi strana");
    f.close();
    ASSERT_TRUE(f.open(QIODevice::Append));
    ASSERT_TRUE(f.setFileTime(zmena, QFileDevice::FileModificationTime));
    f.close();
    m_ted += 1;
    EXPECT_FALSE(s->prevezmi()) << "the size changed";
    m_ted += kKlid - 1;
    EXPECT_FALSE(s->prevezmi());
    // The same size, a new time of change (a copy rewriting its blocks).
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(zmena.addSecs(7), QFileDevice::FileModificationTime));
    f.close();
    m_ted += 1;
    EXPECT_FALSE(s->prevezmi()) << "the time of change moved";
    m_ted += kKlid;
    const auto p = s->prevezmi();
    ASSERT_TRUE(p);
    EXPECT_EQ(QFileInfo(p->soubor).size(), qint64(QByteArray("%PDF-1.4 a dalsi strana").size()));
    EXPECT_EQ(s->cekajici(), 0);
    EXPECT_EQ(s->zbyvaMs(), -1);
}

TEST_F(Sledovani, WorkingFilesAndSubfoldersAreNoDocuments) {
    for (const QString& n : {u".skryty.pdf"_s, u"kopie.pdf.part"_s, u"doklad.txq"_s, u"~$zamek.pdf"_s, u"x.tmp"_s})
        soubor(n);
    const auto s = sledovani();
    soubor(u"ponechane/stary.pdf"_s);
    m_ted += kKlid;
    EXPECT_FALSE(s->prevezmi());
    EXPECT_EQ(s->cekajici(), 0);
    // ponechane only when asked for
    EXPECT_FALSE(s->prevezmi(true)) << "seen for the first time";
    m_ted += kKlid;
    const auto p = s->prevezmi(true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->puvodni, cesta(u"ponechane/stary.pdf"_s));
}

struct Odlozit {
    const char* nazev;
    Odlozeni kam;
    const char* slozka; // where it goes
};

class OdlozeniSouboru : public Sledovani, public ::testing::WithParamInterface<Odlozit> {};

// Each way a taken file goes, never over a file of the same name there; a rejected one with its
// reason beside it.
TEST_P(OdlozeniSouboru, ATakenFileGoesWithItsCompanionUnderAFreeName) {
    const Odlozit o = GetParam();
    soubor(u"f.pdf"_s);
    soubor(u"f.isdoc"_s, "<Invoice/>");
    const auto s = sledovani();
    m_ted += kKlid;
    ASSERT_FALSE(s->prevezmi());
    m_ted += kKlid;
    const auto f = s->prevezmi();
    ASSERT_TRUE(f);
    zapis(f->soubor.chopped(4) + u".txq"_s, "qr"); // what a load writes beside it
    soubor(QString::fromUtf8(o.slozka) + u"f.pdf"_s, "%PDF-1.4 jiny"); // one of that name is there
    const QString cil = s->odloz(*f, o.kam, u"Není to faktura"_s);
    EXPECT_EQ(cil, cesta(QString::fromUtf8(o.slozka) + u"f_2.pdf"_s));
    EXPECT_EQ(obsah_soubor(cil), QByteArray("%PDF-1.4 doklad"));
    EXPECT_EQ(obsah_soubor(cesta(QString::fromUtf8(o.slozka) + u"f.pdf"_s)), QByteArray("%PDF-1.4 jiny"));
    EXPECT_TRUE(QFileInfo::exists(cesta(QString::fromUtf8(o.slozka) + u"f_2.isdoc"_s)));
    EXPECT_EQ(QFileInfo::exists(cil + u".duvod.txt"_s), o.kam == Odlozeni::Odmitnout);
    EXPECT_TRUE(QDir(s->slozkaPrevzeti()).entryList(QDir::Files).isEmpty()) << "the load's QR file removed";
    EXPECT_EQ(s->prevzatych(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kam, OdlozeniSouboru,
                         ::testing::Values(Odlozit{"Ponechat", Odlozeni::Ponechat, "ponechane/"},
                                           Odlozit{"Odmitnout", Odlozeni::Odmitnout, "odmitnute/"},
                                           Odlozit{"Vratit", Odlozeni::Vratit, ""}),
                         [](const auto& i) { return std::string(i.param.nazev); });

TEST_F(Sledovani, FilesStillTakenGoBackWhenTheRunEndsAndASavedOnesLeftoversAreKept) {
    soubor(u"a.pdf"_s);
    soubor(u"b.pdf"_s);
    soubor(u"b.isdoc"_s, "<Invoice/>");
    {
        const auto s = sledovani();
        s->prevezmi();
        m_ted += kKlid;
        const auto a = s->prevezmi();
        const auto b = s->prevezmi();
        ASSERT_TRUE(a && b);
        // a saved: its PDF went into the archive, its ISDOC did not
        ASSERT_TRUE(QFile::remove(b->soubor));
        s->hotovo(*b);
        EXPECT_EQ(obsah_slozky(u"ponechane"_s), QStringList{u"b.isdoc"_s});
    }
    EXPECT_EQ(obsah_slozky(), QStringList{u"a.pdf"_s});
    EXPECT_TRUE(QDir(cesta(u"prevzate"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A run of this computer that crashed left its claim folder: the next run gives its files back.
// A live run's folder and another computer's recent one stay; another computer's long silent one
// is given back.
TEST_F(Sledovani, ClaimsOfEndedRunsComeBackAndLiveOnesStay) {
    soubor(u"zivy.pdf"_s);
    const auto zivy = sledovani();
    zivy->prevezmi();
    m_ted += kKlid;
    ASSERT_TRUE(zivy->prevezmi());

    QProcess p;
    p.start(u"true"_s);
    ASSERT_TRUE(p.waitForStarted());
    const qint64 mrtvy = p.processId();
    ASSERT_TRUE(p.waitForFinished());
    const QString spadly = cesta(u"prevzate/%1-%2-x1"_s.arg(nazev_pocitace()).arg(mrtvy));
    const QString cizi = cesta(u"prevzate/jina-stanice-17-ab"_s), stary = cesta(u"prevzate/stara-stanice-18-cd"_s);
    for (const QString& d : {spadly, cizi, stary})
        ASSERT_TRUE(QDir().mkpath(d));
    zapis(spadly + u"/.beh.lock"_s, QByteArray::number(mrtvy) + "\nvornafpdf-import\n" + nazev_pocitace().toUtf8() + "\n");
    zapis(spadly + u"/spadly.pdf"_s, "%PDF-1.4 s");
    zapis(cizi + u"/cizi.pdf"_s, "%PDF-1.4 c");
    zapis(cizi + u"/.zije"_s, "1");
    zapis(stary + u"/stary.pdf"_s, "%PDF-1.4 o");
    zapis(stary + u"/.zije"_s, "1");
    QFile z(stary + u"/.zije"_s);
    ASSERT_TRUE(z.open(QIODevice::ReadWrite));
    ASSERT_TRUE(z.setFileTime(QDateTime::currentDateTime().addSecs(-(k_stariCizichHodin + 1) * 3600),
                              QFileDevice::FileModificationTime));
    z.close();

    const auto novy = sledovani();
    EXPECT_EQ(obsah_slozky(), (QStringList{u"spadly.pdf"_s, u"stary.pdf"_s}));
    EXPECT_FALSE(QFileInfo::exists(spadly));
    EXPECT_TRUE(QFileInfo::exists(cizi + u"/cizi.pdf"_s));
    EXPECT_EQ(QDir(zivy->slozkaPrevzeti()).entryList(QDir::Files), QStringList{u"zivy.pdf"_s});
}

TEST_F(Sledovani, AFileThatVanishesIsPassedOverAndAVanishedClaimIsForgotten) {
    soubor(u"a.pdf"_s);
    soubor(u"b.pdf"_s);
    const auto s = sledovani();
    s->prevezmi();
    m_ted += kKlid;
    ASSERT_TRUE(QFile::remove(cesta(u"a.pdf"_s))); // deleted by a colleague between two looks
    const auto b = s->prevezmi();
    ASSERT_TRUE(b);
    EXPECT_EQ(QFileInfo(b->puvodni).fileName(), u"b.pdf"_s);
    ASSERT_TRUE(QFile::remove(b->soubor));
    EXPECT_NO_THROW(s->hotovo(*b));
    EXPECT_EQ(s->prevzatych(), 0);
    EXPECT_FALSE(s->prevezmi());
}

TEST_F(Sledovani, AMissingFolderIsTheSettingsFault) {
    try {
        SledovanaSlozka s(cesta(u"neni"_s), kKlid);
        FAIL() << "taken";
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().contains(cesta(u"neni"_s))) << e.zprava().toStdString();
    }
}

// No right to write into the folder (a share mounted read-only) and a full disk: a Czech message
// naming the folder, and its files stay where they are.
TEST_F(Sledovani, AFolderWithoutTheRightToWriteOrOnAFullDiskIsRefusedAndItsFilesStay) {
    for (const bool plny : {false, true}) {
        SCOPED_TRACE(plny ? "full" : "read-only");
        MalyDisk disk(1);
        if (!disk.pripojen())
            GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        zapis(disk.slozka() + u"doklad.pdf"_s, "%PDF-1.4 d");
        if (plny) {
            // the subfolders are there; the claim folder's lock cannot be written
            for (const char* d : {"prevzate", "ponechane", "odmitnute"})
                ASSERT_TRUE(QDir().mkpath(disk.slozka() + QString::fromUtf8(d)));
            ASSERT_TRUE(disk.nechVolne(0));
        } else {
            ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.slozka()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                              nullptr),
                      0);
        }
        try {
            SledovanaSlozka s(disk.slozka(), 0);
            FAIL() << "watched";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().contains(QDir::cleanPath(disk.slozka()))) << e.zprava().toStdString();
            EXPECT_TRUE(e.zprava().contains(u"právo zápisu"_s)) << e.zprava().toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(disk.slozka() + u"doklad.pdf"_s));
    }
}

TEST(NastaveniSledovani, TheFolderAgainstTheProgramFolderAndTheQuietTimeBounded) {
    QTemporaryDir d;
    const QString ini = d.filePath(u"vornafpdf.ini"_s);
    zapis(ini, "[Slozka]\r\nSledovana=sken\\doklady\r\nKlid=99999\r\n");
    NastaveniSledovani n = NastaveniSledovani::nacti(IniSoubor(ini), d.path());
    EXPECT_EQ(n.slozka, d.filePath(u"sken/doklady"_s));
    EXPECT_EQ(n.klidSekund, 3600);
    zapis(ini, "[Slozka]\r\nSledovana=/mnt/sken\r\n");
    n = NastaveniSledovani::nacti(IniSoubor(ini), d.path());
    EXPECT_EQ(n.slozka, u"/mnt/sken"_s);
    EXPECT_EQ(n.klidSekund, 5);
    zapis(ini, "[POP3]\r\n");
    EXPECT_TRUE(NastaveniSledovani::nacti(IniSoubor(ini), d.path()).slozka.isEmpty());
}

} // namespace
