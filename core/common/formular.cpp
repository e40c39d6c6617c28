/*
 * Fixed lookups over the form's two enums: which fields hold dates, which inbox column stores a
 * field, and which mark shows a value's source. The functions keep no state and don't call each
 * other, so a new field or source needs its own case in each switch it concerns, and a new date
 * field also an entry in je_datum.
 */
#include "core/common/formular.h"

namespace vorna {

bool je_datum(Pole p) {
    return p == Pole::Doslodne || p == Pole::Vystaveno || p == Pole::Plneni || p == Pole::Splatnost;
}

QString nazev_pole(Pole p) {
    switch (p) {
    case Pole::Doslodne: return QStringLiteral("doslodne");
    case Pole::Rada: return QStringLiteral("rada");
    case Pole::Ico: return QStringLiteral("ico");
    case Pole::Varsymbol: return QStringLiteral("varsymbol");
    case Pole::Evcislo: return QStringLiteral("evcislo");
    case Pole::Dic: return QStringLiteral("dic");
    case Pole::Firma: return QStringLiteral("firma");
    case Pole::Vystaveno: return QStringLiteral("vystaveno");
    case Pole::Plneni: return QStringLiteral("plneni");
    case Pole::Splatnost: return QStringLiteral("splatnost");
    case Pole::Zaklad: return QStringLiteral("zaklad");
    case Pole::Dph: return QStringLiteral("dph");
    case Pole::Celkem: return QStringLiteral("celkem");
    case Pole::Mena: return QStringLiteral("mena");
    }
    // Reached only by a value outside the listed cases, which gets an empty name instead of
    // undefined behaviour.
    return {};
}

QString znacka_zdroje(Zdroj z) {
    switch (z) {
    // Both give the same empty mark, so the mark alone can't tell a cleared field from a typed
    // one.
    case Zdroj::Zadny:
    case Zdroj::Rucne:
        return {};
    case Zdroj::Zaznam:
        return QStringLiteral("záznam");
    case Zdroj::Isdoc:
        return QStringLiteral("ISDOC");
    case Zdroj::EFaktura:
        return QStringLiteral("e-faktura");
    case Zdroj::Qr:
        return QStringLiteral("QR");
    case Zdroj::Adresar:
        return QStringLiteral("adresář");
    case Zdroj::Ares:
        return QStringLiteral("ARES");
    case Zdroj::Pamet:
        return QStringLiteral("paměť");
    case Zdroj::Text:
        return QStringLiteral("text");
    case Zdroj::Ocr:
        return QStringLiteral("OCR");
    }
    return {};
}

} // namespace vorna
