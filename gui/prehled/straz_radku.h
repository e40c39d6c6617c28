#pragma once
// The overview's selection model that asks before the current row moves (ZQuery2BeforeScroll).
// A move that asked never happens: "zpět" keeps the row, "zrušit" withdraws the pending filing and
// keeps the row too, so the current row stays the record the form shows; the next move goes on.
// Qt's views have no cancellable "before the row moves" signal, so the question sits where the
// moves arrive: a mouse press on another row is asked before the view sees it (a kept row leaves
// the view without a press to finish), every other move (keys, the overview's nastavAktualniRadek)
// comes through setCurrentIndex, and the selection of any other row is dropped while the guard is
// on. Reopening the overview (a model reset) is asked by the overview before it replaces the rows.
#include <QItemSelectionModel>
#include <functional>

class QAbstractItemView;

namespace vorna {

class StrazRadku : public QItemSelectionModel {
  public:
    // Becomes the selection model of `view` (over its model). `hlida`: whether leaving the current
    // row has to be asked now; `smiOdejit`: asks, true lets the move proceed.
    StrazRadku(QAbstractItemView* view, std::function<bool()> hlida, std::function<bool()> smiOdejit);

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // The move leaves the current row (a column change within the row is no move).
    bool opousti(const QModelIndex& index) const;
    // Asks when the move leaves the current row while the guard is on; true lets it proceed.
    bool smi(const QModelIndex& index) const;

    QAbstractItemView* m_view;
    std::function<bool()> m_hlida;
    std::function<bool()> m_smiOdejit;
    mutable bool m_poOtazce = false; // the last move asked (the selection that follows it is dropped)
    bool m_drzenyStisk = false; // the last press on another row asked (its double-click is dropped)
};

} // namespace vorna
