#pragma once
// The pictures of the window's tool strip, drawn in code: no icon theme is searched and no image
// file is read for them, so the window's start reads no picture format.
#include <QIcon>

namespace vorna {

enum class IkonaNastroje {
    Poznamka,   // the document's note: a page with an "i"
    TextEmailu, // the e-mail's text: a page of lines
    Seznam,     // the list of unprocessed records: rows with bullets
    SirkaPdf,   // the PDF fitted to its width: a page between two arrows
    Nabidka,    // the drop-down menu: a chevron pointing down
};

QIcon ikona_nastroje(IkonaNastroje ikona);

} // namespace vorna
