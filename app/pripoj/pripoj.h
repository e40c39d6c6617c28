#pragma once
// The main window "Vorna - zásobník PDF" (TForm1): the designer layout of pripoj.ui, the
// window-state values and the handlers that keep the controls in their states. The rules
// behind the handlers live in vzhled.h and inbox/.
#include "app/start.h"
#include "inbox/stav_okna.h"
#include "common/db.h"
#include "common/formular.h"
#include "inbox/prehled.h"
#include "recognition/dataqr.h"
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <memory>

class QMenu;
class QAction;
class QTimer;
class QFocusEvent;

namespace Ui {
class TForm1;
}

namespace vorna {
class OknoNacitani;
class PrehledModel;
class Prohlizec;
} // namespace vorna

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

    // ---- loading a document and completing its form (nacitani_okna.cpp)
    void Button1Click();    // "ze složky"
    void tlfokClick();      // the phone QR icon
    void Edit3Exit();       // the focus leaves "IČ"
    void JvDateEdit1Exit(); // the focus leaves "Vystaveno"
    // The window as the loading pipeline (NacistPDF) sees it.
    vorna::OknoNacitani& nacitani();
    // The supplier lookup in `vorna_hla` over the window's connection.
    vorna::HledaniDodavatele hledaniDodavatele();

    // ---- overview and records
    // Reopens the overview query with the current condition.
    void otevriPrehled();
    void CheckBox1Click();
    void CheckBox2Click();
    // Record opening of the overview's current row.
    void DBGrid1DblClick();
    // Writes the pdf column of the record read by record opening into `soubor`.
    void zblobu(const QString& soubor);
    // The persons line for the overview's current row.
    void ukazosoby();

    // ---- what other parts of the program read and write
    vorna::StavOkna& stav() { return m_stav; }
    const vorna::StavOkna& stav() const { return m_stav; }
    const vorna::StartParametry& start() const { return m_start; }
    vorna::Rozvrzeni rozvrzeni() const { return vorna::rozvrzeni(m_start.rezim, m_start.porcis); }
    bool samostatny() const { return m_start.rezim.isEmpty(); }
    vorna::DbSpojeni& db() { return *m_db; }
    vorna::DataQr& dataqr() { return m_dataqr; }
    vorna::Formular& formular();
    vorna::Prohlizec& prohlizec() { return *m_prohlizec; }
    vorna::PrehledModel& prehled() { return *m_model; }
    // The overview's current row, -1 when the overview is empty.
    int aktualniRadek() const;
    void nastavAktualniRadek(int radek);
    // Whether the overview is in multi-selection.
    bool vicenasobnyVyber() const;
    void nastavVicenasobnyVyber(bool ano);
    // The rows selected in the overview, in order.
    QList<int> vybraneRadky() const;
    // The record read by the last record opening.
    const vorna::DbRadek& zaznam() const { return m_zaznam; }
    QString messId() const;
    void setMessId(const QString& id);
    QMenu* popupMenu1() const { return m_popup1; }
    QMenu* popupMenu2() const { return m_popup2; }

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void pripravPrvky();
    void propojUdalosti();
    void schvalovaciPohled();
    void zobrazeniZaznamu();
    void zamkniPole(bool zamknout);
    void barvaMemo(QWidget* memo, QPalette::ColorRole role);
    void barvaPorcis();
    void obnovPismena();
    QString radekText(const QString& sloupec) const; // a column of the overview's current row
    // Runs the leave handler of "IČ" or "Vystaveno" when the focus leaves one of them.
    void opousteniPole(QObject* o, QFocusEvent* e);
    class FormularOkna;
    class NacitaniOkna;

    std::unique_ptr<Ui::TForm1> ui;
    QStringList m_argumenty;
    vorna::StartParametry m_start;
    vorna::StavOkna m_stav;
    vorna::DataQr m_dataqr;
    std::unique_ptr<vorna::DbSpojeni> m_db;
    std::unique_ptr<FormularOkna> m_formular;
    std::unique_ptr<NacitaniOkna> m_nacitani;
    std::unique_ptr<vorna::Prohlizec> m_prohlizec;
    vorna::PrehledModel* m_model = nullptr;
    vorna::PodminkaPrehledu m_podminka;
    vorna::DbRadek m_zaznam;
    QMenu* m_popup1 = nullptr;
    QMenu* m_popup2 = nullptr;
    QAction* m_oddelovac1 = nullptr;
    QTimer* m_timer1 = nullptr;
    bool m_zniceno = false;
    bool m_otevira = false; // record opening is running
    bool m_nacita = false;  // a document is being loaded
};
