#pragma once
// The overview grid "přehled záznamů": a read-only table model over the rows of the
// overview query, and the colours of its rows.
#include "common/db.h"
#include <QAbstractTableModel>
#include <QColor>
#include <optional>

namespace vorna {

// A column shown in the grid.
struct SloupecPrehledu {
    QString pole;    // column of the query
    QString titulek; // title in the grid
    int sirka;       // width in pixels
};
// porsken "pořadí", doslodne "přijato dne", rada "řada", ico "ičo", varsymbol "var.symbol", firma "firma".
const QVector<SloupecPrehledu>& sloupce_prehledu();

class PrehledModel : public QAbstractTableModel {
  public:
    explicit PrehledModel(QObject* parent = nullptr);

    // Replaces the rows (the reopened overview query).
    void nastav(DbVysledek vysledek);
    void vyprazdni();
    const DbVysledek& vysledek() const { return m_vysledek; }
    // A row with all columns of the query; `radek` must be a valid row.
    const DbRadek& radek(int radek) const { return m_vysledek[radek]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    DbVysledek m_vysledek;
};

// The colours a row is drawn with; an empty colour means the grid's usual one.
struct BarvyRadku {
    std::optional<QColor> pozadi;
    std::optional<QColor> text;
    bool operator==(const BarvyRadku&) const = default;
};

// The three rules in order, a later one overriding an earlier one:
// cancelled (odmitnuta "Z", not selected), has a note (poznamka not empty, not selected),
// complete (start mode N only: komplet "K", selected or not).
BarvyRadku barvy_radku(const QString& odmitnuta, const QString& poznamka, const QString& komplet,
                       bool vybrany, bool rezimN);
BarvyRadku barvy_radku(const DbRadek& radek, bool vybrany, bool rezimN);

} // namespace vorna
