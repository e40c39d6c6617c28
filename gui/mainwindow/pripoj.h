#pragma once
// The main window "Vorna - zásobník PDF" (TForm1): the designer layout of pripoj.ui, the
// window-state values and the handlers that keep the controls in their states. The handlers are
// split by feature: pripoj.cpp (construction, start-up, shutdown, events), ovladani_okna.cpp
// (clearing, document type, panel toggles), prehled_okna.cpp (overview and record opening),
// vzhled_okna.cpp (style switch and colours), nacitani_okna.cpp (the document being worked on:
// loading, its signals shown in the window; the form itself is gui/formular),
// schvaleni_okna.cpp (verification, approval, cancelling, the guard of the current row),
// sken_okna.cpp (intake from the scanner), aktualizace_okna.cpp (the update check). The rules
// behind them live in inbox/ and vzhled.h.
#include "core/common/nastaveni.h"
#include "core/database/db.h"
#include "core/common/formular.h"
#include "core/common/zaneprazdneni.h"
#include "core/register/prehled.h"
#include "core/register/stav_okna.h"
#include "core/mail/davka.h"
#include "core/recognition/dataqr.h"
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QAction;
class QTimer;
class QFocusEvent;
class JvCaptionPanel;
class QCheckBox;
class Tseznam;

namespace Ui {
class TForm1;
}

namespace vorna {
class BehZarazeni;
class KontrolaAktualizace;
struct OtevrenyZaznam;
class Doklad;
class FormularDokladu;
class TokDokladu;
class SkenovaniDokladu;
class PripojeniDokladu;
class PrehledModel;
class NacitaniPrehledu;
class RadkyPrehledu;
class Prohlizec;
struct ZaznamZasobniku;
} // namespace vorna

