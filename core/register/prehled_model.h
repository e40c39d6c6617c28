#pragma once
// The overview grid "přehled záznamů": a read-only table model over the rows of the
// overview query, and the colours of its rows. The rows are kept compactly (RadkyPrehledu) and
// arrive in batches while the query runs in the background.
#include "core/database/db.h"
#include "core/register/prehled.h"
#include "core/register/zaznam.h"
#include <QAbstractTableModel>
#include <QColor>
#include <optional>
#include <utility>
#include <vector>

namespace vorna {

// A column shown in the grid.
struct SloupecPrehledu {
    QString pole;    // column of the query
    QString titulek; // title in the grid
    int sirka;       // the least width in pixels
    QString vzor;    // the widest value the column holds (its digits), empty: free text
};
// porsken "pořadí", doslodne "přijato dne", rada "řada", ico "ičo", varsymbol "var.symbol", firma "firma".
const QVector<SloupecPrehledu>& sloupce_prehledu();

// The colours a row is drawn with; an empty colour means the grid's usual one.
struct BarvyRadku {
    std::optional<QColor> pozadi;
    std::optional<QColor> text;
    bool operator==(const BarvyRadku&) const = default;
};

class PrehledModel : public QAbstractTableModel {
  public:
    explicit PrehledModel(QObject* parent = nullptr);

    // Replaces the rows by those of a whole result.
    void nastav(const DbVysledek& vysledek);
    void vyprazdni();
    // Appends the next rows of the running query (kept as the batch they came in).
    void pridej(const RadkyPrehledu& davka);
    // A row with all columns of the query; `radek` must be a valid row.
    DbRadek radek(int radek) const;
    // A row typed; the columns the overview does not carry keep their defaults.
    ZaznamZasobniku zaznam(int radek) const { return zaznam_z_radku(this->radek(radek)); }
    // The memory the rows take.
    qsizetype bajtu() const;
    // A column of a row as text ("" when the query has no such column).
    QString text(int radek, const QString& sloupec) const;
    // The colours of a row (barvy_radku over its columns).
    BarvyRadku barvy(int radek, bool vybrany, bool rezimN) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    // The positions of the shown columns and of those the colours read, found at the first rows.
    void najdiSloupce();
    // The batch holding a row and the row's position in it.
    std::pair<const RadkyPrehledu*, int> najdi(int radek) const;
    QString textNa(int radek, int sloupec) const;
    std::vector<RadkyPrehledu> m_davky;
    QVector<int> m_od; // the first row of each batch
    int m_pocet = 0;
    QVector<int> m_zobrazene;
    int m_odmitnuta = -1, m_poznamka = -1, m_komplet = -1;
};

// The three rules in order, a later one overriding an earlier one:
// cancelled (odmitnuta "Z", not selected), has a note (poznamka not empty, not selected),
// complete (start mode N only: komplet "K", selected or not).
BarvyRadku barvy_radku(const QString& odmitnuta, const QString& poznamka, const QString& komplet,
                       bool vybrany, bool rezimN);
BarvyRadku barvy_radku(const DbRadek& radek, bool vybrany, bool rezimN);

} // namespace vorna
