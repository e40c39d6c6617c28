#include "core/common/nastaveni.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"

namespace vorna {

StartParametry cti_parametry(const QStringList& argumenty) {
    StartParametry p;
    for (const QString& a : argumenty) {
        // Names are matched in upper case, so "rada=x" works like "RADA=x", while the value keeps
        // its typed case. When a name occurs in several arguments, the last one wins.
        const QString velka = a.toUpper();
        // The value is what stands between the first and a second "=", as typed.
        const QString hodnota = field_at(a, u'=', 1);
        if (velka.contains(QStringLiteral("VORNA")))
            p.rezim = hodnota;
        if (velka.contains(QStringLiteral("RADA")))
            p.rada = hodnota;
        if (velka.contains(QStringLiteral("PORCIS")))
            p.porcis = hodnota;
    }
    return p;
}

QString soubor_nastaveni() {
    return program_folder() + QStringLiteral("vornafpdf.ini");
}

} // namespace vorna
