#include "flows/nacitani/tok_dokladu.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/document/ulozeni_dokladu.h"
#include "flows/doklad/otazky.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorna {

void nacti_ze_slozky(Doklad& d, const HledaniDodavatele& dodavatel) {
    // The replacement mode keeps the opened record: clearing would end the mode and make the
    // chosen PDF a new document.
    const bool nahrada = d.nahradaPdf() && !d.zaznam().isEmpty();
    if (!nahrada) {
        if (!smi_nahradit(d, titulek_ulozeni()))
            return;
        d.vycisti(vychozi_formular());
    }

    const QString propojeni = program_folder() + QStringLiteral("propojeni");
    QDir().mkpath(propojeni);
    const QString kopie = propojeni + QStringLiteral("/_doklad.pdf");
    if (QFileInfo::exists(kopie))
        QFile::remove(kopie);

    SouborovyDialog sd;
    sd.title = QStringLiteral("PDF faktury");
    sd.filter = QStringLiteral("PDF faktury (*.pdf)");
    sd.defaultSuffix = QStringLiteral("pdf");
    sd.acceptCaption = QStringLiteral("připojit");
    sd.mustExist = true;
    const QString pdf = dialogy().otevritSoubor(sd);
    if (pdf.isEmpty())
        return;

    if (nahrada)
        nacti_nahradu_pdf(d, pdf);
    else
        NacistPDF(d, pdf, QString(), QString(), dodavatel);

    // A copy that does not fit is removed and says where and how much room is left.
    zkopiruj_soubor(pdf, kopie);
}

TokDokladu::TokDokladu(Doklad& d, DbSpojeni& db, QObject* parent) : QObject(parent), m_d(d), m_db(db) {}

HledaniDodavatele TokDokladu::hledaniDodavatele() const {
    return [&db = m_db](const QString& ico) { return dodavatel_z_hla(db, ico); };
}

void TokDokladu::zeSlozky() {
    const QString predtim = m_d.pdf();
    nacti_ze_slozky(m_d, hledaniDodavatele());
    if (m_d.pdf() != predtim)
        upozorniNaDuplicitu();
}

void TokDokladu::nacti(const QString& pdf, const QString& datum, const QString& messId) {
    NacistPDF(m_d, pdf, datum, messId, hledaniDodavatele());
    upozorniNaDuplicitu();
}

void TokDokladu::upozorniNaDuplicitu() {
    std::optional<Odmitnuti> dup;
    try {
        dup = duplicita_nacteneho(m_db, m_d);
    } catch (const Chyba&) {
        // Only a warning ahead of time: the save checks again and reports what fails then.
        return;
    }
    if (!dup)
        return;
    m_d.setStav(m_d.stav() + QStringLiteral(" – ") + dup->zprava);
    show_info(QStringLiteral("Pozor: ") + dup->zprava, titulek_ulozeni());
}

void TokDokladu::vycisti() {
    m_d.vycisti(vychozi_formular());
}

VysledekUlozeni TokDokladu::uloz(bool zpracovaniEmailu, const NastaveniUlozeni& n) {
    const VysledekUlozeni v = uloz_doklad(m_db, m_d, n);
    if (v.druh != DruhUlozeni::Odmitnuto) {
        vycisti();
        if (zpracovaniEmailu && v.druh != DruhUlozeni::Oprava)
            emit dalsiZEmailu();
    }
    if (v.zapisovano)
        emit obnovitPrehled();
    if (v.odmitnuti) {
        ukaz_odmitnuti(*v.odmitnuti);
        if (v.odmitnuti->fokus)
            emit fokus(*v.odmitnuti->fokus);
    }
    return v;
}

} // namespace vorna
