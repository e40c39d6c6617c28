#pragma once
// The main window "Vorna - zásobník PDF" (TForm1): the designer layout of pripoj.ui, the
// window-state values and the handlers that keep the controls in their states. The handlers are
// split by feature: pripoj.cpp (construction, start-up, shutdown, events), ovladani_okna.cpp
// (clearing, document type, panel toggles), prehled_okna.cpp (the overview part, gui/prehled, and
// what record opening sets on the window), vzhled_okna.cpp (style switch and colours),
// nacitani_okna.cpp (the document being worked on: loading, its signals shown in the window; the
// form itself is gui/formular), schvaleni_okna.cpp (the approval panel, gui/schvaleni),
// sken_okna.cpp (intake from the scanner), aktualizace_okna.cpp (the update check). The rules
// behind them live in core/ and vzhled.h.
#include "core/common/nastaveni.h"
#include "core/database/db.h"
#include "core/common/formular.h"
#include "core/common/zaneprazdneni.h"
#include "core/register/prehled.h"
#include "core/register/stav_okna.h"
#include "core/mail/davka.h"
#include "core/recognition/dataqr.h"
#include "gui/prehled/prehled_zaznamu.h"
#include "gui/schvaleni/schvalovaci_panel.h"
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QAbstractButton;
class QKeySequence;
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
class PanelDavky;
struct OkoliFormulare;
struct OkoliPaneluDavky;
class TokEmailu;
class KontrolaAktualizace;
struct OtevrenyZaznam;
class Doklad;
class FormularDokladu;
class TokDokladu;
class TokSchvaleni;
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

