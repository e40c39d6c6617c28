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
    if (!opousti(index) || !m_hlida()) {
        m_poOtazce = false;
        return true;
    }
    // Asked: whatever the answer, the row of the shown record stays current. "zrušit" withdraws
    // the pending filing of that record (the form shows it so), and the next move asks nothing.
    m_poOtazce = true;
    m_smiOdejit();
    return false;
}

void StrazRadku::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    if (smi(index))
        QItemSelectionModel::setCurrentIndex(index, command);
}

void StrazRadku::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) {
    // While the guard is on, only the current row can be selected: a move that was kept back
    // selects nothing else.
    // The selection the view makes after a move that asked is dropped as well, also once "zrušit"
    // has switched the guard off.
    if ((command & (QItemSelectionModel::Select | QItemSelectionModel::Toggle)) && (m_poOtazce || m_hlida())) {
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
        const bool druhyKlik = e->type() == QEvent::MouseButtonDblClick && m_drzenyStisk;
        m_drzenyStisk = false;
        m_poOtazce = false;
        // The second click of a double-click whose press asked is dropped, also when the answer
        // withdrew the filing: it would move the row or open another record behind the answer.
        if (druhyKlik && kam.isValid() && opousti(kam))
            return true;
        if (kam.isValid() && opousti(kam) && m_hlida()) {
            // The press asks and never moves the row (see smi). A kept row leaves the view without
            // a press to finish.
            m_poOtazce = true;
            m_smiOdejit();
            m_drzenyStisk = true;
            return true;
        }
    }
    return QItemSelectionModel::eventFilter(o, e);
}

} // namespace vorna
