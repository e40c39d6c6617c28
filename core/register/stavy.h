#pragma once
// The status codes of the inbox and of the e-mail queue, and the start modes of the accounting
// system. Every comparison with a stored code and every statement that writes one uses these names.
#include <QString>
#include <QStringView>

namespace vorna {

// `komplet` of vorna_pdf_zasobnik: the verification state.
struct Komplet {
    static constexpr QStringView zadne = u"N";     // no verification arranged (new, or withdrawn)
    static constexpr QStringView ceka = u"W";      // persons assigned, waiting for their verification
    static constexpr QStringView schvaleno = u"K"; // approved for filing ("bez ověření")
};

// `odmitnuta` of vorna_pdf_zasobnik.
struct Odmitnuta {
    static constexpr QStringView aktivni = u"";       // active record
    static constexpr QStringView zrusena = u"Z";      // cancelled ("označit záznam jako zrušený")
    static constexpr QStringView pri_prevzeti = u"A"; // rejected at takeover ("odmítnout")
};

// `porcis` of vorna_pdf_zasobnik: NULL = not filed, equal to porsken = filed, and the two markers.
struct Porcis {
    static constexpr qint64 zruseny = 0;
    static constexpr qint64 odmitnuty = 9999999999LL;
};

// `poznamka` of vorna_pdf_zasobnik as the approval writes it.
struct PoznamkaSchvaleni {
    static constexpr QStringView bez_overeni = u"bez ověření";
    // Followed by the reason.
    static constexpr QStringView odmitnuta = u"Odmítnuta při převzetí: ";
};

// `stav` of vorna_message and _nmess: the processing state of an e-mail queue row.
struct StavZpravy {
    static constexpr QStringView ceka = u"";               // waiting for processing
    static constexpr QStringView zpracovan = u"zpracován"; // saved as an invoice or attached to invoices
    static constexpr QStringView odmitnut = u"odmítnut";   // rejected, the reason in `duvod`
};

// The start mode (start parameter VORNA) of the accounting system; empty = standalone start.
struct RezimStartu {
    static constexpr QStringView samostatny = u"";
    static constexpr QStringView zarazeni = u"N";  // unfiled records of the series: verification and filing
    static constexpr QStringView overovani = u"W"; // filed records waiting for their persons
    static constexpr QStringView schvalene = u"K"; // approved records
};

} // namespace vorna
