// Intake from the scanner with SANE's "test" backend: real devices, real images, the real
// page joiner; the window is a recorder of the scan flow's signals, the dialogs are answered by
// ZkusebniDialogy.
#include "core/common/dialogy_test.h"
#include "core/common/soubory.h"
#include "core/document/doklad.h"
#include "core/register/ulozeni.h"
#include "core/scan/skener_proces.h"
#include "core/scan/slozka_skenu.h"
#include "core/scan/stranka_pdf.h"
#include "core/pdf/pdf.h"
#include "flows/sken/skenovani_dokladu.h"
#include "tests/sken/cekani.h"
#include "tests/support/fixtures.h"
#include "core/register/pripojeni.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

using Tvorba = SkenovaniDokladu::Tvorba;

// The SANE configuration: the "test" backend only, or no backend at all. SANE finds its
// configuration folder once per process, so the folder stays for the whole run and each
// configuration rewrites the files in it (they are read again at each initialisation).
class SaneKonfigurace {
  public:
    explicit SaneKonfigurace(bool sTestem = true) : m_predchozi(aktualni()) {
        // the scanner's worker of the program folder (the tests run from a folder of their own)
        SkenerProces::nastavProgramPracovnika(QStringLiteral(VORNA_BIN_DIR "/vornafpdf-skener"));
        zapis(sTestem);
    }
    ~SaneKonfigurace() { zapis(m_predchozi); }

  private:
    static bool& aktualni() {
        static bool a = true;
        return a;
    }
    static const QString& slozka() {
        static QTemporaryDir d;
        static const bool env = [] {
            qputenv("SANE_CONFIG_DIR", d.path().toLocal8Bit());
            return true;
        }();
        Q_UNUSED(env);
        static const QString p = d.path();
        return p;
    }
    static void zapis(bool sTestem) {
        const QDir d(slozka());
        test::zapis(d.filePath(u"dll.conf"_s), sTestem ? "test\n" : "");
        QFile::remove(d.filePath(u"test.conf"_s));
        if (sTestem)
            QFile::copy(u"/etc/sane.d/test.conf"_s, d.filePath(u"test.conf"_s));
        aktualni() = sTestem;
    }
    bool m_predchozi;
};

// The main window as the scan flow sees it: the scanner's dialogs it supplies and what it
// does on the flow's signals, recorded.
class Okno {
  public:
    int volba = 0;                           // the device chosen, -1 = none
    QVector<QVector<ZarizeniSkeneru>> vyberu; // every selection list shown
    QStringList obrazky{u"Solid black"_s};   // test picture of each page (the last repeats)
    QVector<bool> nastaveniOk;               // answers of the options dialog (true when empty)
    QString rozliseni = u"50"_s;
    QString rezim;
    int nastaveni = 0;
    std::function<void()> predSkenem;        // run when the options dialog is closed
    std::function<void()> priHledani;        // run when the search for devices begins
    SkenovaniDokladu* sluzba = nullptr;
    int vycisteno = 0, nahledu = 0, povoleno = 0, sirka = 0;
    QStringList ukazano;
    QString aktualni, stav;

    DialogySkenovani dialogy() {
        DialogySkenovani d;
        d.vyberSkener = [this](const QVector<ZarizeniSkeneru>& z) {
            vyberu.append(z);
            return volba;
        };
        d.nastaveni = [this](NastaveniSkeneru& n) { return nastaveniSkenu(n); };
        return d;
    }
    bool nastaveniSkenu(NastaveniSkeneru& n) {
        const int i = nastaveni++;
        EXPECT_TRUE(n.rozliseni.dostupna);
        n.rozliseni.hodnota = rozliseni;
        if (!rezim.isEmpty())
            n.rezim.hodnota = rezim;
        if (sluzba && sluzba->skener())
            sluzba->skener()->nastavVolbu(u"test-picture"_s, obrazky.value(i, obrazky.last()),
                                          [](bool ok, const QString& chyba) {
                                              EXPECT_TRUE(ok) << chyba.toStdString();
                                          });
        if (predSkenem)
            predSkenem();
        return nastaveniOk.value(i, true);
    }
    // Connects to the flow's signals as the window does.
    void sleduj(SkenovaniDokladu& s) {
        QObject::connect(&s, &SkenovaniDokladu::hledani, [this](bool bezi) {
            if (bezi && priHledani)
                priHledani();
        });
        QObject::connect(&s, &SkenovaniDokladu::vycistit, [this] { ++vycisteno; });
        QObject::connect(&s, &SkenovaniDokladu::stranka, [this](const QImage& i) {
            EXPECT_FALSE(i.isNull());
            ++nahledu;
        });
        QObject::connect(&s, &SkenovaniDokladu::hotovo, [this](const QString& pdf) {
            ukazano << pdf;
            aktualni = pdf;
            ++sirka;
            ++povoleno;
        });
        QObject::connect(&s, &SkenovaniDokladu::stav, [this](const QString& t) { stav = t; });
    }
};

// The real joiner, counted; `pokazit` makes the given call (from 1) leave a wrong output.
class Spojovac : public SpojovacStran {
  public:
    int volani = 0;
    int pokazit = 0;
    bool spoj(const QString& a, const QString& b, const QString& vystup) override {
        ++volani;
        if (volani == pokazit) {
            // A joiner that ended without joining: its output holds only the new page.
            QFile::copy(b, vystup);
            return true;
        }
        return SpojovacNastroj().spoj(a, b, vystup);
    }
};

