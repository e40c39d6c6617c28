// Two workstations sharing one program folder, as offices keep the program on a shared drive: the
// window of this test process and a second workstation in a process of its own (vorna_stanice,
// the real main window offscreen) over the same folder and the test database. Each run keeps its
// working files in a folder of its own: filing archives this workstation's record, attaching
// appends this workstation's document, a prepared e-mail batch stays this workstation's; and a
// program folder that holds nothing but the settings works in every route (its working folders
// are made).
#include "core/common/dialogy_test.h"
#include "core/common/slozka_behu.h"
#include "core/common/texty.h"
#include "core/common/soubory.h"
#include "core/mail/seznam.h"
#include "core/mail/davka.h"
#include "core/register/blob.h"
#include "core/register/pripojeni.h"
#include "gui/mainwindow/pripoj.h"
#include "tests/fronta/pomoc.h"
#include "tests/intake/doklady.h"
#include "tests/okno/pristup_okna.h"
#include "tests/pripojeni/pomoc.h"
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// The other workstation: vorna_stanice over the program folder `slozka` with the start parameters.
class JinaStanice {
  public:
    JinaStanice(const QString& slozka, const QStringList& parametry) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start(QString::fromUtf8(VORNA_STANICE), QStringList{slozka} + parametry);
        const QJsonObject o = odpoved();
        m_ok = o.value(u"pripraven"_s).toBool();
        pid = o.value(u"pid"_s).toInteger();
    }
    ~JinaStanice() {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(10000);
        }
    }
    bool ok() const { return m_ok; }
    QJsonObject prikaz(const QString& p) {
        m_p.write((p + u'\n').toUtf8());
        return odpoved();
    }
    // "konec": the window closes and the process ends by itself.
    int konec() {
        m_p.write("konec\n");
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(60000))
            return -1;
        return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
    }
    qint64 pid = 0;

  private:
    QJsonObject odpoved() {
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(60000)) {
                ADD_FAILURE() << "the other workstation did not answer";
                return {};
            }
        const QByteArray r = m_p.readLine();
        return QJsonDocument::fromJson(r).object();
    }
    QProcess m_p;
    bool m_ok = false;
};

// Answers every question with its first button; records what was shown.
class Dialogy : public ZkusebniDialogy {
  public:
    int ukaz(const Dialog& d) override {
        zobrazene.append(d);
        return mrOk;
    }
};

class DveStanice : public ::testing::Test {
  protected:
    void SetUp() override {
        obnov_schema();
        // The program folder holds nothing but the database settings: no working folder at all.
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        db.nastavTrace(QString());
        db.nastav(nastaveni_testdb());
        QDir().mkpath(doklady.path());
    }

    template <typename T> T* prvek(const TForm1& w, const char* nazev) {
        T* p = w.findChild<T*>(QString::fromLatin1(nazev));
        if (!p)
            ADD_FAILURE() << "no control " << nazev;
        return p;
    }
    // The run folders of process `pid` below the folder `kde` of the program folder.
    QStringList slozkyProcesu(const QString& kde, qint64 pid) const {
        return QDir(slozka.cesta(kde)).entryList({nazev_slozky_behu(pid, u"*"_s)}, QDir::Dirs | QDir::Hidden);
    }
    QStringList bezProhlizece() const {
        QStringList t;
        for (const Dialog& d : bez_prohlizece(dialogy.zobrazene))
            t << d.text;
        return t;
    }

    ProgramovaSlozka slozka;
    Dialogy dialogy;
    DbSpojeni db;
    QTemporaryDir doklady;
};

const QByteArray pdfA = "%PDF-1.4\n% doklad stanice A\n1 0 obj << /Type /Pages /Count 1 /Kids [] >> endobj\n%%EOF\n";
const QByteArray pdfB = "%PDF-1.4\n% doklad stanice B\n1 0 obj << /Type /Pages /Count 1 /Kids [] >> endobj\n%%EOF\n";

