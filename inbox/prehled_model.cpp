/*
 * Holds the rows of the overview query for the grid and works out their display text, headers and
 * colours. nastav and vyprazdni replace the rows under a model reset, while pridej appends a
 * batch. data and barvy read cells by column positions that najdiSloupce stored, so whatever
 * changes the column set must call it before the views are told that the change is finished.
 */
#include "inbox/prehled_model.h"
#include "inbox/stavy.h"
#include <QFont>

namespace vorna {

// The order here is the order in the grid: najdiSloupce stores the positions in the same order,
// and data uses one index for both lists.
const QVector<SloupecPrehledu>& sloupce_prehledu() {
    static const QVector<SloupecPrehledu> s{
        {QStringLiteral("porsken"), QStringLiteral("pořadí"), 86},
        {QStringLiteral("doslodne"), QStringLiteral("přijato dne"), 72},
        {QStringLiteral("rada"), QStringLiteral("řada"), 28},
        {QStringLiteral("ico"), QStringLiteral("ičo"), 68},
        {QStringLiteral("varsymbol"), QStringLiteral("var.symbol"), 67},
        {QStringLiteral("firma"), QStringLiteral("firma"), 201},
    };
    return s;
}

PrehledModel::PrehledModel(QObject* parent) : QAbstractTableModel(parent) {}

void PrehledModel::nastav(const DbVysledek& vysledek) {
    beginResetModel();
    m_radky.vyprazdni();
    for (const DbRadek& r : vysledek.radky)
        m_radky.pridej(r);
    najdiSloupce();
    endResetModel();
}

void PrehledModel::vyprazdni() {
    beginResetModel();
    m_radky.vyprazdni();
    najdiSloupce();
    endResetModel();
}

void PrehledModel::pridej(const RadkyPrehledu& davka) {
    if (davka.prazdne())
        return;
    const int od = m_radky.pocet();
    // Qt wants the first and the last new row, both inclusive: 200 rows held and 50 coming give
    // 200 to 249. An empty batch would put the last before the first, hence the early return.
    beginInsertRows({}, od, od + davka.pocet() - 1);
    // Asked before the append, after which the model is no longer empty. Later batches reuse the
    // positions found with the first, so they must have the same columns.
    const bool prvni = m_radky.prazdne();
    m_radky.pridej(davka);
    if (prvni)
        najdiSloupce();
    endInsertRows();
}

void PrehledModel::najdiSloupce() {
    m_zobrazene.clear();
    for (const SloupecPrehledu& s : sloupce_prehledu())
        m_zobrazene << m_radky.sloupec(s.pole);
    m_odmitnuta = m_radky.sloupec(QStringLiteral("odmitnuta"));
    m_poznamka = m_radky.sloupec(QStringLiteral("poznamka"));
    m_komplet = m_radky.sloupec(QStringLiteral("komplet"));
}

QString PrehledModel::text(int radek, const QString& sloupec) const {
    return m_radky.text(radek, m_radky.sloupec(sloupec));
}

BarvyRadku PrehledModel::barvy(int radek, bool vybrany, bool rezimN) const {
    return barvy_radku(m_radky.text(radek, m_odmitnuta), m_radky.text(radek, m_poznamka),
                       m_radky.text(radek, m_komplet), vybrany, rezimN);
}

int PrehledModel::rowCount(const QModelIndex& parent) const {
    // A table cell has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_radky.pocet();
}

int PrehledModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(sloupce_prehledu().size());
}

QVariant PrehledModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_radky.pocet() || index.column() >= columnCount())
        return {};
    const SloupecPrehledu& s = sloupce_prehledu()[index.column()];
    if (role == Qt::DisplayRole) {
        // The default -1 and a negative stored position both mean that the column is not there,
        // and the cell stays blank.
        const int sloupec = m_zobrazene.value(index.column(), -1);
        if (sloupec < 0)
            return {};
        if (s.pole == QStringLiteral("doslodne")) {
            // The date comes as its text "yyyy-mm-dd"; NULL and the zero date show blank.
            const QByteArray v = m_radky.bajty(index.row(), sloupec);
            // A time after the date is cut off: "2024-03-05 10:15:00" shows as 05.03.2024.
            const QDate d = v.size() >= 10 ? QDate::fromString(QString::fromLatin1(v.left(10)), Qt::ISODate)
                                           : QDate();
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        }
        return m_radky.text(index.row(), sloupec);
    }
    if (role == Qt::TextAlignmentRole && s.pole == QStringLiteral("porsken"))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PrehledModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers go to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return sloupce_prehledu()[section].titulek;
    if (role == Qt::FontRole) {
        QFont f;
        f.setItalic(true);
        return f;
    }
    return {};
}

Qt::ItemFlags PrehledModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The rules overwrite each other in turn: an unselected cancelled row with a note ends green, not
// red, as both colours are replaced.
BarvyRadku barvy_radku(const QString& odmitnuta, const QString& poznamka, const QString& komplet,
                       bool vybrany, bool rezimN) {
    BarvyRadku b;
    if (odmitnuta == Odmitnuta::zrusena && !vybrany) {
        b.pozadi = QColor(255, 225, 225);
        b.text = QColor(255, 0, 0);
    }
    if (!poznamka.isEmpty() && !vybrany) {
        b.pozadi = QColor(191, 255, 223);
        b.text = QColor(0, 128, 0);
    }
    if (rezimN && komplet == Komplet::schvaleno) {
        b.pozadi = QColor(255, 226, 213);
        b.text = QColor(0, 128, 0);
    }
    return b;
}

// Fields absent from the row count as empty text, so their rule does not apply.
BarvyRadku barvy_radku(const DbRadek& radek, bool vybrany, bool rezimN) {
    auto t = [&](const char16_t* s) {
        const QString sloupec = QString::fromUtf16(s);
        return radek.ma(sloupec) ? radek.text(sloupec) : QString();
    };
    return barvy_radku(t(u"odmitnuta"), t(u"poznamka"), t(u"komplet"), vybrany, rezimN);
}

} // namespace vorna