// The real scanner whose library fails to load the first `selhani` times.
class SkenerSeSelhanim : public KlientSkeneru {
  public:
    explicit SkenerSeSelhanim(int selhani) : m_selhani(selhani), m_s(vytvor_skener()) {}
    void inicializuj(Vysledek h) override {
        if (m_selhani-- > 0)
            return (void)QTimer::singleShot(0, [h] { h(false, QString()); });
        m_s->inicializuj(std::move(h));
    }
    bool inicializovan() const override { return m_s->inicializovan(); }
    void zarizeni(std::function<void(const QVector<ZarizeniSkeneru>&)> h) override { m_s->zarizeni(std::move(h)); }
    void otevri(const QString& n, Vysledek h) override { m_s->otevri(n, std::move(h)); }
    QString otevrene() const override { return m_s->otevrene(); }
    void nastaveni(std::function<void(const NastaveniSkeneru&)> h) override { m_s->nastaveni(std::move(h)); }
    void nastav(const NastaveniSkeneru& n, Vysledek h) override { m_s->nastav(n, std::move(h)); }
    void nastavVolbu(const QString& n, const QString& v, Vysledek h) override {
        m_s->nastavVolbu(n, v, std::move(h));
    }
    void skenuj(std::function<void(const QImage&, const QString&)> h) override { m_s->skenuj(std::move(h)); }
    void zrus() override { m_s->zrus(); }
    void uvolni() override { m_s->uvolni(); }

  private:
    int m_selhani;
    std::unique_ptr<KlientSkeneru> m_s;
};

int strany(const QString& pdf) {
    if (!QFileInfo::exists(pdf))
        return -1;
    return pocet_stran_pdf(pdf);
}

// Mean grey of the middle of each page of the PDF, rendered by mutool (0 black .. 255 white).
QVector<int> sede_stranek(const QString& pdf) {
    QTemporaryDir d;
    test::spust(u"mutool"_s, {u"draw"_s, u"-r"_s, u"10"_s, u"-c"_s, u"gray"_s, u"-o"_s,
                              d.filePath(u"s%d.png"_s), pdf});
    QVector<int> v;
    for (int i = 1; QFileInfo::exists(d.filePath(u"s%1.png"_s.arg(i))); ++i) {
        const QImage img = QImage(d.filePath(u"s%1.png"_s.arg(i))).convertToFormat(QImage::Format_Grayscale8);
        long soucet = 0, n = 0;
        for (int y = img.height() * 2 / 5; y < img.height() * 3 / 5; ++y)
            for (int x = img.width() / 4; x < img.width() * 3 / 4; ++x, ++n)
                soucet += qGray(img.pixel(x, y));
        v << int(soucet / qMax(1L, n));
    }
    return v;
}

// The options of the open device, waited for.
NastaveniSkeneru nastaveni(KlientSkeneru& s) {
    std::optional<NastaveniSkeneru> n;
    s.nastaveni([&](const NastaveniSkeneru& x) { n = x; });
    dokud([&] { return n.has_value(); });
    return n.value_or(NastaveniSkeneru{});
}

// One page, waited for.
QImage stranka(KlientSkeneru& s, QString* chyba = nullptr) {
    std::optional<QImage> obraz;
    s.skenuj([&](const QImage& i, const QString& c) {
        obraz = i;
        if (chyba)
            *chyba = c;
    });
    dokud([&] { return obraz.has_value(); });
    return obraz.value_or(QImage());
}

// A page of 16-bit samples read one byte per call: it takes far longer than a test.
// `potom` runs once the options are set (the page follows them).
void nastav_pomalou_stranku(KlientSkeneru& s, std::function<void()> potom) {
    const std::pair<QString, QString> volby[] = {
        {u"depth"_s, u"16"_s}, {u"read-limit"_s, u"yes"_s}, {u"read-limit-size"_s, u"1"_s}};
    for (const auto& [nazev, hodnota] : volby)
        s.nastavVolbu(nazev, hodnota, [n = nazev, potom](bool ok, const QString& c) {
            EXPECT_TRUE(ok) << n.toStdString() << ": " << c.toStdString();
            if (n == u"read-limit-size"_s)
                potom();
        });
}

bool cerna(int g) { return g < 40; }
bool bila(int g) { return g > 230; }
bool mrizka(int g) { return g >= 40 && g <= 230; }

class SkenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        okno.sluzba = &sluzba;
        okno.sleduj(sluzba);
    }
    // Queues answers of the dialogs in order.
    void odpovedi(std::initializer_list<int> o) {
        for (int x : o)
            dialogy.odpovez(x);
    }
    QStringList texty() const {
        QStringList t;
        for (const Dialog& d : dialogy.zobrazene)
            t << d.text;
        return t;
    }

    SaneKonfigurace sane;
    test::ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    std::shared_ptr<Spojovac> spojovac = std::make_shared<Spojovac>();
    Doklad doklad;
    Okno okno;
    SkenovaniDokladu sluzba{doklad, okno.dialogy(), {}, spojovac};
};

// A file of the work folder of the flow's last scan.
QString v_behu(const SkenovaniDokladu& s, const QString& nazev) {
    return QDir(s.pracovniSlozka()).filePath(nazev);
}

const QString k_dalsi = u"Pokračovat další stranou?"_s;
const QString k_opakovat = u"Chyba skenování dokladu. Opakovat?"_s;

