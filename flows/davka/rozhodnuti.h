#pragma once
// The question every batch asks when the operator moves on from a document that is not saved.
#include <QString>

namespace vorna {

class DavkaDokladu;

// "Načtený a rozpracovaný doklad!" (caption `titulek`): "ponechat" keeps the current document of
// `davka` for later (DavkaDokladu::ponech), "odmítnout" asks the reason and rejects it
// (DavkaDokladu::odmitni). True when it was decided; false when the question or the reason was
// closed without an answer (Esc, the close box, "zpět"): then nothing changes.
bool rozhodni_nedokonceny(DavkaDokladu& davka, const QString& titulek);

} // namespace vorna
