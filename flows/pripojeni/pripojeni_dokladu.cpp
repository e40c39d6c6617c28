#include "flows/pripojeni/pripojeni_dokladu.h"

#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/document/doklad.h"
#include "core/register/stav_okna.h"
#include "core/register/stavy.h"

using namespace Qt::StringLiterals;

namespace vorna {

namespace {
const QString titulek = u"Zásobník PDF dokladů"_s;
} // namespace

PripojeniDokladu::PripojeniDokladu(DbSpojeni& db, Doklad& doklad, std::optional<SouboryPripojeni> soubory,
                                   QObject* parent)
    : QObject(parent), m_db(db), m_doklad(doklad), m_soubory(std::move(soubory)) {}

void PripojeniDokladu::pripojit(const QList<quint32>& idFaktur) {
    const TypDokladu typ = m_doklad.typ();
    switch (akce_pripojeni(typ == TypDokladu::Faktura, typ == TypDokladu::JinyDoklad,
                           !m_doklad.pdf().isEmpty())) {
    case AkcePripojeni::FakturaKFakture:
        show_error(u"Nelze připojovat fakturu k faktuře!"_s, titulek);
        break;
    case AkcePripojeni::Pripojit:
        pripojKFakturam(idFaktur);
        break;
    case AkcePripojeni::NahradaPdf:
        nahradaPdf();
        break;
    case AkcePripojeni::Nic:
        break;
    }
}

void PripojeniDokladu::nahradaPdf() {
    // Record opening skips its clearing while the mode is set. The mode lasts while the record
    // stays open: a PDF loaded "ze složky" then becomes the record's new PDF, which "uložit"
    // stores with the correction; "vyčistit" ends it.
    m_doklad.setNahradaPdf(true);
    emit otevritZaznam();
    if (m_doklad.zaznam().isEmpty()) {
        m_doklad.setNahradaPdf(false);
        return;
    }
    emit vstupPovolen();
    emit stav(stav_nahrady_pdf(m_doklad.zaznam()));
}

void PripojeniDokladu::pripojKFakturam(const QList<quint32>& idFaktur) {
    // Nothing selected: refused before the question, which would otherwise ask about no invoice.
    if (idFaktur.isEmpty()) {
        show_error(u"Vyberte faktury pro připojení dokladu!"_s, titulek);
        return;
    }
    const DokladFronty doklad = doklad_fronty(m_doklad.messId(), m_doklad.pdf());
    const int odpoved = ask_buttons(titulek, u"Opravdu připojit doklad k vybraným fakturám?"_s,
                                    DruhDialogu::Potvrzeni, {u"připojit"_s, u"zpět"_s}, mbOK | mbCancel);
    if (odpoved != mrOk) {
        zapis_doklad_zpet(m_db, doklad, StavZpravy::ceka.toString());
        emit vycistit();
        return;
    }
    {
        // The window's reactions to the run (the overview held still while its current row goes
        // through the invoices) end with it, also with a failed one.
        emit zaneprazdneno(true);
        struct Konec {
            PripojeniDokladu& tok;
            ~Konec() { emit tok.zaneprazdneno(false); }
        } konec{*this};
        PrubehPripojeni prubeh;
        prubeh.predFakturou = [&](int i) { emit naFakture(idFaktur[i]); };
        pripoj_k_fakturam(m_db, idFaktur, doklad, m_soubory ? *m_soubory : soubory_pripojeni(), prubeh);
    }
    emit vycistit();
    emit dalsiZFronty();
}

} // namespace vorna