TEST_F(SkenTest, JednaStranaSePrejmenujeBezSpojovaceAPripraviKUlozeni) {
    odpovedi({mrYes}); // "hotovo"
    ASSERT_EQ(naskenuj(sluzba), KonecSkenu::Hotovo);

    const QString prac = sluzba.pracovniPdf();
    // the work folder of the scan, below the program folder
    EXPECT_EQ(QFileInfo(QFileInfo(prac).absolutePath()).absolutePath(), QDir(slozka.cesta(u"sken"_s)).absolutePath());
    EXPECT_EQ(QFileInfo(prac).fileName(), u"_prac.pdf"_s);
    // saving takes it for a scan (no QR data file needed, archived under the scan's name), not
    // a "_prac.pdf" of another folder two levels down
    EXPECT_TRUE(je_sken(prac));
    EXPECT_EQ(archivni_nazev(prac, u"15"_s, QDateTime(QDate(2024, 1, 3), QTime(9, 5, 7))),
              u"240103090507_sken_15.pdf"_s);
    EXPECT_FALSE(je_sken(slozka.cesta(u"doklady/"_s + QFileInfo(QFileInfo(prac).absolutePath()).fileName() +
                                      u"/_prac.pdf"_s)));
    EXPECT_EQ(strany(prac), 1);
    EXPECT_EQ(spojovac->volani, 0);
    EXPECT_FALSE(QFileInfo::exists(v_behu(sluzba, u"_str.pdf"_s)));
    EXPECT_TRUE(QFileInfo::exists(v_behu(sluzba, u"_str.bmp"_s)));
    EXPECT_FALSE(QImage(v_behu(sluzba, u"_str.bmp"_s), "BMP").isNull());

    // The device list holds both test devices; the first was chosen.
    ASSERT_EQ(okno.vyberu.size(), 1);
    QStringList nazvy;
    for (const ZarizeniSkeneru& z : okno.vyberu[0])
        nazvy << z.nazev;
    EXPECT_TRUE(nazvy.contains(u"test:0"_s) && nazvy.contains(u"test:1"_s)) << nazvy.join(u',').toStdString();
    EXPECT_EQ(sluzba.vybraneZarizeni(), okno.vyberu[0][0].nazev);
    EXPECT_TRUE(okno.vyberu[0][0].popis().endsWith(u'(' + okno.vyberu[0][0].nazev + u')'));

    // The question, exactly.
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    const Dialog& d = dialogy.zobrazene[0];
    EXPECT_EQ(d.caption, u"Zásobník PDF dokladů"_s);
    EXPECT_EQ(d.text, k_dalsi);
    EXPECT_EQ(d.druh, DruhDialogu::Potvrzeni);
    EXPECT_EQ(d.captions, (QStringList{u"hotovo"_s, u"další"_s, u"storno"_s}));
    EXPECT_EQ(d.results, (QVector<int>{mrYes, mrNo, mrCancel}));
    EXPECT_EQ(dialogy.neocekavane, 0);

    // Finish: shown, current, status line, the copy for the save, saving enabled.
    EXPECT_EQ(okno.vycisteno, 1);
    EXPECT_EQ(okno.nahledu, 1);
    EXPECT_EQ(okno.ukazano, QStringList{prac});
    EXPECT_EQ(okno.aktualni, prac);
    EXPECT_EQ(okno.sirka, 1);
    EXPECT_EQ(okno.stav, u"Zpracovávám: _prac.pdf"_s);
    EXPECT_EQ(okno.povoleno, 1);
    QFile a(prac), b(soubory_pripojeni(slozka.slozka()).doklad);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // The page: A4, author, subject and creator "dizeduv", black picture in the middle.
    const QString info = QString::fromUtf8(test::spust(u"mutool"_s, {u"info"_s, prac}));
    for (const QString& klic : {u"/Author(dizeduv)"_s, u"/Subject(dizeduv)"_s, u"/Creator(dizeduv)"_s})
        EXPECT_TRUE(info.contains(klic)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"[ 0 0 595 842 ]"_s)) << info.toStdString();
    const QVector<int> sede = sede_stranek(prac);
    ASSERT_EQ(sede.size(), 1);
    EXPECT_TRUE(cerna(sede[0])) << sede[0];
}

TEST_F(SkenTest, TriStranyVPoradiSkenovani) {
    okno.obrazky = {u"Solid black"_s, u"Solid white"_s, u"Grid"_s};
    odpovedi({mrNo, mrNo, mrYes}); // "další", "další", "hotovo"
    ASSERT_EQ(naskenuj(sluzba), KonecSkenu::Hotovo);
    const QString prac = sluzba.pracovniPdf();
    EXPECT_EQ(strany(prac), 3);
    EXPECT_EQ(spojovac->volani, 2);
    EXPECT_EQ(okno.nastaveni, 3);
    EXPECT_EQ(okno.vyberu.size(), 1); // the device is asked for once
    const QVector<int> s = sede_stranek(prac);
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(cerna(s[0])) << s[0];
    EXPECT_TRUE(bila(s[1])) << s[1];
    EXPECT_TRUE(mrizka(s[2])) << s[2];
    EXPECT_FALSE(QFileInfo::exists(v_behu(sluzba, u"_oba.pdf"_s)));
    EXPECT_FALSE(QFileInfo::exists(v_behu(sluzba, u"_str.pdf"_s)));
    EXPECT_EQ(okno.povoleno, 1);
}

TEST_F(SkenTest, StornoPoDvouStranachNechaStranyANicNenacte) {
    okno.obrazky = {u"Solid white"_s, u"Solid black"_s};
    odpovedi({mrNo, mrCancel});
    ASSERT_EQ(naskenuj(sluzba), KonecSkenu::Storno);
    const QString prac = sluzba.pracovniPdf();
    EXPECT_EQ(strany(prac), 2);
    const QVector<int> s = sede_stranek(prac);
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(bila(s[0]) && cerna(s[1])) << s[0] << ' ' << s[1];
    EXPECT_TRUE(okno.ukazano.isEmpty());
    EXPECT_TRUE(okno.aktualni.isEmpty());
    EXPECT_EQ(okno.povoleno, 0);
    EXPECT_FALSE(QFileInfo::exists(soubory_pripojeni(slozka.slozka()).doklad));

    // The next scan starts a new work PDF in a folder of its own; the given-up one goes.
    okno.obrazky = {u"Grid"_s};
    odpovedi({mrYes});
    ASSERT_EQ(naskenuj(sluzba), KonecSkenu::Hotovo);
    EXPECT_EQ(strany(sluzba.pracovniPdf()), 1);
    EXPECT_NE(sluzba.pracovniPdf(), prac);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(prac).absolutePath()));
}

