/*
 * Presents a query result to a table view as read-only text. nastav replaces the whole result
 * inside a model reset, and data finds each cell by the field name in the fixed column table, so
 * rows appear in query order. The position in that table links fields, titles and widths, and
 * callers use it as the column number.
 */
#include "gui/seznam_email/seznam_model.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace vorna {

const QVector<SeznamModel::Sloupec>& SeznamModel::sloupce() {
    static const QVector<Sloupec> s{{u"nazev_pdf"_s, u"název souboru"_s, 95}, {u"datumcas"_s, u"načteno"_s, 0},
                                    {u"doslo_dne"_s, u"odesláno"_s, 0},       {u"adresa"_s, u"odesilatel"_s, 0},
                                    {u"predmet"_s, u"předmět"_s, 0},          {u"stav"_s, u"stav"_s, 0},
                                    {u"duvod"_s, u"důvod odmítnutí"_s, 121}};
    return s;
}

SeznamModel::SeznamModel(QObject* parent) : QAbstractTableModel(parent) {}

void SeznamModel::nastav(DbVysledek v) {
    beginResetModel();
    m_v = std::move(v);
    endResetModel();
}

int SeznamModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_v.pocet();
}

int SeznamModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(sloupce().size());
}

QVariant SeznamModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const DbRadek& r = m_v[index.row()];
    const QString& pole = sloupce().at(index.column()).pole;
    if (pole == u"datumcas"_s || pole == u"doslo_dne"_s) {
        const QDateTime t = r.datumCas(pole);
        // A missing or unreadable time gives an empty cell.
        return t.isValid() ? t.toString(u"dd.MM.yyyy hh:mm:ss"_s) : QString();
    }
    return r.text(pole);
}

QVariant SeznamModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < sloupce().size() ? sloupce().at(section).titulek : QString();
    return QVariant();
}

} // namespace vorna
