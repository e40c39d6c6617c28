#pragma once
// The e-mail documents window "Vorna - zasobník PDF" (Tseznam): the documents of the e-mail queue
// with their counters, sorted by a click on a column title, the preview of a stored PDF, and the
// preparation of waiting documents as a batch for the main window. The logic lives in
// core/mail/seznam.h; this window is its shell.
#include "core/database/db.h"
#include "core/mail/seznam.h"
#include "gui/seznam_email/seznam_model.h"
#include <QColor>
#include <QDialog>
#include <memory>

class QMenu;
class QTableView;

namespace Ui {
class Tseznam;
}

class Tseznam : public QDialog {
    Q_OBJECT

  public:
    // `db`: the main window's connection; `zarchivu`: the main window's value that a prepared batch
    // sets.
    Tseznam(vorna::DbSpojeni& db, bool& zarchivu, QWidget* parent = nullptr);
    ~Tseznam() override;

    // The waiting-only view; the caller sets it before showing the window and clears it after.
    bool jennezpracovane = false;
    // The caption colour of the main window's JvCaptionPanel1 (the current look).
    void nastavBarvu(const QColor& barva) { m_barva = barva; }

    void FormCreate();
    void FormShow();
    void Button6Click(); // "zpět"
    void DBGrid1TitleClick(int sloupec);
    void DBGrid1DblClick();
    void y1Click();
    void zaaditvechnynezpracovan1Click();
    void zobrazitPDFdokladu1Click();
    // Escape and the close box do nothing while a batch is prepared.
    void reject() override;

    // What the window shows (tests and the main window read it).
    const vorna::DbVysledek& seznam() const { return m_model->vysledek(); }
    const vorna::RazeniSeznamu& razeni() const { return m_razeni; }
    int aktualniRadek() const;
    void nastavAktualniRadek(int radek);
    QTableView* mrizka() const;
    // A batch is being prepared in the background.
    bool pripravuje() const { return m_pripravuje; }

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Enter on the list queues the current document, as a double-click does.
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void pripravPrvky();
    void propoj();
    // "stav" at least as wide as its longest state; the free room on the right to "odesilatel"
    // and "předmět".
    void dorovnejSloupce();
    void otevriSeznam();
    void vratNaRadek(qint64 id);
    void pripravDavku(bool vsechny);
    // The background preparation has ended: the batch is announced and the window closed, or its
    // error shown.
    void dokonciPripravu();
    void ulozRozlozeni();
    // The remembered column layout (seznam.ini); false when there is none.
    bool obnovRozlozeni();
    // First use: every column as wide as its title and contents, the window wide enough for them.
    void sloupcePodleObsahu();
    void sirkaPodleSloupcu();
    void ulozPolohu();
    void barvyPanelu();

    vorna::DbSpojeni& m_db;
    bool& m_zarchivu;
    vorna::SeznamModel* m_model = nullptr;
    vorna::RazeniSeznamu m_razeni;
    QColor m_barva;
    std::unique_ptr<Ui::Tseznam> ui;
    QMenu* m_popup1 = nullptr;
    bool m_pripravuje = false;
    vorna::PripravaNaPozadi* m_priprava = nullptr;
    qint64 m_idPredPripravou = -1; // the current row when the preparation started
};
