#pragma once
// The rows of the e-mail documents list as the grid of the e-mail documents window shows them.
#include "core/database/db.h"
#include <QAbstractTableModel>
#include <QString>
#include <QVector>

namespace vorna {
// The rows of the list query in the grid's seven columns.
class SeznamModel : public QAbstractTableModel {
  public:
    struct Sloupec {
        QString pole;
        QString titulek;
        int sirka; // 0: the grid's default
    };
    // "název souboru", "načteno", "odesláno", "odesilatel", "předmět", "stav", "důvod odmítnutí".
    static const QVector<Sloupec>& sloupce();

    explicit SeznamModel(QObject* parent = nullptr);
    void nastav(DbVysledek v);
    const DbVysledek& vysledek() const { return m_v; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    DbVysledek m_v;
};
} // namespace vorna