// The options dialog closed without scanning: the retry question; Yes scans the same page
// again, No and Cancel end the action with the pages accepted before.
TEST_F(SkenTest, OpakovaniStrankyPoZavreniNastaveni) {
    struct Pripad {
        int odpoved;
        KonecSkenu konec;
        int stran;
    };
    for (const Pripad& p : {Pripad{mrYes, KonecSkenu::Hotovo, 2}, Pripad{mrNo, KonecSkenu::Neopakovat, 1},
                            Pripad{mrCancel, KonecSkenu::Neopakovat, 1}}) {
        SCOPED_TRACE(p.odpoved);
        ZkusebniDialogy d;
        Okno o;
        SkenovaniDokladu sluzba(doklad, o.dialogy(), {}, spojovac);
        o.sluzba = &sluzba;
        o.sleduj(sluzba);
        o.nastaveniOk = {true, false}; // the second page's dialog is closed
        d.odpovez(mrNo);               // "další" after the first page
        d.odpovez(p.odpoved);          // the retry question
        if (p.odpoved == mrYes)
            d.odpovez(mrYes); // "hotovo"
        EXPECT_EQ(naskenuj(sluzba), p.konec);
        EXPECT_EQ(strany(sluzba.pracovniPdf()), p.stran);
        ASSERT_GE(d.zobrazene.size(), 2);
        const Dialog& q = d.zobrazene[1];
        EXPECT_EQ(q.text, k_opakovat);
        EXPECT_EQ(q.caption, u"Zásobník PDF dokladů"_s);
        EXPECT_EQ(q.results, (QVector<int>{mrYes, mrNo, mrCancel}));
        EXPECT_EQ(o.povoleno, p.odpoved == mrYes ? 1 : 0);
        EXPECT_EQ(o.ukazano.isEmpty(), p.odpoved != mrYes);
        EXPECT_EQ(d.neocekavane, 0);
    }
}

TEST_F(SkenTest, DruhySkenPouzijeVybraneZarizeni) {
    okno.volba = 1;
    odpovedi({mrYes});
    ASSERT_EQ(naskenuj(sluzba), KonecSkenu::Hotovo);
    const QString zarizeni = sluzba.vybraneZarizeni();
    EXPECT_EQ(zarizeni, okno.vyberu[0][1].nazev);
    KlientSkeneru* prvni = sluzba.skener();

    doklad.setNeulozen(true); // the first document was not saved: the question first
    odpovedi({mrOk, mrNo, mrYes});
    ASSERT_EQ(naskenuj(sluzba), KonecSkenu::Hotovo);
    EXPECT_EQ(okno.vyberu.size(), 1);
    EXPECT_EQ(sluzba.skener(), prvni);
    EXPECT_EQ(sluzba.skener()->otevrene(), zarizeni);
    EXPECT_EQ(strany(sluzba.pracovniPdf()), 2);
    EXPECT_EQ(dialogy.zobrazene[1].text, u"Načtený doklad, pokračovat?"_s);
    EXPECT_EQ(dialogy.zobrazene[1].captions, (QStringList{u"pokračuj"_s, u"zpět"_s}));

    // "zpět" keeps the loaded document: nothing is cleared or scanned.
    odpovedi({mrCancel});
    const int cisteni = okno.vycisteno;
    EXPECT_EQ(naskenuj(sluzba), KonecSkenu::Zpet);
    EXPECT_EQ(okno.vycisteno, cisteni);
    EXPECT_EQ(strany(sluzba.pracovniPdf()), 2);

    // Closing the window releases the scanner; the next scan asks for the device again.
    sluzba.uvolni();
    EXPECT_FALSE(sluzba.maSkener());
    doklad.setNeulozen(false);
    odpovedi({mrYes});
    ASSERT_EQ(naskenuj(sluzba), KonecSkenu::Hotovo);
    EXPECT_EQ(okno.vyberu.size(), 2);
}

// No device at all: the scan ends with the message, no list is shown and the scanner is given up.
TEST_F(SkenTest, BezZarizeniHlasiZeNebylNalezenSkener) {
    SaneKonfigurace prazdna(false);
    Okno o;
    SkenovaniDokladu s(doklad, o.dialogy(), {}, spojovac);
    odpovedi({mrOk});
    EXPECT_EQ(naskenuj(s), KonecSkenu::BezSkeneru);
    EXPECT_TRUE(o.vyberu.isEmpty());
    EXPECT_FALSE(s.maSkener());
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"Nebyl nalezen žádný skener."_s);
    EXPECT_EQ(dialogy.zobrazene[0].caption, u"PDF sken"_s);
    EXPECT_EQ(dialogy.zobrazene[0].druh, DruhDialogu::Chyba);
    EXPECT_EQ(dialogy.neocekavane, 0);
    EXPECT_EQ(o.nastaveni, 0);
    EXPECT_FALSE(QFileInfo::exists(s.pracovniPdf()));
}

TEST_F(SkenTest, BezVyberuKonciTise) {
    okno.volba = -1; // the operator chose none
    EXPECT_EQ(naskenuj(sluzba), KonecSkenu::BezSkeneru);
    EXPECT_EQ(okno.vyberu.size(), 1);
    EXPECT_FALSE(sluzba.maSkener());
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());
    EXPECT_EQ(okno.nastaveni, 0);
    EXPECT_FALSE(QFileInfo::exists(sluzba.pracovniPdf()));
}

TEST_F(SkenTest, NenactenaKnihovnaHlasiChybuAOpakuje) {
    SkenovaniDokladu s(doklad, okno.dialogy(), [] { return std::make_unique<SkenerSeSelhanim>(1); }, spojovac);
    odpovedi({mrOk, mrYes, mrYes}); // the error box, retry Yes, "hotovo"
    ASSERT_EQ(naskenuj(s), KonecSkenu::Hotovo);
    ASSERT_EQ(dialogy.zobrazene.size(), 3);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"Chyba rozhraní TWAIN!"_s);
    EXPECT_EQ(dialogy.zobrazene[0].druh, DruhDialogu::Chyba);
    EXPECT_EQ(dialogy.zobrazene[1].text, k_opakovat);
    EXPECT_EQ(dialogy.zobrazene[2].text, k_dalsi);
    EXPECT_EQ(strany(s.pracovniPdf()), 1);
}

