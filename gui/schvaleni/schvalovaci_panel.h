#pragma once
// Verification and approval of the opened record: the person panel "Osoby k ověření faktury"
// ("ověřuje", its "uložit" and "storno"), "bez ověření", "zařadit", "odmítnout", the overview's
// cancel entry, the question before the overview's current row moves while a filing is pending,
// and the approval run of start mode N. The work is done by core/register/schvaleni.h and uklid.h.
//
// The actions work on the opened record (its porsken and id as record opening read them): the
// overview's current row may have moved since the record was opened, while the form, the persons
// line and the working PDF still belong to the opened record.
#include "core/common/nastaveni.h"
#include "core/common/zaneprazdneni.h"
#include "core/database/db.h"
#include "core/register/stav_okna.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;
class JvCaptionPanel;

namespace vorna {

class BehZarazeni;
class PrehledZaznamu;
struct OtevrenyZaznam;

// The controls of the main window the approval panel works on (designer names in the comments).
struct OvladaniSchvaleni {
    QPushButton* overuje = nullptr;      // Button7 "ověřuje"
    QPushButton* ulozitOsoby = nullptr;  // Button5 "uložit" of the person panel
    QPushButton* storno = nullptr;       // Button6 "storno" of the person panel
    QPushButton* bezOvereni = nullptr;   // Button15 "bez ověření"
    QPushButton* zaradit = nullptr;      // Button13 "zařadit"
    QPushButton* odmitnout = nullptr;    // Button16 "odmítnout"
    QAction* zrusit = nullptr;           // zruitzznam1 "označit záznam jako zrušený"
    QListWidget* seznamOsob = nullptr;   // CheckListBox1
    JvCaptionPanel* panelOsob = nullptr; // JvCaptionPanel1 "Osoby k ověření faktury"
    QWidget* levaPolovina = nullptr;     // Panel3, disabled while the person panel is shown
    QComboBox* rada = nullptr;           // Edit10 "Řada"
    QLabel* osoby = nullptr;             // Label15, the persons line
};

class SchvalovaciPanel : public QObject {
    Q_OBJECT

  public:
    // `db`, `stav`, `start` and `prehled` belong to the window and outlive the panel; `zaneprazdni`
    // takes the window's busy token (an empty token: another action runs).
    SchvalovaciPanel(const OvladaniSchvaleni& ovladani, DbSpojeni& db, StavOkna& stav,
                     const StartParametry& start, PrehledZaznamu& prehled,
                     std::function<ZaneprazdneniOkna()> zaneprazdni, QObject* parent = nullptr);
    ~SchvalovaciPanel() override;

    // ---- the person panel
    void ukazOsoby();  // "ověřuje" (Button7Click)
    void ulozOsoby();  // "uložit" (Button5Click)
    void skryjOsoby(); // "storno" (Button6Click)
    // ---- approval, filing, rejection, cancelling
    void bezOvereni(); // Button15Click
    void zarad();      // Button13Click
    void odmitni();    // Button16Click
    void zrusZaznam(); // zruitzznam1Click

    // Leaving the current row has to be asked now (start mode N, filing pending).
    bool hlidaRadek() const;
    // Before the overview's current row moves (ZQuery2BeforeScroll): asks whether to withdraw a
    // pending filing; false keeps the row.
    bool smiOpustitRadek();

    // The four workflow buttons as record opening decided them.
    void povol(const OvladaniZaznamu& o);
    // Start modes W and K: the four buttons disabled, nothing pending.
    void zakazAkce();

    // The approval run of start mode N: registered at the show step, ended with the window.
    void zapisBeh();
    void ukonciBeh();
    // The id of the approval run of this window, empty when none is recorded.
    QString idBehu() const;

  private:
    // Runs `akce` once, when the overview's next reopening has all its rows.
    void poNovemPrehledu(std::function<void()> akce);

  public:

  signals:
    // The workflow is done with the opened record (filed, rejected, cancelled or refused because
    // it changed elsewhere): the window clears itself.
    void zaznamUzavren();
    // Leaving the record withdrew its approval without verification and with it the note "bez
    // ověření": the window empties the note it shows.
    void poznamkaStazena();

  private:
    qint64 otevrenyPorsken() const;
    // The opened record as it was read, for the checks of the workflow actions.
    OtevrenyZaznam otevreny() const;
    // Runs a workflow action; when the record has changed elsewhere meanwhile, the overview is
    // refreshed and the refusal shown.
    void akceZaznamu(const std::function<void()>& akce);
    // After filing or rejection: the overview reopened, the window cleared, its current row opened.
    void dalsiZaznam();

    OvladaniSchvaleni m_ui;
    DbSpojeni& m_db;
    StavOkna& m_stav;
    const StartParametry& m_start;
    PrehledZaznamu& m_prehled;
    std::function<ZaneprazdneniOkna()> m_zaneprazdni;
    std::unique_ptr<BehZarazeni> m_beh;
};

} // namespace vorna