// Tests reach the window's working parts through this one access (tests/okno/pristup_okna.h).
struct PristupKOknu;

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // `argumenty`: the command-line arguments without the program name.
    // Throws ChybaPrevodu when the database port of the settings is no whole number.
    explicit TForm1(const QStringList& argumenty, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- start-up and shutdown
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void Timer1Timer();

    // ---- control states
    void Button3Click(); // "vyčistit"
    void CheckBox3Click();
    void CheckBox4Click();
    void akt_tel(bool aktivni);
    // Prepares the overview's context menu; returns whether it may open.
    bool PopupMenu1Popup();
    void Button10Click();
    void Button11Click();
    void JvCaptionPanel8ButtonClick();
    void JvCaptionPanel9ButtonClick();
    // The style switch; `pri_startu` reads the stored style without advancing it.
    void zmnaskinu1Click(bool pri_startu = false);

    // ---- loading a document and completing its form (nacitani_okna.cpp, gui/formular)
    void Button1Click();    // "ze složky"
    void tlfokClick();      // the phone QR icon
    void Edit3Exit();       // the focus leaves "IČ"
    void JvDateEdit1Exit(); // the focus leaves "Vystaveno"
    // The document being worked on; its flow (loading, clearing, saving) and its form.
    vorna::Doklad& doklad() { return *m_doklad; }
    vorna::TokDokladu& tokDokladu() { return *m_tok; }
    // Loads `pdf` as every intake route ends: `datum` the received date (dd.mm.yyyy) or empty,
    // `messId` the e-mail's message id or empty. Throws Chyba when it cannot be loaded.
    void nactiDoklad(const QString& pdf, const QString& datum = QString(), const QString& messId = QString());

    // ---- intake from the scanner (sken_okna.cpp)
    void Button2Click(); // "ze skenu"

    // ---- saving (ulozeni_okna.cpp)
    void Button4Click(); // "uložit"

    // ---- overview and records (prehled_okna.cpp)
    // Reopens the overview query with the current condition. The query runs in the background: the
    // overview is emptied at once and its rows follow in batches; a newer reopening supersedes a
    // running one. The end is signalled by prehledNacten.
    void otevriPrehled();
    // The overview's rows are still arriving, or an action waits for them.
    bool nacitaPrehled() const;
    // Runs `akce` once the overview's rows have all arrived (at once when no query runs), holding
    // the window's busy token; until then the window takes no other action and drops the user's
    // input. A failed query drops the waiting actions.
    void poNacteniPrehledu(std::function<void(const vorna::ZaneprazdneniOkna&)> akce);
    void CheckBox1Click();
    void CheckBox2Click();
    // Record opening of the overview's current row.
    void DBGrid1DblClick();
    // Writes the pdf column of the record read by record opening into `soubor`.
    void zblobu(const QString& soubor);
    // The persons line for the overview's current row.
    void ukazosoby();

    // ---- e-mail documents (posta_okna.cpp)
    // Starts the batch of the protocol file at that full path (a retrieval run, the e-mail
    // documents window) and opens its first document.
    void zpracujfa(const QString& protokol);
    void Button8Click();          // "z e-mailu"
    void Button9Click();          // "další z emailu" / "hotovo"
    void Button14Click();         // "nezpracované"
    void zobrazitodmtnut1Click(); // "protokol přijatých PDF emailem"

    // ---- attaching a document to invoices (pripojeni_okna.cpp)
    // The context-menu entry "připojit k fakturám".
    void novpipojenPDFfaktury1Click();
    // The attach run over the overview's selected rows.
    void pripoj_pdf_kfakture();
    // ---- verification and approval (schvaleni_okna.cpp)
    void Button7Click();     // "ověřuje": the person panel
    void Button5Click();     // "uložit" of the person panel
    void Button6Click();     // "storno" of the person panel
    void Button15Click();    // "bez ověření"
    void Button13Click();    // "zařadit"
    void Button16Click();    // "odmítnout"
    void zruitzznam1Click(); // "označit záznam jako zrušený"
    // Before the overview's current row moves (every move: mouse, keys, reopening the overview):
    // in start mode N with a filing pending, asks whether to withdraw it; false keeps the row.
    bool ZQuery2BeforeScroll();

    // ---- one action at a time
    // The busy token of the window. Every action that lets window events run (record opening,
    // loading, saving, approval, mail, scanner) holds it while it runs; an empty token means
    // another action runs, and the caller returns without doing anything. While it is held, the
    // user's clicks and keys on this window are dropped.
    vorna::ZaneprazdneniOkna zaneprazdni() {
        return m_poNacteni.empty() ? m_zaneprazdneni.zaber() : vorna::ZaneprazdneniOkna();
    }
    bool zaneprazdneno() const { return m_zaneprazdneni.obsazeno() || !m_poNacteni.empty(); }

    // ---- what other parts of the program read
    const vorna::StavOkna& stav() const { return m_stav; }
    const vorna::StartParametry& start() const { return m_start; }
    vorna::Rozvrzeni rozvrzeni() const { return vorna::rozvrzeni(m_start.rezim, m_start.porcis); }
    bool samostatny() const { return m_start.rezim.isEmpty(); }
    // The overview's current row, -1 when the overview is empty.
    int aktualniRadek() const;
    void nastavAktualniRadek(int radek);
    // Whether the overview is in multi-selection.
    bool vicenasobnyVyber() const;
    void nastavVicenasobnyVyber(bool ano);
    // The rows selected in the overview, in order.
    QList<int> vybraneRadky() const;
    QString messId() const;

  signals:
    // A reopening of the overview has ended: all its rows are in and the actions waiting for them
    // have run, or the query failed (its message shown).
    void prehledNacten();

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    friend struct PristupKOknu;
    class FrontaOkna;
    class PostaOkna;

    // The document form written as values read from the opened record (Zdroj::Zaznam).
    vorna::Formular& formular();
    // The document's parts made and wired (nacitani_okna.cpp).
    void pripravDoklad();
    // What the Doklad signals, shown in the window: the clearing, a new PDF.
    void vycisteno();
    void ukazPdfDokladu();
    // The opened record, the PDF replacement mode and "uložit" as the overview and attaching set
    // them in the window, taken into the Doklad before loading or saving reads it.
    void prevezmiStav();

    // The scanner, kept from the first scan to the closing of the window: cancels a page being
    // acquired, closes the device and unloads the scanner library (sken_okna.cpp).
    void uvolniSkener();
    // The update installer has started: the window closes once no action holds it, so that an
    // action running meanwhile ends first (aktualizace_okna.cpp).
    void zavriPoAktualizaci();

    // construction (pripoj.cpp)
    void pripravPrvky();
    void pripravMenu();
    void pripravPrehled();
    void pripravBarvy();
    void propojUdalosti();
    void propojAkce();
    void schvalovaciPohled();
    // Whether a user's input event on this window is dropped because an action runs.
    bool zahoditVstup(QObject* o, QEvent* e) const;
    // Runs the leave handler of "IČ" or "Vystaveno" when the focus leaves one of them.
    void opousteniPole(QObject* o, QFocusEvent* e);

    // clearing (ovladani_okna.cpp)
    void vycistiPanely();
    void ukazFakturu();
    void ukazJinyDoklad();
    void obnovPismena();

    // overview and record opening (prehled_okna.cpp)
    // A filter box: ticked, its condition; unticked, the other box unticked and the unfinished records.
    void prepniFiltr(QCheckBox* box, QCheckBox* druhy, const vorna::PodminkaPrehledu& podminka);
    void otevriZaznam(const vorna::ZaneprazdneniOkna& drzeno);
    // Record opening of the current row once the record view has its row (or at once elsewhere).
    void otevriRadek(const vorna::ZaneprazdneniOkna& drzeno, bool zaznamovyPohled);
    // The next rows of the overview query, its end, its failure.
    void prehledRadky(const vorna::RadkyPrehledu& davka);
    void prehledSelhal(const QString& zprava);
    // Runs the actions waiting for the overview once the window is free, then signals the end.
    void dokonciNacteni();
    void zobrazeniZaznamu();
    void prazdneZobrazeni();
    void pripravOtevreni(const vorna::DbRadek& r);
    void vyplnZaznam(const vorna::ZaznamZasobniku& z, bool zaznamovyPohled);
    void ukazPdfZaznamu(const vorna::ZaznamZasobniku& z);
    void ovladaniZaznamu(const vorna::DbRadek& r, bool zaznamovyPohled);
    void zamkniPole(bool zamknout);
    QString radekText(const QString& sloupec) const; // a column of the overview's current row

    // e-mail documents (posta_okna.cpp)
    void propojFrontu();
    // The e-mail documents window, made when first asked for.
    Tseznam& seznamEmailu();

    // verification and approval (schvaleni_okna.cpp)
    void pripravStrazRadku();
    void propojSchvaleni();
    // Leaving the current row has to be asked now (start mode N, filing pending).
    bool hlidaRadek() const;
    qint64 otevrenyPorsken() const;
    // The opened record as it was read, for the checks of the workflow actions.
    vorna::OtevrenyZaznam otevreny() const;
    // Runs a workflow action; when the record has changed elsewhere meanwhile, the overview is
    // refreshed and the refusal shown.
    void akceZaznamu(const vorna::ZaneprazdneniOkna& z, const std::function<void()>& akce);
    // The approval run of start mode N (registered at the show step).
    void zapisBehZarazeni();
    // After filing or rejection: the overview reopened, the window cleared, its current row opened.
    void dalsiZaznam(const vorna::ZaneprazdneniOkna& z);

    // colours (vzhled_okna.cpp)
    void barvyStylu(int index);
    // A title strip in that colour, its caption in a colour that stays readable on it.
    void barvaTitulku(JvCaptionPanel* p, const QColor& pruh);
    void barvaMemo(QWidget* memo, QPalette::ColorRole role);
    void barvaPorcis();

    std::unique_ptr<Ui::TForm1> ui;
    QStringList m_argumenty;
    vorna::StartParametry m_start;
    vorna::StavOkna m_stav;
    std::unique_ptr<vorna::DbSpojeni> m_db;
    // The document being worked on, its flow and its form (children of the window, made in this
    // order right after the layout). The Doklad is to come from the application object.
    vorna::Doklad* m_doklad = nullptr;
    vorna::TokDokladu* m_tok = nullptr;
    vorna::FormularDokladu* m_formularDokladu = nullptr;
    std::unique_ptr<vorna::Formular> m_formular;
    std::unique_ptr<FrontaOkna> m_fronta;
    std::unique_ptr<PostaOkna> m_posta;
    vorna::DavkaEmailu m_davka; // the e-mail batch (fronta_emailu, pozice_fronty)
    Tseznam* m_seznam = nullptr; // a child window
    std::unique_ptr<vorna::Prohlizec> m_prohlizec;
    vorna::PrehledModel* m_model = nullptr;
    vorna::NacitaniPrehledu* m_nacitaniPrehledu = nullptr; // the overview query in the background
    std::vector<std::function<void(const vorna::ZaneprazdneniOkna&)>> m_poNacteni;
    bool m_dokonceniCeka = false; // dokonciNacteni waits for the window to be free
    bool m_prizpusobuje = false;  // the viewer is being fitted to its panel
    bool m_startPoNacteni = false; // FormShow's last steps wait for the overview's end
    vorna::PodminkaPrehledu m_podminka;
    vorna::DbRadek m_zaznam;
    vorna::Zaneprazdneni m_zaneprazdneni;
    QMenu* m_popup1 = nullptr;
    QMenu* m_popup2 = nullptr;
    QAction* m_oddelovac1 = nullptr;
    QTimer* m_timer1 = nullptr;
    std::unique_ptr<vorna::SkenovaniDokladu> m_sken;   // created at the first scan
    vorna::KontrolaAktualizace* m_aktualizace = nullptr; // created by Timer1Timer
    bool m_zniceno = false;
    std::unique_ptr<vorna::BehZarazeni> m_beh; // approval run of start mode N

    // attaching and scanning as flows (pripojeni_okna.cpp, sken_okna.cpp)
    // The window's Doklad for the flows, with what the window keeps of the opened record taken in
    // (prevezmiStav) before each of their actions.
    vorna::Doklad& dokladToku();
    vorna::PripojeniDokladu& pripojeni();
    // The ids of the overview's selected rows, in order.
    QList<quint32> vybraneFaktury() const;
    void pripojeniAkce(void (vorna::PripojeniDokladu::*akce)(const QList<quint32>&));
    std::unique_ptr<vorna::PripojeniDokladu> m_pripojeni;
    const vorna::ZaneprazdneniOkna* m_drzenoPripojeni = nullptr; // the token of the running attach action
    vorna::SkenovaniDokladu& skenovani();
    void hledaniSkeneru(bool bezi);
    std::unique_ptr<vorna::ZaneprazdneniOkna> m_drzenoSkenem; // held from "ze skenu" to the end of the scan
    QString m_stavPredHledanim; // the status line before the scanner search
    bool m_uvolnitSken = false; // the window closed while a scan ran
};
