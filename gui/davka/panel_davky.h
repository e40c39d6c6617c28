#pragma once
// The e-mail batch panel "Zpracování dokladu" (its layout: panel_davky.ui): the position in the
// batch, the document's name and "další z emailu" / "hotovo". Beside it, it drives the window's
// parts of a batch and a retrieval run that the window lends it (OkoliPaneluDavky): the intake
// buttons, the busy panel with its "zrušit" and the progress bar, and it opens the e-mail
// documents window for "nezpracované" and "protokol přijatých PDF emailem". Everything follows the
// signals of the flow TokEmailu; "další z emailu" is the window's to connect (tlacitkoDalsi).
#include "gui/prvky/jvcaptionpanel.h"
#include <QColor>
#include <QString>
#include <functional>
#include <memory>

class JvSectorRing;
class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class Tseznam;

namespace Ui {
class PanelDavky;
}

namespace vorna {

class DbSpojeni;
class TokEmailu;

// The window's controls that a batch and a retrieval run switch.
struct OkoliPaneluDavky {
    QWidget* okno = nullptr;        // the busy panel is centred on it; it parents the e-mail documents window
    QPushButton* zEmailu = nullptr; // "z e-mailu", "ze složky", "ze skenu", "vyčistit"
    QPushButton* zeSlozky = nullptr;
    QPushButton* zeSkenu = nullptr;
    QPushButton* vycistit = nullptr;
    QWidget* typDokladu = nullptr;  // the box of the document type, enabled when a batch opens
    JvCaptionPanel* busy = nullptr; // the busy panel of a retrieval run
    QBoxLayout* rozvrzeniBusy = nullptr;
    JvSectorRing* ukazatel = nullptr; // its busy ring
    QProgressBar* prubeh = nullptr;   // the run's progress bar in the status line
    // The colours of the current look: the title strips of the busy panel and of the e-mail
    // documents window, and the progress bar's.
    std::function<QColor()> barvaBusy;
    std::function<QColor()> barvaPrubehu;
    // Gives a title strip a colour (the current look).
    std::function<void(JvCaptionPanel*, const QColor&)> barvaTitulku;
};

// No Q_OBJECT: to the window's layout and its tests it is the caption panel JvCaptionPanel7.
class PanelDavky : public JvCaptionPanel {
  public:
    // `zarchivu`: the value the e-mail documents window sets when it has prepared a batch. The
    // panel starts hidden; a batch shows it.
    PanelDavky(TokEmailu& tok, DbSpojeni& db, bool& zarchivu, OkoliPaneluDavky okoli,
               QWidget* parent = nullptr);
    ~PanelDavky() override;

    // "další z emailu" / "hotovo".
    QPushButton* tlacitkoDalsi() const;
    // The position in the batch ("2 / 3").
    QLabel* pozice() const;
    // Shows the e-mail documents window modally; true when it prepared a batch (the value is
    // cleared again).
    bool ukazSeznam(bool jennezpracovane);
    // The e-mail documents window, made when first asked for.
    Tseznam& seznam();

  private:
    void pripravZruseni();
    void propoj();
    void ukazPozici(const QString& pozice, const QString& doklad);
    void zacatek();
    void konec();
    void zacniPrijem();
    void ukazPrubeh();
    void skonciPrijem();
    void cekani(int s);

    std::unique_ptr<Ui::PanelDavky> ui;
    TokEmailu& m_tok;
    DbSpojeni& m_db;
    bool& m_zarchivu;
    OkoliPaneluDavky m_okoli;
    Tseznam* m_seznam = nullptr;     // a child of the window
    QPushButton* m_zrusit = nullptr; // on the busy panel
    QString m_textPredCekanim, m_titulekPredCekanim;
};

} // namespace vorna
