#include "flows/nacitani/tok_dokladu.h"
#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/document/vstup_dokladu.h"
#include "core/document/pamet_dokladu.h"
#include "core/document/ulozeni_dokladu.h"
#include "core/register/stav_okna.h"
#include "core/register/pripojeni.h"
#include "flows/davka/davka_dokladu.h"
#include "flows/doklad/otazky.h"
#include <QDir>
#include <QFutureWatcher>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <optional>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// The dialog of "ze složky": the chosen file, or empty.
QString vyber_pdf() {
    SouborovyDialog sd;
    sd.title = QStringLiteral("PDF faktury");
    // An ISDOCX and an e-invoice as XML alone are documents too: their PDF is taken out or drawn.
    sd.filter = QStringLiteral("PDF faktury a e-faktury (*.pdf *.isdocx *.isdoc *.xml)");
    sd.defaultSuffix = QStringLiteral("pdf");
    sd.acceptCaption = QStringLiteral("připojit");
    sd.mustExist = true;
    return dialogy().otevritSoubor(sd);
}

// The run's working copy `kopie` removed, then the file chosen "ze složky" prepared: a PDF as it
// is, an ISDOCX's PDF taken out, an e-invoice XML's PDF drawn. Nothing when nothing was chosen.
std::optional<PripravenyDoklad> vyber_doklad(const QString& kopie) {
    if (QFileInfo::exists(kopie))
        QFile::remove(kopie);
    const QString vybrany = vyber_pdf();
    if (vybrany.isEmpty())
        return std::nullopt;
    return priprav_soubor_procesu(vybrany);
}

// "ze složky" of a new document: replacing what is loaded asked, the document cleared, then the
// file chosen and prepared as vyber_doklad does. Nothing when the operator declined or chose none.
std::optional<PripravenyDoklad> vyber_novy_doklad(Doklad& d, const QString& kopie) {
    if (!smi_nahradit(d, titulek_ulozeni()))
        return std::nullopt;
    d.vycisti(vychozi_formular());
    return vyber_doklad(kopie);
}

} // namespace

void nacti_ze_slozky(Doklad& d, const HledaniDodavatele& dodavatel) {
    // The replacement mode keeps the opened record: clearing would end the mode and make the
    // chosen PDF a new document.
    const bool nahrada = d.nahradaPdf() && !d.zaznam().isEmpty();
    const QString kopie = soubory_pripojeni().doklad;
    const std::optional<PripravenyDoklad> vybrany = nahrada ? vyber_doklad(kopie) : vyber_novy_doklad(d, kopie);
    if (!vybrany)
        return;
    const PripravenyDoklad& pripraveny = *vybrany;
    const QString pdf = pripraveny.pdf;

    if (nahrada)
        nacti_nahradu_pdf(d, pdf);
    else
        ukaz_upozorneni_nacteni(NacistPDF(d, pdf, QString(), QString(), dodavatel));

    // A copy that does not fit is removed and says where and how much room is left.
    zkopiruj_soubor(pdf, kopie);
    if (!pripraveny.upozorneni.isEmpty())
        show_info(pripraveny.upozorneni, titulek_ulozeni());
}

TokDokladu::TokDokladu(Doklad& d, DbSpojeni& db, QObject* parent) : QObject(parent), m_d(d), m_db(db) {}


HledaniDodavatele TokDokladu::hledaniDodavatele() const {
    // Captures the connection itself, not this object, so the lookup must not outlive the
    // connection.
    return [&db = m_db](const QString& ico) { return dodavatel_z_hla(db, ico); };
}


struct TokDokladu::Nacitani {
    QString pdf;
    QString kopie; // the run's working copy (soubory_pripojeni().doklad)
    std::shared_ptr<std::atomic<bool>> zruseno = std::make_shared<std::atomic<bool>>(false);
    QFutureWatcher<VysledekCteni>* hlidac = nullptr;
};

TokDokladu::~TokDokladu() {
    if (m_nacitani)
        m_nacitani->zruseno->store(true);
}

