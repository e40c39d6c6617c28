/*
 * Keeps one small label per field in step with the source the Doklad records for the field's
 * value. ukaz runs on each zmenaPole and for all fields after vycisten; it creates a label through
 * znacka the first time a field needs one and reuses it later.
 */
#include "gui/formular/znacky_zdroju.h"
#include "core/document/doklad.h"

#include <QLabel>
#include <QWidget>

namespace vorna {

namespace {

// An empty result means there is nothing to explain, and it also clears an earlier tooltip in
// ukaz.
QString popis_zdroje(Zdroj z) {
    switch (z) {
    case Zdroj::Zaznam: return QStringLiteral("Hodnota ze záznamu zásobníku");
    case Zdroj::Isdoc: return QStringLiteral("Hodnota z dokladu ISDOC");
    case Zdroj::EFaktura: return QStringLiteral("Hodnota z elektronické faktury");
    case Zdroj::Qr: return QStringLiteral("Hodnota z QR kódu");
    case Zdroj::Adresar: return QStringLiteral("Hodnota z adresáře");
    case Zdroj::Ares: return QStringLiteral("Hodnota z registru ekonomických subjektů ARES");
    case Zdroj::Pamet: return QStringLiteral("Hodnota z místa, kde ji měly dřívější doklady dodavatele – zkontrolujte ji");
    case Zdroj::Text: return QStringLiteral("Hodnota nalezená v textu dokladu – zkontrolujte ji");
    case Zdroj::Ocr: return QStringLiteral("Hodnota rozpoznaná ze skenu (OCR) – zkontrolujte ji");
    case Zdroj::Zadny:
    case Zdroj::Rucne: break;
    }
    return {};
}

} // namespace

ZnackyZdroju::ZnackyZdroju(Doklad& d, std::function<QWidget*(Pole)> prvek, QObject* parent)
    : QObject(parent), m_d(d), m_prvek(std::move(prvek)) {
    connect(&m_d, &Doklad::zmenaPole, this, &ZnackyZdroju::ukaz);
    connect(&m_d, &Doklad::vycisten, this, [this] {
        for (const Pole p : k_vsechnaPole)
            ukaz(p);
    });
}

QLabel* ZnackyZdroju::znacka(Pole p) {
    if (QLabel* l = m_znacky.value(p))
        return l;
    QWidget* pole = m_prvek(p);
    if (!pole || !pole->parentWidget())
        return nullptr;
    // The label is a sibling of the field, so the field's coordinates apply to it directly, and
    // their common parent owns it.
    auto* l = new QLabel(pole->parentWidget());
    l->setObjectName(QStringLiteral("znacka_") + pole->objectName());
    QFont f = l->font();
    // Three quarters of the normal size, but at least 6 points: 12 gives 9, and 7 gives 6. A font
    // set in pixels reports -1 and also ends at 6.
    f.setPointSizeF(qMax(6.0, f.pointSizeF() * 0.75));
    f.setItalic(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    const int vyska = l->fontMetrics().height();
    // For a field at x 100, y 50 and 200 wide, a label 12 high lies at x 230 to 300 and y 38 to
    // 50, flush with the field's right end.
    l->setGeometry(pole->x() + pole->width() - 70, pole->y() - vyska, 70, vyska);
    l->hide();
    m_znacky.insert(p, l);
    return l;
}

void ZnackyZdroju::ukaz(Pole p) {
    const Zdroj z = m_d.zdroj(p);
    const QString text = znacka_zdroje(z);
    // An empty mark only looks for an existing label to hide, so a field that never had a marked
    // source gets none.
    QLabel* l = text.isEmpty() ? m_znacky.value(p) : znacka(p);
    if (!l)
        return;
    l->setText(text);
    l->setToolTip(popis_zdroje(z));
    // Guessed values stand out in orange; the other sources are blue.
    const bool hadana = z == Zdroj::Text || z == Zdroj::Ocr || z == Zdroj::Pamet;
    l->setStyleSheet(hadana ? QStringLiteral("color: #b35900;") : QStringLiteral("color: #4a6a8a;"));
    if (QWidget* pole = m_prvek(p))
        pole->setToolTip(popis_zdroje(z));
    l->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        l->raise();
}

} // namespace vorna