// A joiner that fails keeps the pages accepted so far; the page can be scanned again.
TEST_F(SkenTest, SelhanySpojovacNechaDosavadniStrany) {
    for (const int opakuj : {mrYes, mrNo}) {
        SCOPED_TRACE(opakuj);
        auto spoj = std::make_shared<Spojovac>();
        spoj->pokazit = 2; // the third page's join
        ZkusebniDialogy d;
        Okno o;
        SkenovaniDokladu s(doklad, o.dialogy(), {}, spoj);
        o.sluzba = &s;
        o.obrazky = {u"Solid black"_s, u"Solid white"_s, u"Grid"_s};
        for (int x : {int(mrNo), int(mrNo), int(mrOk), opakuj})
            d.odpovez(x);
        if (opakuj == mrYes)
            d.odpovez(mrYes);
        const std::optional<KonecSkenu> k = naskenuj(s);
        const QString prac = s.pracovniPdf();
        ASSERT_GE(d.zobrazene.size(), 4);
        EXPECT_EQ(d.zobrazene[2].caption, u"PDF sken"_s);
        EXPECT_EQ(d.zobrazene[2].druh, DruhDialogu::Chyba);
        EXPECT_TRUE(d.zobrazene[2].text.startsWith(u"POZOR - chyba při spojování stránek PDF."_s))
            << d.zobrazene[2].text.toStdString();
        EXPECT_EQ(d.zobrazene[3].text, k_opakovat);
        EXPECT_FALSE(QFileInfo::exists(v_behu(s, u"_oba.pdf"_s)));
        const QVector<int> g = sede_stranek(prac);
        if (opakuj == mrYes) {
            EXPECT_EQ(k, KonecSkenu::Hotovo);
            ASSERT_EQ(g.size(), 3);
            EXPECT_TRUE(cerna(g[0]) && bila(g[1]) && mrizka(g[2])) << g[0] << ' ' << g[1] << ' ' << g[2];
        } else {
            EXPECT_EQ(k, KonecSkenu::Neopakovat);
            ASSERT_EQ(g.size(), 2);
            EXPECT_TRUE(cerna(g[0]) && bila(g[1])) << g[0] << ' ' << g[1];
        }
        EXPECT_EQ(d.neocekavane, 0);
    }
}

// A page that would take very long (a large picture read one byte per call) is cancelled
// while the window thread goes on processing its events (the timer that cancels runs on it).
TEST_F(SkenTest, ZruseniBeziciStrankyVedeKOtazceNaOpakovani) {
    bool zruseno = false;
    okno.rozliseni = u"1200"_s;
    okno.rezim = u"Color"_s;
    okno.predSkenem = [&] {
        nastav_pomalou_stranku(*sluzba.skener(), [&] {
            QTimer::singleShot(300, [&] {
                zruseno = true;
                sluzba.zrus();
            });
        });
    };
    odpovedi({mrNo});
    EXPECT_EQ(naskenuj(sluzba), KonecSkenu::Neopakovat);
    EXPECT_TRUE(zruseno);
    EXPECT_EQ(texty(), QStringList{k_opakovat});
    EXPECT_FALSE(QFileInfo::exists(sluzba.pracovniPdf()));
    EXPECT_FALSE(QFileInfo::exists(v_behu(sluzba, u"_str.bmp"_s)));
}

// The driver's worker stops answering in the middle of a page, which is then cancelled, or it
// stops and stays silent past the page's time-out, or it dies in the middle of a page: a Czech
// message and the retry question; the worker is gone, the page before stays, and the page
// scanned again comes from a new worker.
TEST_F(SkenTest, PracovnikBezOdpovediNeboPadlyNechaDosavadniStrany) {
    struct Pripad {
        const char* nazev;
        int signal;
        bool zrusit;
        QString zprava;
        int lhutaStranky; // the longest silence of a page (ms)
    };
    const Pripad pripady[] = {
        {"stopped, then cancelled", SIGSTOP, true,
         u"Skener neodpověděl na přerušení skenování, jeho ovladač byl ukončen. Stránka nebyla naskenována."_s,
         SkenerProces::Lhuty{}.stranka},
        {"stopped, silent", SIGSTOP, false,
         u"Skener neodpověděl včas, jeho ovladač byl ukončen. Stránka nebyla naskenována."_s, 1500},
        {"killed", SIGKILL, false, u"Ovladač skeneru neočekávaně skončil. Stránka nebyla naskenována."_s,
         SkenerProces::Lhuty{}.stranka},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        ZkusebniDialogy d;
        Okno o;
        SkenerProces::Lhuty lhuty;
        lhuty.stranka = p.lhutaStranky;
        SkenovaniDokladu s(doklad, o.dialogy(), [lhuty] { return std::make_unique<SkenerProces>(lhuty); }, spojovac);
        o.sluzba = &s;
        o.obrazky = {u"Solid black"_s, u"Solid white"_s, u"Grid"_s};
        qint64 pid = 0;
        bool poslano = false;
        int stranka = 0;
        o.predSkenem = [&] {
            ++stranka;
            if (stranka == 1) { // the second page is a long one, read a byte at a time
                o.rozliseni = u"1200"_s;
                o.rezim = u"Color"_s;
                return;
            }
            if (stranka != 2)
                return;
            o.rozliseni = u"50"_s;
            o.rezim = u"Gray"_s;
            auto* klient = dynamic_cast<SkenerProces*>(s.skener());
            ASSERT_NE(klient, nullptr);
            pid = klient->pidPracovnika();
            nastav_pomalou_stranku(*s.skener(), [&] {
                QTimer::singleShot(300, [&] {
                    poslano = ::kill(pid_t(pid), p.signal) == 0;
                    if (p.zrusit)
                        s.zrus();
                });
            });
        };
        for (int x : {int(mrNo), int(mrOk), int(mrYes), int(mrYes)}) // "další", the message, retry, "hotovo"
            d.odpovez(x);
        ASSERT_EQ(naskenuj(s), KonecSkenu::Hotovo);
        EXPECT_TRUE(poslano);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(::kill(pid_t(pid), 0), -1); // the worker was ended and reaped
        EXPECT_EQ(errno, ESRCH);
        auto* klient = dynamic_cast<SkenerProces*>(s.skener());
        ASSERT_NE(klient, nullptr);
        EXPECT_NE(klient->pidPracovnika(), pid);
        QStringList t;
        for (const Dialog& x : d.zobrazene)
            t << x.text;
        EXPECT_EQ(t, (QStringList{k_dalsi, p.zprava, k_opakovat, k_dalsi}));
        ASSERT_EQ(d.zobrazene.size(), 4);
        EXPECT_EQ(d.zobrazene[1].caption, u"PDF sken"_s);
        EXPECT_EQ(d.zobrazene[1].druh, DruhDialogu::Chyba);
        EXPECT_EQ(o.vyberu.size(), 1); // the device chosen once is opened again in the new worker
        const QVector<int> g = sede_stranek(s.pracovniPdf());
        ASSERT_EQ(g.size(), 2);
        EXPECT_TRUE(cerna(g[0]) && mrizka(g[1])) << g[0] << ' ' << g[1];
        EXPECT_EQ(d.neocekavane, 0);
    }
}

