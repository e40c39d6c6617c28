#pragma once
// The e-mail batch in the main window: the panel "Zpracování dokladu" (JvCaptionPanel7 with
// Label17, Label16 and Button9), "z e-mailu" with the busy panel and the progress bar of a
// retrieval run (and its "zrušit"), and the e-mail documents window opened by "nezpracované" and
// "protokol přijatých PDF emailem". The controls follow the signals of the flow TokEmailu; the
// window's handlers (Button8Click ...) call the flow.
#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

class JvCaptionPanel;
class QPushButton;
class Tseznam;

namespace Ui {
class TForm1;
}

namespace vorna {

class DbSpojeni;
class TokEmailu;

class PanelDavky : public QObject {
    Q_OBJECT

  public:
    // `ui`, `okno`: the main window's controls and the window itself; `zarchivu`: the value the
    // e-mail documents window sets when it has prepared a batch; `barvaTitulku` gives a title strip
    // a colour (the current look).
    PanelDavky(Ui::TForm1* ui, QWidget* okno, TokEmailu& tok, DbSpojeni& db, bool& zarchivu,
               std::function<void(JvCaptionPanel*, const QColor&)> barvaTitulku);
    ~PanelDavky() override;

    // Shows the e-mail documents window modally; true when it prepared a batch (the value is
    // cleared again).
    bool ukazSeznam(bool jennezpracovane);
    // The e-mail documents window, made when first asked for.
    Tseznam& seznam();

  private:
    void ukazPozici(const QString& pozice, const QString& doklad);
    void zacatek();
    void konec();
    void zacniPrijem();
    void skonciPrijem();
    void cekani(int s);

    Ui::TForm1* ui;
    QWidget* m_okno;
    TokEmailu& m_tok;
    DbSpojeni& m_db;
    bool& m_zarchivu;
    std::function<void(JvCaptionPanel*, const QColor&)> m_barvaTitulku;
    Tseznam* m_seznam = nullptr;     // a child of the window
    QPushButton* m_zrusit = nullptr; // on the busy panel
    QString m_textPredCekanim, m_titulekPredCekanim;
};

} // namespace vorna
