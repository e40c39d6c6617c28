/*
 * Before a cell is painted, the delegate asks the model for the row's background and text colours
 * and writes them over the style option Qt has filled in; a colour the model leaves empty keeps
 * Qt's own.
 */
#pragma once
// The colours of the overview's rows (barvy_radku): the delegate of the grid, which knows whether
// the row being drawn is selected.
#include "core/register/prehled_model.h"
#include <QStyledItemDelegate>
#include <functional>

namespace vorna {

class BarvyPrehledu : public QStyledItemDelegate {
  public:
    BarvyPrehledu(const PrehledModel* model, std::function<bool()> rezimN, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model), m_rezimN(std::move(rezimN)) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.isValid() || index.row() >= m_model->rowCount())
            return;
        const bool vybrany = option->state & QStyle::State_Selected;
        const BarvyRadku b = m_model->barvy(index.row(), vybrany, m_rezimN());
        if (b.pozadi) {
            option->backgroundBrush = *b.pozadi;
            // Selected cells are painted with Highlight instead of the background brush, so the
            // colour goes to both; otherwise the selection would hide it.
            option->palette.setColor(QPalette::Highlight, *b.pozadi);
        }
        if (b.text) {
            option->palette.setColor(QPalette::Text, *b.text);
            option->palette.setColor(QPalette::HighlightedText, *b.text);
        }
    }

  private:
    const PrehledModel* m_model;
    std::function<bool()> m_rezimN;
};

} // namespace vorna
