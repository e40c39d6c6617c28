#pragma once
// The overview's own controls ("přehled záznamů"): the grid of the inbox records (DBGrid1) and the
// strip of its two filters ("zrušena, odmítnuta", "obsahuje poznámky"), laid out in
// panel_prehledu.ui. The overview part (PrehledZaznamu) fills and follows them; the main window
// places the panel in its layout and knows nothing of its inside.
#include <QCheckBox>
#include <QFrame>
#include <QTableView>
#include <QWidget>
#include <memory>

namespace Ui {
class PanelPrehledu;
}

namespace vorna {

class PanelPrehledu : public QWidget {
    Q_OBJECT

  public:
    explicit PanelPrehledu(QWidget* parent = nullptr);
    ~PanelPrehledu() override;

    QTableView* grid() const;
    QCheckBox* zrusene() const;
    QCheckBox* poznamky() const;
    // The strip of the filters, shown in the approval starts.
    QFrame* filtry() const;

  private:
    std::unique_ptr<Ui::PanelPrehledu> ui;
};

} // namespace vorna
