#pragma once
// The approval panel: "ověřuje" with the person panel "Osoby k ověření faktury" (its "uložit" and
// "storno"), "bez ověření", "zařadit" and "odmítnout" for the opened record. The work and the
// questions are the approval flow's (flows/schvaleni); the panel keeps its buttons in their states
// and shows the person list. The person panel is shown over the surface it is given (the window).
#include "core/common/zaneprazdneni.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QPushButton;
class JvCaptionPanel;

namespace Ui {
class SchvalovaciPanel;
}

namespace vorna {

class TokSchvaleni;
struct OvladaniZaznamu;

class SchvalovaciPanel : public QWidget {
    Q_OBJECT

  public:
    // `tok` outlives the panel. `zaneprazdni` takes the busy token of the window (an empty token:
    // another action runs). `plocha` is the widget the person panel is shown over and its parent
    // from now on; nullptr: this panel.
    SchvalovaciPanel(TokSchvaleni& tok, std::function<ZaneprazdneniOkna()> zaneprazdni, QWidget* plocha,
                     QWidget* parent = nullptr);
    ~SchvalovaciPanel() override;

    // ---- the person panel
    void ukazOsoby();  // "ověřuje"
    void ulozOsoby();  // "uložit"
    void skryjOsoby(); // "storno"
    // ---- approval, filing, rejection
    void bezOvereni();
    void zarad();
    void odmitni();

    // The four workflow buttons as record opening decided them.
    void povol(const OvladaniZaznamu& o);
    // The four buttons disabled (a read-only record).
    void zakazTlacitka();
    // The four buttons disabled and nothing pending (start modes W and K, the window cleared).
    void zakazAkce();
    // The record view offers no "bez ověření".
    void zakazBezOvereni();

    JvCaptionPanel* panelOsob() const;
    // "ověřuje", "bez ověření", "zařadit", "odmítnout" (for the window's function keys).
    std::array<QPushButton*, 4> tlacitka() const;

  signals:
    // The person panel is shown (true) or hidden: the window holds the rest of its left half
    // meanwhile.
    void osobyUkazany(bool ano);

  private:
    void propoj();

    std::unique_ptr<Ui::SchvalovaciPanel> ui;
    TokSchvaleni& m_tok;
    std::function<ZaneprazdneniOkna()> m_zaneprazdni;
    JvCaptionPanel* m_osoby = nullptr;
    // The person panel while it lives (its surface may have deleted it first).
    QPointer<QWidget> m_zijeOsoby;
};

} // namespace vorna