// A approves series 1, B series 4; each opens its first record (its PDF written as the record's
// working copy); A files its record: the archive holds A's PDF, not the one B opened after it.
TEST_F(DveStanice, FilingArchivesThisWorkstationsRecord) {
    sql(uR"(
insert into vorna_pdf_zasobnik (id, porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, firma,
  mena, poznamka, vlozeno, pdf) values
 (1, 2027000001, NULL, 'K', '', '2027-01-04', '1', '10101010', '1', 'Prvni', 'CZK', 'bez ověření',
  '2027-01-04 09:00:00', x'%1'),
 (4, 2027000004, NULL, 'K', '', '2027-01-04', '4', '40404040', '4', 'Ctvrta', 'CZK', 'bez ověření',
  '2027-01-04 09:00:00', x'%2');
)"_s.arg(QString::fromLatin1(pdfA.toHex()), QString::fromLatin1(pdfB.toHex())));
    auto a = spust_okno({u"VORNA=N"_s, u"RADA=1"_s});
    ASSERT_EQ(a->doklad().zaznam(), u"2027000001"_s);
    EXPECT_EQ(obsah(pracovni_pdf_zaznamu()), pdfA);

    JinaStanice b(slozka.slozka(), {u"VORNA=N"_s, u"RADA=4"_s});
    ASSERT_TRUE(b.ok());

    prvek<QPushButton>(*a, "Button13")->click();
    QCoreApplication::processEvents();
    QFile archiv(slozka.cesta(u"archiv_pdf/2027000001.pdf"_s));
    ASSERT_TRUE(archiv.open(QIODevice::ReadOnly)) << bezProhlizece().join(u" | "_s).toStdString();
    EXPECT_EQ(archiv.readAll(), pdfA) << "filed with the other workstation's PDF";
    // B's working copy of its record lies in B's own run folder
    const QStringList slozkyB = slozkyProcesu(u"propojeni"_s, b.pid);
    ASSERT_EQ(slozkyB.size(), 1);
    EXPECT_EQ(obsah(slozka.cesta(u"propojeni/"_s + slozkyB[0] + u"/_opravaf.pdf"_s)), pdfB);

    EXPECT_EQ(b.konec(), 0);
    EXPECT_TRUE(slozkyProcesu(u"propojeni"_s, b.pid).isEmpty()) << "the ended run's folder went with it";
    EXPECT_EQ(slozkyProcesu(u"propojeni"_s, QCoreApplication::applicationPid()).size(), 1)
        << "this run's folder stays while it runs";
}

// A loads a two-page delivery note, B a one-page letter, both "ze složky"; A attaches its
// document to an invoice: the invoice gets the delivery note's pages.
TEST_F(DveStanice, AttachingAppendsThisWorkstationsDocument) {
    const quint32 faktura = vloz_fakturu(db, 2025000013, u"Faktura "_s, 1, slozka);
    const QString dodak = doklady.filePath(u"dodaci_list.pdf"_s);
    const QString dopis = doklady.filePath(u"dopis.pdf"_s);
    jednoduche_pdf(dodak, 2, u"Dodak "_s);
    jednoduche_pdf(dopis, 1, u"Dopis "_s);

    auto a = spust_okno();
    dialogy.vyberSoubor(dodak);
    prvek<QPushButton>(*a, "Button1")->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(a->doklad().pdf(), dodak) << bezProhlizece().join(u" | "_s).toStdString();
    prvek<QCheckBox>(*a, "CheckBox4")->setChecked(true); // "jiný doklad k faktuře"

    JinaStanice b(slozka.slozka(), {});
    ASSERT_TRUE(b.ok());
    const QJsonObject nacteno = b.prikaz(u"ze_slozky "_s + dopis);
    ASSERT_EQ(nacteno.value(u"pdf"_s).toString(), dopis) << QJsonDocument(nacteno).toJson().toStdString();

    ASSERT_TRUE(a->vicenasobnyVyber());
    const PrehledModel& m = PristupKOknu::prehled(*a);
    int radek = -1;
    for (int i = 0; i < m.rowCount(); ++i)
        if (quint32(m.radek(i).cele(u"id"_s)) == faktura)
            radek = i;
    ASSERT_GE(radek, 0);
    prvek<QTableView>(*a, "DBGrid1")->selectionModel()->select(m.index(radek, 0),
                                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    prvek<QAction>(*a, "novpipojenPDFfaktury1")->trigger();
    QCoreApplication::processEvents();

    EXPECT_EQ(strany_zaznamu(db, faktura, slozka.cesta(u"kontrola.pdf"_s)),
              (QStringList{u"Faktura 1"_s, u"Dodak 1"_s, u"Dodak 2"_s}))
        << bezProhlizece().join(u" | "_s).toStdString();
    EXPECT_EQ(b.konec(), 0);
}

// Each workstation prepares a batch in the e-mail documents window: one's preparation never
// empties or rewrites the other's batch.
TEST_F(DveStanice, EachWorkstationKeepsItsOwnEmailBatch) {
    const qint64 idA = vloz_doklad(db, DokladZeZpravy(u"<a@test>"_s, u"faktura.pdf"_s, u""_s, "%PDF-1.4 A",
                                                      zprava_s_texty({u"text A"_s})));
    const qint64 idB = vloz_doklad(db, DokladZeZpravy(u"<b@test>"_s, u"faktura.pdf"_s, u""_s, "%PDF-1.4 B",
                                                      zprava_s_texty({u"text B"_s})));
    const QString protokolA = priprav_davku(
        db,
        {db.dotaz(u"select id, mess_id, doslo_dne, adresa, stav, duvod, predmet, nazev_pdf, datumcas from "
                  "vorna_message where id = ?"_s,
                  {DbHodnota::cele(idA)})[0]},
        {});
    const QStringList radkyA = cti_protokol(protokolA);
    ASSERT_EQ(radkyA.size(), 1);
    const RadekProtokolu a = rozloz_radek(radkyA[0]);

    JinaStanice b(slozka.slozka(), {});
    ASSERT_TRUE(b.ok());
    const QJsonObject davkaB = b.prikaz(u"davka %1"_s.arg(idB));
    const QString protokolB = davkaB.value(u"protokol"_s).toString();
    ASSERT_FALSE(protokolB.isEmpty()) << QJsonDocument(davkaB).toJson().toStdString();
    EXPECT_NE(protokolB, protokolA);

    // A's batch is whole: its protocol lists A's document, whose file holds A's PDF
    EXPECT_EQ(cti_protokol(protokolA), radkyA);
    EXPECT_EQ(cti_soubor(a.pdf), QByteArray("%PDF-1.4 A"));
    EXPECT_EQ(rozloz_radek(cti_protokol(protokolB).value(0)).messId, u"<b@test>"_s);
    EXPECT_EQ(b.konec(), 0);
    EXPECT_FALSE(QFile::exists(protokolB)) << "the ended run's batch folder went with it";
}

// A program folder holding nothing but the settings (the programs copied to a shared drive): a
// load "ze složky" on a workstation reads the document's QR code; the working folders are made.
TEST_F(DveStanice, AProgramFolderWithOnlyTheSettingsLoads) {
    const QString pdf = doklady.filePath(u"faktura_qr.pdf"_s);
    pdf_s_qr(pdf);
    JinaStanice b(slozka.slozka(), {});
    ASSERT_TRUE(b.ok());
    const QJsonObject o = b.prikaz(u"ze_slozky "_s + pdf);
    EXPECT_EQ(o.value(u"dialogy"_s).toArray(), QJsonArray()) << QJsonDocument(o).toJson().toStdString();
    EXPECT_EQ(o.value(u"vs"_s).toString(), u"222"_s);
    EXPECT_TRUE(QFileInfo(slozka.cesta(u"vyber_dat"_s)).isDir());
    EXPECT_EQ(b.konec(), 0);
}

} // namespace