// The window closes while the scanner's worker is starting and hangs (stopped): the scan ends
// at once without a message, the worker is ended and the scanner given up. The worker's time-out
// is far away here; a scan that waited for it would meet the test's watchdog instead.
TEST_F(SkenTest, ZavreniBehemSpousteniNecekaNaOvladac) {
    SkenerProces::Lhuty lhuty;
    lhuty.odpoved = lhuty.hledani = 600000;
    Okno o;
    SkenovaniDokladu s(doklad, o.dialogy(), [lhuty] { return std::make_unique<SkenerProces>(lhuty); }, spojovac);
    o.sleduj(s);
    qint64 pid = 0;
    bool cekalo = false;
    QTimer hlidac;
    hlidac.setSingleShot(true);
    QObject::connect(&hlidac, &QTimer::timeout, [&] {
        cekalo = true;
        ::kill(pid_t(pid), SIGKILL);
    });
    o.priHledani = [&] {
        QTimer::singleShot(0, [&] {
            auto* klient = dynamic_cast<SkenerProces*>(s.skener());
            ASSERT_NE(klient, nullptr);
            pid = klient->pidPracovnika();
            ::kill(pid_t(pid), SIGSTOP);
            s.uvolni();
            hlidac.start(20000);
        });
    };
    EXPECT_EQ(naskenuj(s), KonecSkenu::Storno);
    hlidac.stop();
    EXPECT_FALSE(cekalo) << "the closing window waited for the stopped worker";
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid_t(pid), 0), -1); // ended and reaped
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(s.maSkener());
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());
    EXPECT_TRUE(o.vyberu.isEmpty());
    EXPECT_EQ(o.nastaveni, 0);
}

