#include "gui/prehled/straz_radku.h"
#include <QAbstractItemView>
#include <QMouseEvent>

namespace vorna {

StrazRadku::StrazRadku(QAbstractItemView* view, std::function<bool()> hlida, std::function<bool()> smiOdejit)
    : QItemSelectionModel(view->model(), view), m_view(view), m_hlida(std::move(hlida)),
      m_smiOdejit(std::move(smiOdejit)) {
    QItemSelectionModel* puvodni = view->selectionModel();
    view->setSelectionModel(this);
    delete puvodni;
    view->viewport()->installEventFilter(this);
}

bool StrazRadku::opousti(const QModelIndex& index) const {
    const QModelIndex nyni = currentIndex();
    return nyni.isValid() && (!index.isValid() || index.row() != nyni.row());
}

bool StrazRadku::smi(const QModelIndex& index) const {
    return !opousti(index) || !m_hlida() || m_smiOdejit();
}

void StrazRadku::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    if (smi(index))
        QItemSelectionModel::setCurrentIndex(index, command);
}

void StrazRadku::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) {
    // While the guard is on, only the current row can be selected: a move that was kept back
    // selects nothing else.
    if ((command & (QItemSelectionModel::Select | QItemSelectionModel::Toggle)) && m_hlida()) {
        const int radek = currentIndex().row();
        for (const QModelIndex& i : selection.indexes())
            if (i.row() != radek)
                return;
    }
    QItemSelectionModel::select(selection, command);
}

bool StrazRadku::eventFilter(QObject* o, QEvent* e) {
    if (o == m_view->viewport() &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        const QModelIndex kam = m_view->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (kam.isValid() && opousti(kam) && m_hlida()) {
            // The press asks; the second click of a double-click whose press kept the row is dropped
            // without asking again. A kept row leaves the view without a press to finish.
            if (e->type() == QEvent::MouseButtonDblClick || !m_smiOdejit())
                return true;
        }
    }
    return QItemSelectionModel::eventFilter(o, e);
}

} // namespace vorna