namespace {

// The headless routes from a program folder made by copying only the programs (and vorna.ini):
// vornafpdf-inspect reads the QR code, vornafpdf-import saves and archives the invoice; the working
// folders they need are made, and no run folder stays once they have ended.
TEST(HolaSlozkaProgramu, InspectAndImportWorkFromAFolderOfOnlyThePrograms) {
    obnov_schema();
    QTemporaryDir program, doklady;
    ASSERT_TRUE(program.isValid() && doklady.isValid());
    for (const char* z : {VORNA_IMPORT, VORNA_INSPECT, VORNA_BIN_DIR "/razitko"}) {
        const QString zdroj = QString::fromUtf8(z);
        const QString cil = program.filePath(QFileInfo(zdroj).fileName());
        ASSERT_TRUE(QFile::copy(zdroj, cil));
        QFile::setPermissions(cil, QFile::permissions(zdroj));
    }
    zapis_nastaveni_testdb(program.filePath(u"vorna.ini"_s));
    // the code's amount agrees with the ISDOC's total (1000 + 210)
    const QString pdf = doklady.filePath(u"faktura.pdf"_s);
    pdf_s_qr(pdf, "SPD*1.0*ACC:CZ6508000000192000145399*AM:1210.00*CC:CZK*X-VS:222");
    zapis(companion_path(pdf, u".isdoc"_s), isdoc_text(u"222"_s));

    const auto spust = [&](const QString& nazev, const QStringList& argumenty, QByteArray& vystup) {
        QProcess p;
        p.setWorkingDirectory(doklady.path());
        p.start(program.filePath(nazev), argumenty);
        if (!p.waitForFinished(120000))
            return -1;
        vystup = p.readAllStandardOutput();
        const QByteArray chyby = p.readAllStandardError();
        if (!chyby.isEmpty())
            ADD_FAILURE() << nazev.toStdString() << ": " << chyby.toStdString();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QByteArray vystup;
    ASSERT_EQ(spust(u"vornafpdf-inspect"_s, {pdf}, vystup), 0);
    EXPECT_TRUE(QJsonDocument::fromJson(vystup).object().value(u"qr_nalezen"_s).toBool()) << vystup.toStdString();

    ASSERT_EQ(spust(u"vornafpdf-import"_s, {u"--rada"_s, u"1"_s, pdf}, vystup), 0) << vystup.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(vystup.trimmed()).object().value(u"vysledek"_s).toString(), u"ulozeno"_s)
        << vystup.toStdString();
    EXPECT_FALSE(QDir(program.filePath(u"archiv"_s)).entryList({u"*faktura.pdf"_s}, QDir::Files).isEmpty());
    for (const char* s : {"vyber_dat", "propojeni"})
        EXPECT_EQ(QDir(program.filePath(QString::fromLatin1(s))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList())
            << s << ": a run folder stayed";
}

} // namespace
