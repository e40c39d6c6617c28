#include "flows/nacitani/tok_dokladu.h"
#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/document/pamet_dokladu.h"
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
    m_pdfTextu.clear();
    nacti_ze_slozky(m_d, hledaniDodavatele());
    zPameti();
}

void TokDokladu::nacti(const QString& pdf, const QString& datum, const QString& messId) {
    m_pdfTextu.clear();
    NacistPDF(m_d, pdf, datum, messId, hledaniDodavatele());
    zPameti();
}

void TokDokladu::zPameti() {
    m_pdfTextu.clear();
    m_text.clear();
    // A record's PDF replaced keeps the record's values. The memory is read over the flow's open
    // connection; without one (no database yet) the document is loaded without it.
    if (m_d.pdf().isEmpty() || !m_d.zaznam().isEmpty() || !m_db.pripojeno())
        return;
    try {
        m_text = text_pdf(m_d.pdf(), 15000);
        m_pdfTextu = m_d.pdf();
        pouzij_pamet(m_db, m_d, m_text, vlastni_firma_z_nastaveni());
    } catch (const Chyba& e) {
        // The document is loaded; only the memory is missing.
        message_box(QStringLiteral("Paměť dodavatelů nebyla použita: %1").arg(e.zprava()), titulek_ulozeni(),
                    DruhDialogu::Varovani, mbOK);
    }
}

void TokDokladu::doPameti(const QMap<Pole, QString>& hodnoty, const QMap<Pole, Zdroj>& zdroje, const QString& pdf,
                          const QString& ucet) {
    if (pdf.isEmpty() || pdf != m_pdfTextu)
        return;
    try {
        zapamatuj_dodavatele(m_db, hodnoty, zdroje, m_text, ucet);
    } catch (const Chyba& e) {
        message_box(QStringLiteral("Doklad je uložen, paměť dodavatele se ale nepodařilo zapsat: %1").arg(e.zprava()),
                    titulek_ulozeni(), DruhDialogu::Varovani, mbOK);
    }
}

void TokDokladu::vycisti() {
    m_d.vycisti(vychozi_formular());
}

VysledekUlozeni TokDokladu::uloz(bool zpracovaniEmailu, const NastaveniUlozeni& n) {
    // What the save takes, for the supplier's memory once it is stored.
    QMap<Pole, QString> hodnoty;
    QMap<Pole, Zdroj> zdroje;
    for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i) {
        hodnoty[Pole(i)] = m_d.text(Pole(i));
        zdroje[Pole(i)] = m_d.zdroj(Pole(i));
    }
    const QString pdf = m_d.zaznam().isEmpty() ? m_d.pdf() : QString();
    const int acc = m_d.dataqr().najdi(QStringLiteral("ACC"));
    const QString ucet = acc >= 0 ? m_d.dataqr()[acc].hodnota : QString();
    const VysledekUlozeni v = uloz_doklad(m_db, m_d, n);
    if (v.druh == DruhUlozeni::Novy)
        doPameti(hodnoty, zdroje, pdf, ucet);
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