// Closing the window while the worker hangs (stopped): the scanner is given up at once and the
// worker is ended by the program later, without anyone waiting for it.
TEST_F(SkenTest, UvolneniNecekaNaZaseknutehoPracovnika) {
    odpovedi({mrYes});
    ASSERT_EQ(naskenuj(sluzba), KonecSkenu::Hotovo);
    auto* klient = dynamic_cast<SkenerProces*>(sluzba.skener());
    ASSERT_NE(klient, nullptr);
    const qint64 pid = klient->pidPracovnika();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    sluzba.uvolni();
    EXPECT_FALSE(sluzba.maSkener());
    EXPECT_EQ(::kill(pid_t(pid), 0), 0); // still there: nothing waited for it
    QElapsedTimer t;
    t.start();
    while (::kill(pid_t(pid), 0) == 0 && t.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(::kill(pid_t(pid), 0), -1); // ended and reaped
    EXPECT_EQ(errno, ESRCH);
}

// Two scans at once in one program folder, as two workstations sharing it scan: while the
// first scan's question after its first page is open, the second one scans two pages; then the
// first one ends with its second page. Each has its work folder and its own pages, and a folder
// goes when its flow ends.
TEST_F(SkenTest, DvaSkenySoucasneVJedneSlozceSiNeprepisujiStrany) {
    struct Beh {
        Okno okno;
        std::unique_ptr<SkenovaniDokladu> sken;
        std::optional<KonecSkenu> konec;
    };
    Beh a, b;
    a.okno.obrazky = {u"Solid black"_s};
    b.okno.obrazky = {u"Solid white"_s};
    for (Beh* x : {&a, &b}) {
        x->sken = std::make_unique<SkenovaniDokladu>(doklad, x->okno.dialogy(), Tvorba(), spojovac);
        x->okno.sluzba = x->sken.get();
        x->okno.sleduj(*x->sken);
        QObject::connect(x->sken.get(), &SkenovaniDokladu::skonceno, [x](KonecSkenu k) { x->konec = k; });
    }
    // The questions as the operators answer them; a question stays open (its own event loop,
    // as a modal dialog has) while the other workstation scans.
    struct Otazky : DialogyBackend {
        std::function<int(const Dialog&)> odpoved;
        int ukaz(const Dialog& d) override { return odpoved(d); }
        QString otevritSoubor(const SouborovyDialog&) override { return {}; }
    } otazky;
    QStringList kdo; // whose question, in order
    int otazekB = 0;
    otazky.odpoved = [&](const Dialog& d) -> int {
        EXPECT_EQ(d.text, k_dalsi);
        if (b.sken->bezi()) {
            kdo << u"B"_s;
            return otazekB++ == 0 ? mrNo : mrYes;
        }
        kdo << u"A"_s;
        if (b.konec)
            return mrYes;
        EXPECT_TRUE(b.sken->skenuj());
        dokud([&] { return b.konec.has_value(); });
        return mrNo;
    };
    set_dialogy(&otazky);
    const std::optional<KonecSkenu> konecA = naskenuj(*a.sken);
    set_dialogy(&dialogy);
    a.konec = konecA;

    EXPECT_EQ(kdo, (QStringList{u"A"_s, u"B"_s, u"B"_s, u"A"_s}));
    EXPECT_EQ(a.konec, KonecSkenu::Hotovo);
    EXPECT_EQ(b.konec, KonecSkenu::Hotovo);
    ASSERT_NE(a.sken->pracovniSlozka(), b.sken->pracovniSlozka());
    const QVector<int> ga = sede_stranek(a.sken->pracovniPdf()), gb = sede_stranek(b.sken->pracovniPdf());
    ASSERT_EQ(ga.size(), 2);
    ASSERT_EQ(gb.size(), 2);
    EXPECT_TRUE(cerna(ga[0]) && cerna(ga[1])) << ga[0] << ' ' << ga[1];
    EXPECT_TRUE(bila(gb[0]) && bila(gb[1])) << gb[0] << ' ' << gb[1];
    EXPECT_EQ(a.okno.ukazano, QStringList{a.sken->pracovniPdf()});
    EXPECT_EQ(b.okno.ukazano, QStringList{b.sken->pracovniPdf()});
    const QString slozkaA = a.sken->pracovniSlozka();
    a.sken.reset();
    EXPECT_FALSE(QFileInfo::exists(slozkaA));
    EXPECT_EQ(strany(b.sken->pracovniPdf()), 2);
}

// The work folders that ended runs of this computer left behind go when a scan makes its own;
// a running program's, another computer's, one whose lock is not written yet and anything else
// in the folder stay.
TEST(SlozkaSkenu, OpusteneSlozkySkonacenychBehuTohotoPocitaceZmizi) {
    test::ProgramovaSlozka slozka;
    QProcess skoncil;
    skoncil.start(u"true"_s, {});
    ASSERT_TRUE(skoncil.waitForStarted(30000));
    const qint64 mrtvy = skoncil.processId();
    ASSERT_TRUE(skoncil.waitForFinished(30000));
    QProcess bezi;
    bezi.start(u"sleep"_s, {u"60"_s});
    ASSERT_TRUE(bezi.waitForStarted(30000));
    const qint64 zivy = bezi.processId();

    // A lock as a run writes it, then changed to name another process, program or computer.
    QLockFile vzor(slozka.cesta(u"vzor.lock"_s));
    ASSERT_TRUE(vzor.tryLock(0));
    QFile vzorSoubor(slozka.cesta(u"vzor.lock"_s));
    ASSERT_TRUE(vzorSoubor.open(QIODevice::ReadOnly));
    const QList<QByteArray> radky = vzorSoubor.readAll().split('\n');
    vzor.unlock();
    ASSERT_GE(radky.size(), 3);
    const QString sken = slozka_skenu();
    const auto beh = [&](const QString& nazev, qint64 pid, const QByteArray& program, const QByteArray& pocitac) {
        const QString cesta = sken + u'/' + nazev;
        EXPECT_TRUE(QDir().mkpath(cesta));
        test::zapis(cesta + u"/_prac.pdf"_s, "stránky");
        if (pid == 0)
            return cesta;
        QList<QByteArray> zamek = radky;
        zamek[0] = QByteArray::number(pid);
        zamek[1] = program;
        zamek[2] = pocitac;
        test::zapis(cesta + u"/.sken.lock"_s, zamek.join('\n'));
        return cesta;
    };
    const QByteArray tento = radky[2];
    const QString skonceny = beh(nazev_slozky_skenu(mrtvy, u"a1"_s), mrtvy, radky[1], tento);
    const QString bezici = beh(nazev_slozky_skenu(zivy, u"b2"_s), zivy, "sleep", tento);
    const QString bezZamku = beh(nazev_slozky_skenu(mrtvy, u"c3"_s), 0, {}, {});
    const QString jinyPocitac = beh(u"jiny-pocitac-"_s + QString::number(mrtvy) + u"-0"_s, mrtvy, radky[1],
                                    "jiny-pocitac");
    const QString cizi = beh(u"archiv-1-2"_s, mrtvy, radky[1], tento);

    QString vlastni;
    {
        const SlozkaSkenu s;
        vlastni = s.cesta();
        EXPECT_TRUE(QFileInfo(vlastni).isDir());
        EXPECT_EQ(QFileInfo(vlastni).absolutePath(), QFileInfo(sken).absoluteFilePath());
        EXPECT_FALSE(QFileInfo::exists(skonceny));
        for (const QString& zustava : {bezici, bezZamku, jinyPocitac, cizi})
            EXPECT_TRUE(QFileInfo::exists(zustava + u"/_prac.pdf"_s)) << zustava.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(vlastni)) << "the folder goes with its object";
    EXPECT_EQ(QDir(sken).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);
    bezi.kill();
    bezi.waitForFinished(30000);
}

// Pictures of every kind of data the test device sends, against scanimage's own reading of
// the same settings; the worker's pages come through its page file or through the pipe.
void obraz_jako_scanimage(bool souborStranek) {
    SCOPED_TRACE(souborStranek ? "page file" : "pipe");
    SaneKonfigurace sane;
    struct Pripad {
        QString rezim, hloubka;
        QStringList dalsi; // further options name=value
    };
    const QVector<Pripad> pripady{
        {u"Gray"_s, u"8"_s, {}},
        {u"Gray"_s, u"1"_s, {}},
        {u"Gray"_s, u"16"_s, {}},
        {u"Color"_s, u"8"_s, {}},
        {u"Color"_s, u"16"_s, {}},
        {u"Color"_s, u"8"_s, {u"three-pass=yes"_s}},
        {u"Gray"_s, u"8"_s, {u"hand-scanner=yes"_s}},
    };
    auto s = std::make_unique<SkenerProces>(SkenerProces::Lhuty{}, QString(), souborStranek);
    ASSERT_TRUE(pockej([&](auto h) { s->inicializuj(h); }));
    ASSERT_TRUE(pockej([&](auto h) { s->otevri(u"test:0"_s, h); }));
    QTemporaryDir d;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(QString(p.rezim + u' ' + p.hloubka + u' ' + p.dalsi.join(u' ')).toStdString());
        QString c;
        const auto volba = [&](const QString& nazev, const QString& hodnota) {
            return pockej([&](auto h) { s->nastavVolbu(nazev, hodnota, h); }, &c);
        };
        ASSERT_TRUE(volba(u"mode"_s, p.rezim)) << c.toStdString();
        ASSERT_TRUE(volba(u"depth"_s, p.hloubka)) << c.toStdString();
        ASSERT_TRUE(volba(u"test-picture"_s, u"Color pattern"_s)) << c.toStdString();
        ASSERT_TRUE(volba(u"resolution"_s, u"40"_s)) << c.toStdString();
        for (const QString& v : QStringList{u"three-pass=no"_s, u"hand-scanner=no"_s} + p.dalsi) {
            const QStringList kv = v.split(u'=');
            volba(kv[0], kv[1]); // inactive in some modes
        }
        const QImage nase = stranka(*s, &c);
        ASSERT_FALSE(nase.isNull()) << c.toStdString();

        QStringList args{u"-d"_s, u"test:0"_s, u"--mode"_s, p.rezim, u"--depth"_s, p.hloubka,
                         u"--test-picture"_s, u"Color pattern"_s, u"--resolution"_s, u"40"_s,
                         u"--format=pnm"_s, u"-o"_s, d.filePath(u"s.pnm"_s)};
        for (const QString& v : p.dalsi)
            args << u"--"_s + v;
        test::spust(u"scanimage"_s, args);
        QImage jejich(d.filePath(u"s.pnm"_s));
        ASSERT_FALSE(jejich.isNull());
        ASSERT_EQ(nase.size(), jejich.size());
        const QImage a = nase.convertToFormat(QImage::Format_RGB32);
        const QImage b = jejich.convertToFormat(QImage::Format_RGB32);
        int rozdil = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
                rozdil = qMax(rozdil, qMax(qAbs(qRed(u) - qRed(v)),
                                           qMax(qAbs(qGreen(u) - qGreen(v)), qAbs(qBlue(u) - qBlue(v)))));
            }
        EXPECT_LE(rozdil, 1); // 16-bit samples are cut to 8 bits by both sides, maybe rounded
    }
    s->uvolni();
}

