#pragma once
// The overview "přehled záznamů" of the main window: the grid over its model, the query running in
// the background and the actions waiting for its rows, the two filter boxes, the guard of the
// current row, record opening (the record's values into the form, its PDF out of the database) and
// the preparation of the context menu. It works on the window's controls handed to it at
// construction; what the window sets on its other controls it learns from the signals.
#include "core/common/formular.h"
#include "core/common/nastaveni.h"
#include "core/common/zaneprazdneni.h"
#include "core/database/db.h"
#include "core/register/prehled.h"
#include "core/register/stav_okna.h"
#include "core/register/zaznam.h"
#include "flows/otevreni/otevreni_zaznamu.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;
class JvCaptionPanel;
class JvSectorRing;

namespace vorna {

class PrehledModel;

// The controls of the main window the overview works on (designer names in the comments).
struct OvladaniPrehledu {
    QTableView* grid = nullptr;          // DBGrid1
    QCheckBox* zrusene = nullptr;        // CheckBox1 "zrušena, odmítnuta"
    QCheckBox* poznamky = nullptr;       // CheckBox2 "obsahuje poznámky"
    QLabel* osoby = nullptr;             // Label15, the persons line
    QAction* zobrazit = nullptr;         // zobrazitzznam1
    QAction* zrusit = nullptr;           // zruitzznam1
    QAction* pripojit = nullptr;         // novpipojenPDFfaktury1
    QCheckBox* jinyDoklad = nullptr;     // CheckBox4 "jiný doklad k faktuře"
    std::function<bool()> davkaOtevrena; // a batch is worked through (no record opens then)
    // Record opening: the busy panel and what the record fills besides the form's fields.
    JvCaptionPanel* busy = nullptr;           // JvCaptionPanel10
    JvSectorRing* ukazatel = nullptr;         // JvSpecialProgress2
    QLineEdit* porcis = nullptr;              // Edit11
    QPlainTextEdit* schvaleni = nullptr;      // Memo1
    JvCaptionPanel* panelSchvaleni = nullptr; // JvCaptionPanel6 "schválení"
    QPlainTextEdit* textEmailu = nullptr;     // Memo2
    QPushButton* tlacitkoEmailu = nullptr;    // Button10 "text z emailu"
    QPlainTextEdit* poznamka = nullptr;       // Memo3
    JvCaptionPanel* panelPoznamky = nullptr;  // JvCaptionPanel9
};

class PrehledZaznamu : public QObject {
    Q_OBJECT

  public:
    // `db`, `stav`, `start`, `zaneprazdneni` and `formular` belong to the window and outlive the
    // overview. `obsazeno`: the window cannot take a waiting action now (an action or the fitting
    // of the viewer runs). `sParametry`: the program was started with command-line parameters.
    PrehledZaznamu(const OvladaniPrehledu& ovladani, DbSpojeni& db, StavOkna& stav,
                   const StartParametry& start, OtevreniZaznamu& otevreni, Zaneprazdneni& zaneprazdneni,
                   std::function<bool()> obsazeno, bool sParametry, QObject* parent = nullptr);
    ~PrehledZaznamu() override;

    // The guard of the current row: `hlida` whether leaving the row has to be asked now,
    // `smiOdejit` asks (true lets the move proceed). Without it every move proceeds.
    void nastavStraz(std::function<bool()> hlida, std::function<bool()> smiOdejit);

    // ---- the query
    PrehledModel& model() { return *m_model; }
    const PrehledModel& model() const { return *m_model; }
    void nastavPodminku(const PodminkaPrehledu& podminka) { m_podminka = podminka; }
    // Reopens the query with the current condition (after asking the guard); the rows follow in
    // batches, a newer reopening supersedes a running one; the end is signalled by nacteno.
    void otevri();
    // The rows are still arriving, or an action waits for them.
    bool nacita() const;
    // An action waits for the rows (the window takes no other action meanwhile).
    bool ceka() const { return !m_poNacteni.empty(); }
    // Runs `akce` once all rows are in (at once when no query runs), holding the window's busy
    // token. A failed query drops the waiting actions.
    void poNacteni(std::function<void(const ZaneprazdneniOkna&)> akce);
    // Once the rows are in, opens the current row unless the overview is empty (the first record of
    // a start mode, the next record after filing or rejection).
    void otevriPoNacteni();
    // Ends the query and drops what waits for it: nothing of it arrives any more.
    void zastav();