void TokDokladu::zeSlozky() {
    if (m_nacitani)
        return;
    m_pdfTextu.clear();
    if (m_d.nahradaPdf() && !m_d.zaznam().isEmpty()) {
        const QString predtim = m_d.pdf();
        nacti_ze_slozky(m_d, hledaniDodavatele());
        // (the replacement keeps the record's values: the supplier's memory is not asked)
        if (m_d.pdf() != predtim)
            upozorniNaDuplicitu();
        return;
    }
    const QString kopie = soubory_pripojeni().doklad;
    const std::optional<PripravenyDoklad> vybrany = vyber_novy_doklad(m_d, kopie);
    if (!vybrany)
        return;
    const PripravenyDoklad& pripraveny = *vybrany;
    const QString pdf = pripraveny.pdf;
    if (!pripraveny.upozorneni.isEmpty())
        show_info(pripraveny.upozorneni, titulek_ulozeni());
    zacni_nacteni(m_d, pdf, QString());
    m_d.setStav(QStringLiteral("Rozpoznávám… ") + QFileInfo(pdf).fileName());

    auto n = std::make_shared<Nacitani>();
    n->pdf = pdf;
    n->kopie = kopie;
    // The supplier lookup of the worker goes over a connection of its own with the settings of
    // the window's; without a server nothing is looked up.
    const HledaniDodavatele dodavatel = hledani_vlastnim_spojenim(m_db.nastaveni(), m_db.traceCesta());
    const FormularMapa formular = formular_dokladu(m_d);
    const auto zruseno = n->zruseno;
    n->hlidac = new QFutureWatcher<VysledekCteni>(this);
    connect(n->hlidac, &QFutureWatcher<VysledekCteni>::finished, this, [this, n] {
        n->hlidac->deleteLater();
        if (m_nacitani == n)
            dokonciNacitani();
    });
    m_nacitani = n;
    n->hlidac->setFuture(QtConcurrent::run([pdf, formular, dodavatel, zruseno] {
        return precti_pdf_na_pozadi(pdf, formular, dodavatel, [zruseno] { return zruseno->load(); });
    }));
    emit nacitani(true);
}

void TokDokladu::dokonciNacitani() {
    const std::shared_ptr<Nacitani> n = std::exchange(m_nacitani, nullptr);
    const auto konec = qScopeGuard([this] { emit nacitani(false); });
    try {
        const VysledekCteni v = n->hlidac->result();
        // As a load on the window's thread ends: the message, the document as far as it came.
        if (v.chyba) {
            m_d.setStav(QStringLiteral("Zpracovávám: ") + QFileInfo(n->pdf).fileName());
            general_error(*v.chyba);
            return;
        }
        pouzij_nacteni(m_d, v.nacteni, QString(), QString());
        ukaz_upozorneni_nacteni(v.nacteni.rozpoznani.upozorneni);
        m_d.setStav(QStringLiteral("Zpracovávám: ") + QFileInfo(n->pdf).fileName());
        // A copy that does not fit is removed and says where and how much room is left.
        zkopiruj_soubor(n->pdf, n->kopie);
        upozorniNaDuplicitu();
        zPameti();
    } catch (const Chyba& e) {
        general_error(e.zprava());
    } catch (const std::exception& e) {
        general_error(QString::fromLocal8Bit(e.what()));
    }
}

void TokDokladu::zrusNacitani() {
    const std::shared_ptr<Nacitani> n = std::exchange(m_nacitani, nullptr);
    if (!n)
        return;
    n->zruseno->store(true);
    m_d.vycisti(vychozi_formular());
    emit nacitani(false);
}

void TokDokladu::nacti(const QString& pdf, const QString& datum, const QString& messId) {
    m_pdfTextu.clear();
    ukaz_upozorneni_nacteni(NacistPDF(m_d, pdf, datum, messId, hledaniDodavatele()));
    upozorniNaDuplicitu();
    zPameti();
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
    if (m_nacitani)
        zrusNacitani();
    else
        m_d.vycisti(vychozi_formular());
}

DavkaDokladu* TokDokladu::otevrenaDavka() const {
    for (DavkaDokladu* d : m_davky)
        if (d->otevrena())
            return d;
    return nullptr;
}

VysledekUlozeni TokDokladu::uloz(const NastaveniUlozeni& n) {
    // A replacement PDF: the emptied window says that it was stored (nothing else would show it).
    const QString nahrazeny = m_d.nahradaPdf() && !m_d.pdf().isEmpty() ? m_d.zaznam() : QString();
    const QString soubor = QFileInfo(m_d.pdf()).fileName();
    // The ISDOCX or e-invoice XML the loaded PDF was made from, which leaves its folder once saved.
    const QString puvodni = puvodni_soubor(m_d.pdf());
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
    if (v.druh == DruhUlozeni::Novy && !puvodni.isEmpty()) {
        try {
            archivuj_puvodni(puvodni, v.archiv);
        } catch (const Chyba& e) {
            show_info(u"Doklad je uložen; soubor %1 zůstal na svém místě: %2"_s.arg(QDir::toNativeSeparators(puvodni),
                                                                                 e.zprava()),
                      titulek_ulozeni());
        }
    }
    if (v.druh != DruhUlozeni::Odmitnuto) {
        if (v.porsken)
            m_d.oznacUlozeni(v.porsken);
        vycisti();
        if (!nahrazeny.isEmpty() && v.druh == DruhUlozeni::Oprava)
            m_d.setStav(stav_nahrazeno(nahrazeny, soubor));
        if (DavkaDokladu* davka = otevrenaDavka(); davka && v.druh != DruhUlozeni::Oprava)
            davka->ulozeno();
    }
    if (v.zapisovano)
        emit obnovitPrehled();
    if (v.odmitnuti) {
        show_error(v.odmitnuti->zprava, titulek_ulozeni());
        if (v.odmitnuti->fokus)
            emit fokus(*v.odmitnuti->fokus);
    }
    return v;
}

} // namespace vorna
