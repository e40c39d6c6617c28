#include "flows/sledovani/tok_slozky.h"
#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/common/ini.h"
#include "core/common/soubory.h"
#include "core/document/doklad.h"
#include "core/document/vstup_dokladu.h"
#include "core/sledovani/sledovana_slozka.h"
#include "flows/davka/rozhodnuti.h"
#include "flows/doklad/otazky.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

const QString k_titulek = u"Sledovaná složka"_s;

} // namespace

TokSlozky::TokSlozky(const Doklad& doklad, QString souborNastaveni, QString programovaSlozka, QObject* parent)
    : QObject(parent), m_doklad(doklad), m_souborNastaveni(std::move(souborNastaveni)),
      m_programovaSlozka(std::move(programovaSlozka)), m_cekani(new QTimer(this)) {
    m_cekani->setSingleShot(true);
    connect(m_cekani, &QTimer::timeout, this, [this] { hlidej([this] { otevriDalsi(); }); });
}

TokSlozky::~TokSlozky() = default;

bool TokSlozky::ceka() const {
    return m_cekani->isActive();
}

QString TokSlozky::aktualni() const {
    return m_aktualni ? m_aktualni->puvodni : QString();
}

QString TokSlozky::programovaSlozka() const {
    return m_programovaSlozka.isEmpty() ? program_folder() : m_programovaSlozka;
}

bool TokSlozky::nastavena() const {
    return !NastaveniSledovani::nacti(IniSoubor(m_souborNastaveni), programovaSlozka()).slozka.isEmpty();
}

// The folder of the setting, watched from the first batch on for the rest of the run: the quiet
// time of the files seen then goes on counting between batches.
bool TokSlozky::otevriSlozku() {
    const NastaveniSledovani n = NastaveniSledovani::nacti(IniSoubor(m_souborNastaveni), programovaSlozka());
    if (n.slozka.isEmpty()) {
        show_error(u"Sledovaná složka není nastavena.\rZapište ji klíčem Sledovana do sekce [Slozka] souboru %1."_s.arg(
                       QDir::toNativeSeparators(m_souborNastaveni)),
                   k_titulek);
        return false;
    }
    if (!m_slozka || m_slozka->slozka() != QDir::cleanPath(n.slozka))
        m_slozka = std::make_unique<SledovanaSlozka>(n.slozka, qint64(n.klidSekund) * 1000);
    return true;
}

void TokSlozky::zeSlozky() {
    if (m_otevrena) {
        show_error(u"Dávka ze sledované složky je už otevřená."_s, k_titulek);
        return;
    }
    if (!smi_nahradit(m_doklad, k_titulek))
        return;
    m_okoli.vycisti();
    if (!otevriSlozku())
        return;
    m_otevrena = true;
    m_hotovo = false;
    m_poradi = 0;
    m_vynechat.clear();
    otevriDalsi();
}

void TokSlozky::otevriDalsi() {
    if (!m_otevrena)
        return;
    emit cekani(false);
    // Kept files come again in a later batch, after the new ones; this batch took them once.
    std::optional<PrevzatySoubor> f = m_slozka->prevezmi(true, m_vynechat);
    if (!f) {
        if (m_slozka->cekajici() > 0) {
            m_cekani->start(int(std::max<qint64>(m_slozka->zbyvaMs(), 200)));
            emit pozice(u"Čekám na soubory"_s, u"zapisují se do sledované složky"_s);
            emit cekani(true);
            return;
        }
        if (m_poradi == 0) {
            ukonci();
            show_info(u"Ve sledované složce nejsou žádné doklady."_s, k_titulek);
            return;
        }
        m_hotovo = true;
        emit hotovoZmena(true);
        return;
    }
    m_aktualni = std::make_unique<PrevzatySoubor>(*f);
    emit pozice(u"%1. doklad ze složky"_s.arg(++m_poradi), QFileInfo(f->puvodni).fileName());
    if (m_poradi == 1)
        emit zacatek();
    // An ISDOCX or an e-invoice XML: its PDF and companion in the run's folder; the save archives
    // the file it came from. A file that is no document is rejected with the reason.
    PripravenyDoklad p;
    try {
        p = priprav_soubor_procesu(f->soubor);
    } catch (const Chyba& e) {
        if (druh_souboru(f->soubor) == DruhVstupu::Jiny && QFileInfo(f->soubor).isFile()) {
            m_slozka->odloz(*f, Odlozeni::Odmitnout, e.zprava());
            m_aktualni.reset();
        }
        throw;
    }
    if (!p.upozorneni.isEmpty())
        show_info(p.upozorneni, k_titulek);
    m_okoli.nacti(p.pdf);
}

// The current file leaves the batch: saved (gone with its save) or, when still here, kept.
void TokSlozky::uvolniAktualni() {
    if (!m_aktualni)
        return;
    const PrevzatySoubor f = *m_aktualni;
    m_aktualni.reset();
    if (QFileInfo::exists(f.soubor))
        m_vynechat.insert(m_slozka->odloz(f, Odlozeni::Ponechat));
    else
        m_slozka->hotovo(f);
}

void TokSlozky::dalsiDoklad() {
    if (!m_otevrena)
        return;
    uvolniAktualni();
    if (!m_hotovo)
        otevriDalsi();
}

void TokSlozky::ulozeno() {
    if (m_hotovo)
        ukonci();
    else
        dalsiDoklad();
}

void TokSlozky::dalsi() {
    if (m_hotovo || ceka()) {
        ukonci();
        return;
    }
    if (!m_doklad.neulozen()) {
        dalsiDoklad();
        return;
    }
    // The document on screen has not been decided: keep it for later or reject it.
    if (rozhodni_nedokonceny(*this, k_titulek))
        dalsiDoklad();
}

void TokSlozky::ponech() {
    if (m_aktualni) {
        m_vynechat.insert(m_slozka->odloz(*m_aktualni, Odlozeni::Ponechat));
        m_aktualni.reset();
    }
    m_okoli.vycisti();
}

void TokSlozky::odmitni(const QString& duvod) {
    if (m_aktualni) {
        m_slozka->odloz(*m_aktualni, Odlozeni::Odmitnout, duvod);
        m_aktualni.reset();
    }
    m_okoli.vycisti();
}

void TokSlozky::ukonci() {
    m_cekani->stop();
    if (m_aktualni && m_doklad.neulozen())
        m_okoli.vycisti();
    uvolniAktualni();
    m_otevrena = false;
    m_hotovo = false;
    emit cekani(false);
    emit konec();
    emit hotovoZmena(false);
}

} // namespace vorna