    // ---- filters (CheckBox1Click, CheckBox2Click)
    void prepniZrusene();
    void prepniPoznamky();

    // ---- rows
    int aktualniRadek() const;
    void nastavAktualniRadek(int radek);
    bool vicenasobnyVyber() const;
    void nastavVicenasobnyVyber(bool ano);
    QList<int> vybraneRadky() const;

    // ---- record opening (DBGrid1DblClick)
    // Opens the current row; in the record view the record's query runs first. `drzeno` is the
    // busy token of the caller.
    void otevriZaznam(const ZaneprazdneniOkna& drzeno);
    // The whole row of the record opened last (empty before).
    const DbRadek& zaznam() const { return m_otevreni.zaznam(); }
    // porsken of the record the document belongs to (Doklad::zaznam); empty when none.
    const QString& otevrenyZaznam() const;
    // Writes the pdf column of the opened record into `soubor`.
    void zblobu(const QString& soubor) const;
    // The persons line for the current row (ukazosoby).
    void ukazOsoby();

    // ---- context menu (PopupMenu1Popup): prepares its entries, returns whether it may open.
    bool pripravMenu();
    QMenu* menu() const { return m_menu; }

  signals:
    // A reopening has ended: all rows are in and the waiting actions have run (`uspech`), or the
    // query failed (its message shown, the waiting actions dropped).
    void nacteno(bool uspech);
    // The current row has moved (-1: none).
    void radekZmenen(int radek);
    // Record opening starts on a row: the window clears itself and sets the form up for a record
    // (`zruseny`: the row is a cancelled record, shown read-only).
    void otevira(bool zruseny);
    // The record view's layout is to be taken (before its record is read).
    void zaznamovyPohled();
    // The opened record's PDF has been written to `pdf`: the window shows it.
    void pdfZaznamu(const QString& pdf);
    // Record opening has ended with the record opened; the window applies the control states.
    void zaznamOtevren(const vorna::OvladaniZaznamu& ovladani);

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // The current row typed; empty when the overview has none.
    std::optional<ZaznamZasobniku> aktualni() const;
    void pripravGrid();
    void prizpusobSloupce();
    void pripravKontextoveMenu();
    void prepniFiltr(QCheckBox* box, QCheckBox* druhy, const PodminkaPrehledu& podminka);
    bool smiOdejit() const { return !m_straz->hlida || !m_straz->hlida() || m_straz->smiOdejit(); }
    void prehledRadky(const RadkyPrehledu& davka);
    void prehledSelhal(const QString& zprava);
    void dokonciNacteni();
    void otevriRadek(bool zaznamovyPohled);
    void ukazBusy(bool ano);
    // The one place where the opened record's values reach the form and its panels.
    void vyplnZaznam(const ZaznamZasobniku& z, bool zaznamovyPohled);
    void prazdneZobrazeni();

    OvladaniPrehledu m_ui;
    DbSpojeni& m_db;
    StavOkna& m_stav;
    const StartParametry& m_start;
    OtevreniZaznamu& m_otevreni;
    Zaneprazdneni& m_zaneprazdneni;
    std::function<bool()> m_obsazeno;
    bool m_sParametry;
    struct Straz {
        std::function<bool()> hlida, smiOdejit;
    };
    std::shared_ptr<Straz> m_straz = std::make_shared<Straz>();
    PrehledModel* m_model = nullptr;
    NacitaniPrehledu* m_nacitani = nullptr;
    std::vector<std::function<void(const ZaneprazdneniOkna&)>> m_poNacteni;
    bool m_dokonceniCeka = false; // dokonciNacteni waits for the window to be free
    PodminkaPrehledu m_podminka;
    QMenu* m_menu = nullptr;
    QAction* m_oddelovac = nullptr;
};

} // namespace vorna
