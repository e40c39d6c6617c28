/*
 * Serves the rows of a query to a Qt table view from a list of batches, without merging them. Rows
 * enter through nastav, which replaces everything by at most one batch, or through pridej, which
 * appends another; m_od records where each batch starts, and column positions are looked up in the
 * first batch. For reading, najdi turns a grid row into a batch and a row inside it, and the
 * remembered positions pick the value. Row colours are worked out apart from data(), by
 * barvy_radku from three column texts.
 */
#include "core/register/prehled_model.h"
#include "core/register/stavy.h"
#include <QFont>
#include <algorithm>

namespace vorna {

// The order here is the model's column numbering: data() and headerData() index this list
// directly, and m_zobrazene is filled in parallel to it.
const QVector<SloupecPrehledu>& sloupce_prehledu() {
    static const QVector<SloupecPrehledu> s{
        // porsken and porcis: BIGINT(10); doslodne "dd.mm.yyyy"; ico 8 digits (10 in older rows);
        // varsymbol up to 10 digits.
        {QStringLiteral("porsken"), QStringLiteral("pořadí"), 86, QStringLiteral("0000000000")},
        {QStringLiteral("doslodne"), QStringLiteral("přijato dne"), 72, QStringLiteral("00.00.0000")},
        {QStringLiteral("rada"), QStringLiteral("řada"), 28, QStringLiteral("00")},
        {QStringLiteral("ico"), QStringLiteral("ičo"), 68, QStringLiteral("0000000000")},
        {QStringLiteral("varsymbol"), QStringLiteral("var.symbol"), 67, QStringLiteral("0000000000")},
        {QStringLiteral("firma"), QStringLiteral("firma"), 201, QString()},
    };
    return s;
}

PrehledModel::PrehledModel(QObject* parent) : QAbstractTableModel(parent) {}

void PrehledModel::nastav(const DbVysledek& vysledek) {
    beginResetModel();
    m_davky.clear();
    m_od.clear();
    m_pocet = 0;
    RadkyPrehledu davka;
    for (const DbRadek& r : vysledek.radky)
        davka.pridej(r);
    // An empty batch is never stored, so the starts in m_od strictly increase, which najdi relies
    // on.
    if (!davka.prazdne()) {
        davka.zmensi();
        m_od << 0;
        // The count is read before the batch is moved away in the next step.
        m_pocet = davka.pocet();
        m_davky.push_back(std::move(davka));
    }
    najdiSloupce();
    endResetModel();
}

void PrehledModel::vyprazdni() {
    nastav({});
}

void PrehledModel::pridej(const RadkyPrehledu& davka) {
    if (davka.prazdne())
        return;
    // The column positions come from the first batch alone, so a batch with other columns would be
    // read at wrong positions. The check precedes beginInsertRows, so a throw leaves the model
    // unchanged.
    if (!m_davky.empty() && davka.sloupce() != m_davky.front().sloupce())
        throw DbChyba(QStringLiteral("Řádky přehledu pocházejí z různých dotazů."));
    // Qt takes the last row inclusively: with 3 rows held and 5 arriving, rows 3 to 7 are
    // announced, m_od gets 3 and m_pocet becomes 8.
    beginInsertRows({}, m_pocet, m_pocet + davka.pocet() - 1);
    m_od << m_pocet;
    m_pocet += davka.pocet();
    m_davky.push_back(davka);
    if (m_davky.size() == 1)
        najdiSloupce();
    endInsertRows();
}

// The returned pointer refers into m_davky and holds only until the rows next change; a row out of
// range gives a null pointer.
std::pair<const RadkyPrehledu*, int> PrehledModel::najdi(int radek) const {
    if (radek < 0 || radek >= m_pocet)
        return {nullptr, -1};
    // Finds the last batch starting at or before the row. With m_od = {0, 3}, row 2 gives batch 0,
    // row 2, and row 3 gives batch 1, row 0.
    const auto i = std::upper_bound(m_od.begin(), m_od.end(), radek) - m_od.begin() - 1;
    return {&m_davky[size_t(i)], radek - m_od.at(i)};
}

DbRadek PrehledModel::radek(int radek) const {
    const auto [davka, r] = najdi(radek);
    return davka ? davka->radek(r) : DbRadek();
}

qsizetype PrehledModel::bajtu() const {
    qsizetype b = m_od.capacity() * qsizetype(sizeof(int));
    for (const RadkyPrehledu& d : m_davky)
        b += d.bajtu();
    return b;
}

void PrehledModel::najdiSloupce() {
    m_zobrazene.clear();
    const RadkyPrehledu prazdne;
    const RadkyPrehledu& r = m_davky.empty() ? prazdne : m_davky.front();
    for (const SloupecPrehledu& s : sloupce_prehledu())
        m_zobrazene << r.sloupec(s.pole);
    m_odmitnuta = r.sloupec(QStringLiteral("odmitnuta"));
    m_poznamka = r.sloupec(QStringLiteral("poznamka"));
    m_komplet = r.sloupec(QStringLiteral("komplet"));
}

QString PrehledModel::textNa(int radek, int sloupec) const {
    const auto [davka, r] = najdi(radek);
    return davka ? davka->text(r, sloupec) : QString();
}

QString PrehledModel::text(int radek, const QString& sloupec) const {
    return m_davky.empty() ? QString() : textNa(radek, m_davky.front().sloupec(sloupec));
}

BarvyRadku PrehledModel::barvy(int radek, bool vybrany, bool rezimN) const {
    return barvy_radku(textNa(radek, m_odmitnuta), textNa(radek, m_poznamka), textNa(radek, m_komplet),
                       vybrany, rezimN);
}

int PrehledModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_pocet;
}

int PrehledModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(sloupce_prehledu().size());
}

QVariant PrehledModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_pocet || index.column() >= columnCount())
        return {};
    const SloupecPrehledu& s = sloupce_prehledu()[index.column()];
    if (role == Qt::DisplayRole) {
        // Before any rows have been set m_zobrazene is empty, and the default -1 leads to an empty
        // cell.
        const int sloupec = m_zobrazene.value(index.column(), -1);
        const auto [davka, r] = najdi(index.row());
        if (sloupec < 0 || !davka)
            return {};
        if (s.pole == QStringLiteral("doslodne")) {
            // The date comes as its text "yyyy-mm-dd"; NULL and the zero date show blank.
            const QByteArray v = davka->bajty(r, sloupec);
            // Only the first ten characters are parsed, so a time after the date is ignored:
            // "2024-03-05 10:00:00" shows as "05.03.2024".
            const QDate d = v.size() >= 10 ? QDate::fromString(QString::fromLatin1(v.left(10)), Qt::ISODate)
                                           : QDate();
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        }
        return davka->text(r, sloupec);
    }
    if (role == Qt::TextAlignmentRole && s.pole == QStringLiteral("porsken"))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PrehledModel::headerData(int section, Qt::Orientation orientation, int role) const {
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
    // Selection is not tested here, unlike above. Each rule sets both colours, so a later match
    // replaces the pair whole: an unselected cancelled row with a note ends up green, not red.
    if (rezimN && komplet == Komplet::schvaleno) {
        b.pozadi = QColor(255, 226, 213);
        b.text = QColor(0, 128, 0);
    }
    return b;
}

// A column the row lacks counts as empty text, so its rule does not apply.
BarvyRadku barvy_radku(const DbRadek& radek, bool vybrany, bool rezimN) {
    auto t = [&](const char16_t* s) {
        const QString sloupec = QString::fromUtf16(s);
        return radek.ma(sloupec) ? radek.text(sloupec) : QString();
    };
    return barvy_radku(t(u"odmitnuta"), t(u"poznamka"), t(u"komplet"), vybrany, rezimN);
}

} // namespace vorna
