#pragma once
// The overview's selection model that asks before the current row moves (ZQuery2BeforeScroll).
// Qt's views have no cancellable "before the row moves" signal, so the question sits where every
// move arrives: the view moves the current row by setCurrentIndex (mouse press and drag, keys, the
// window's own nastavAktualniRadek) and then selects the new row. When the question keeps the row,
// the move is dropped, and so is the selection of any other row while the guard is on. Reopening
// the overview (a model reset) is asked by the window before it replaces the rows.
#include <QItemSelectionModel>
#include <functional>

namespace vorna {

class StrazRadku : public QItemSelectionModel {
  public:
    // `hlida`: whether leaving the current row has to be asked now; `smiOdejit`: asks, true lets
    // the move proceed.
    StrazRadku(QAbstractItemModel* model, std::function<bool()> hlida, std::function<bool()> smiOdejit,
               QObject* parent);

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

  private:
    // The move leaves the current row (a column change within the row is no move).
    bool opousti(const QModelIndex& index) const;

    std::function<bool()> m_hlida;
    std::function<bool()> m_smiOdejit;
};

} // namespace vorna
