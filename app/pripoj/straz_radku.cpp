#include "app/pripoj/straz_radku.h"

namespace vorna {

StrazRadku::StrazRadku(QAbstractItemModel* model, std::function<bool()> hlida, std::function<bool()> smiOdejit,
                       QObject* parent)
    : QItemSelectionModel(model, parent), m_hlida(std::move(hlida)), m_smiOdejit(std::move(smiOdejit)) {}

bool StrazRadku::opousti(const QModelIndex& index) const {
    const QModelIndex nyni = currentIndex();
    return nyni.isValid() && (!index.isValid() || index.row() != nyni.row());
}

void StrazRadku::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    if (opousti(index) && m_hlida() && !m_smiOdejit())
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

void StrazRadku::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) {
    // The view selects the row it has just made current; while the guard is on, that can only be
    // the current row: a move that was kept back selects nothing else.
    if ((command & (QItemSelectionModel::Select | QItemSelectionModel::Toggle)) && m_hlida()) {
        const int radek = currentIndex().row();
        for (const QModelIndex& i : selection.indexes())
            if (i.row() != radek)
                return;
    }
    QItemSelectionModel::select(selection, command);
}

} // namespace vorna
