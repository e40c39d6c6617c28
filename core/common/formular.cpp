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
    return {};
}

} // namespace vorna