TEST(SkenerSane, ObrazJakoScanimage) {
    obraz_jako_scanimage(true);
    obraz_jako_scanimage(false);
}

// A worker that cannot be started: the reason in Czech, answered through the event loop, and
// the next request finds no worker.
TEST(SkenerSane, PracovnikKteryNelzeSpustit) {
    QTemporaryDir d;
    SkenerProces s(SkenerProces::Lhuty{}, d.filePath(u"vornafpdf-skener"_s));
    QString c;
    EXPECT_FALSE(pockej([&](auto h) { s.inicializuj(h); }, &c));
    EXPECT_TRUE(c.startsWith(u"Nelze spustit obsluhu skeneru vornafpdf-skener ("_s)) << c.toStdString();
    EXPECT_FALSE(s.inicializovan());
    EXPECT_EQ(s.pidPracovnika(), 0);
    EXPECT_FALSE(pockej([&](auto h) { s.otevri(u"test:0"_s, h); }, &c));
    EXPECT_EQ(c, u"Obsluha skeneru neběží."_s);
}

TEST(SkenerSane, NastaveniSVolbamiZarizeni) {
    SaneKonfigurace sane;
    auto s = vytvor_skener();
    ASSERT_TRUE(pockej([&](auto h) { s->inicializuj(h); }));
    ASSERT_TRUE(pockej([&](auto h) { s->otevri(u"test:0"_s, h); }));
    NastaveniSkeneru n = nastaveni(*s);
    EXPECT_TRUE(n.rozliseni.dostupna);
    EXPECT_EQ(n.rozliseni.min, 1);
    EXPECT_EQ(n.rozliseni.max, 1200);
    EXPECT_TRUE(n.rozliseni.moznosti.contains(u"300"_s));
    EXPECT_EQ(n.rezim.moznosti, (QStringList{u"Gray"_s, u"Color"_s}));
    EXPECT_EQ(n.zdroj.moznosti, (QStringList{u"Flatbed"_s, u"Automatic Document Feeder"_s}));
    n.rozliseni.hodnota = u"75"_s;
    n.rezim.hodnota = u"Color"_s;
    ASSERT_TRUE(pockej([&](auto h) { s->nastav(n, h); }));
    const NastaveniSkeneru m = nastaveni(*s);
    EXPECT_EQ(m.rozliseni.hodnota, u"75"_s);
    EXPECT_EQ(m.rezim.hodnota, u"Color"_s);
    n.rezim.hodnota = u"Infrared"_s;
    QString c;
    EXPECT_FALSE(pockej([&](auto h) { s->nastav(n, h); }, &c));
    EXPECT_FALSE(c.isEmpty());
    const QImage i = stranka(*s);
    EXPECT_FALSE(i.isNull());
    s->uvolni();
}

} // namespace