// The application object the window works with (app/aplikace/aplikace.h).
namespace vorna {
class Aplikace;
}

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // The window over the application object of the run (its start parameters, settings,
    // connection and services), which outlives it.
    explicit TForm1(vorna::Aplikace& aplikace, QWidget* parent = nullptr);
    // The window that owns its application object (one window per application: the tests).
    explicit TForm1(std::unique_ptr<vorna::Aplikace> aplikace, QWidget* parent = nullptr);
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
    const vorna::Doklad& doklad() const { return *m_doklad; }
    vorna::TokDokladu& tokDokladu();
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
    // "ze složky" still recognises its document in the background.
    bool nacitaDoklad() const;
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
        return !m_prehled->ceka() ? m_zaneprazdneni.zaber() : vorna::ZaneprazdneniOkna();
    }
    bool zaneprazdneno() const { return m_zaneprazdneni.obsazeno() || m_prehled->ceka(); }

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
    // The overview part, for the parts that follow its signals.
    vorna::PrehledZaznamu& prehledZaznamu() { return *m_prehled; }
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

    // The document's parts made and wired (nacitani_okna.cpp).
    void pripravDoklad();
    // What the Doklad signals, shown in the window: the clearing, a new PDF.
    void vycisteno();
    void ukazPdfDokladu();

    // The scanner, kept from the first scan to the closing of the window: cancels a page being
    // acquired, closes the device and unloads the scanner library (sken_okna.cpp).
    void uvolniSkener();
    // The update installer has started: the window closes once no action holds it, so that an
    // action running meanwhile ends first (aktualizace_okna.cpp).
    void zavriPoAktualizaci();
    // Whether work would be lost by ending now: a document loaded, a record open, an e-mail batch
    // open or an approval run of this window.
    bool rozpracovano() const;
    // The download of a new build, in the status line.
    void prubehAktualizace(qint64 stazeno, qint64 celkem);
    QString m_stavPredAktualizaci; // the status line before the download, null when not downloading

    // construction (pripoj.cpp)
    void vytvor();
    void odpojOdAplikace();
    void pripravPrvky();
    void pripravMenu();
    void pripravPrehled();
    void pripravBarvy();
    void propojUdalosti();
    void propojAkce();
    void schvalovaciPohled();
    // Whether a user's input event on this window is dropped because an action runs.
    bool zahoditVstup(QObject* o, QEvent* e) const;
    // The Tab order, the overview's keys and the buttons' function keys (klavesnice_okna.cpp).
    void pripravKlavesnici();
    void klavesa(QAbstractButton* b, const QKeySequence& k, const QString& text = QString());
    // Enter on the overview opens its current row as a double-click does; true when it was that.
    bool enterVPrehledu(QObject* o, QEvent* e);
    // Enter moves on like Tab (not in multi-line texts and on buttons); true when it did.
    bool enterJakoTab(QObject* o, QEvent* e);
    // Runs the leave handler of "IČ" or "Vystaveno" when the focus leaves one of them.
    void opousteniPole(QObject* o, QFocusEvent* e);

    // clearing (ovladani_okna.cpp)
    void vycistiPanely();
    void ukazFakturu();
    void ukazJinyDoklad();
    void obnovPismena();

    // overview and record opening (prehled_okna.cpp): the part's controls and what its signals set
    vorna::OvladaniPrehledu ovladaniPrehledu() const;
    void propojPrehled();
    // A reopening of the overview has ended: the start's last steps, then prehledNacten.
    void prehledSkoncil(bool uspech);
    void otevriZaznam(const vorna::ZaneprazdneniOkna& drzeno);
    void zobrazeniZaznamu();
    // Record opening starts: the window cleared and set up for a record (`zruseny`: read-only).
    void pripravOtevreni(bool zruseny);
    void ukazPdfZaznamu(const QString& pdf);
    void ovladaniZaznamu(const vorna::OvladaniZaznamu& o);
    void zamkniPole(bool zamknout);

    // e-mail documents (posta_okna.cpp)
    void propojFrontu();
    void propojSledovani();
    // The window's controls of the document that the form drives.
    vorna::OkoliFormulare okoliFormulare() const;
    // The window's controls that the batch panel switches.
    vorna::OkoliPaneluDavky okoliPaneluDavky();

    // verification and approval (schvaleni_okna.cpp)
    void pripravSchvaleni();
    void propojSchvaleni();
    vorna::TokSchvaleni& tokSchvaleni();
    // The cancel entry: once the reopened overview is in, its current row is the record `porsken`,
    // else the row `radek` (or the last).
    void naMisto(int radek, qint64 porsken);
    // Runs `akce` once, when the overview's next reopening has all its rows.
    void poNovemPrehledu(std::function<void()> akce);
    // The approval run of start mode N (registered at the show step).
    void zapisBehZarazeni();

    // colours (vzhled_okna.cpp)
    void barvyStylu(int index);
    // A title strip in that colour, its caption in a colour that stays readable on it.
    void barvaTitulku(JvCaptionPanel* p, const QColor& pruh);
    void barvaMemo(QWidget* memo, QPalette::ColorRole role);
    void barvaPorcis();

    // The application object the window works with, and what of it the window reads.
    std::unique_ptr<vorna::Aplikace> m_vlastniAplikace; // set when the window owns it
    vorna::Aplikace& m_aplikace;
    const QStringList& m_argumenty;
    const vorna::StartParametry& m_start;
    vorna::DbSpojeni* m_db; // the application's connection
    std::unique_ptr<Ui::TForm1> ui;
    vorna::StavOkna m_stav;
    // The document being worked on (the application's), its flow and its form (children of the
    // window, made in this order right after the layout).
    vorna::Doklad* m_doklad = nullptr;
    vorna::FormularDokladu* m_formularDokladu = nullptr;
    std::unique_ptr<vorna::Prohlizec> m_prohlizec;
    vorna::PrehledModel* m_model = nullptr; // the overview's rows (owned by m_prehled)
    bool m_prizpusobuje = false;  // the viewer is being fitted to its panel
    bool m_startPoNacteni = false; // FormShow's last steps wait for the overview's end
    vorna::Zaneprazdneni m_zaneprazdneni;
    QMenu* m_popup2 = nullptr;
    QTimer* m_timer1 = nullptr;
    bool m_zniceno = false;
    // The feature parts: the overview and the approval panel (whose flow answers the overview's guard).
    std::unique_ptr<vorna::PrehledZaznamu> m_prehled;
    vorna::SchvalovaciPanel* m_schvaleni = nullptr; // a child widget in the form

    // attaching and scanning as flows (pripojeni_okna.cpp, sken_okna.cpp)
    vorna::PripojeniDokladu& pripojeni();
    void propojPripojeni();
    // The ids of the overview's selected rows, in order.
    QList<quint32> vybraneFaktury() const;
    void pripojeniAkce(void (vorna::PripojeniDokladu::*akce)(const QList<quint32>&));
    const vorna::ZaneprazdneniOkna* m_drzenoPripojeni = nullptr; // the token of the running attach action
    vorna::SkenovaniDokladu& skenovani();
    void hledaniSkeneru(bool bezi);
    void propojSkenovani();
    std::unique_ptr<vorna::ZaneprazdneniOkna> m_drzenoSkenem; // held from "ze skenu" to the end of the scan
    std::unique_ptr<vorna::ZaneprazdneniOkna> m_drzenoNacitanim; // held while "ze složky" recognises in the background
    void nacitaniBezi(bool bezi);
    bool m_vykresleno = false; // the window has been painted once (the start's deferred steps run)
    QString m_stavPredHledanim; // the status line before the scanner search
    // The e-mail batch (posta_okna.cpp), the application's.
    vorna::TokEmailu& tokEmailu();
    std::unique_ptr<vorna::PanelDavky> m_panelDavky;
    vorna::ZaneprazdneniOkna m_zaneprazdneniPrijmu; // held while a retrieval run and its batch start
};
