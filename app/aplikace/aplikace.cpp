/*
 * Builds the objects one run works with and joins them by callbacks and Qt signals. The
 * constructor settles the settings paths, the connection and the document first, because every
 * flow made after that takes references to them. Scanning, supplier checking, approval and the
 * update check are created only when their accessor is first called. Window dialogs are looked up
 * through one shared member at call time, so the window may be attached or detached later.
 * Teardown runs from the dependent objects back to the loading flow.
 */
#include "app/aplikace/aplikace.h"
#include "core/document/doklad.h"
#include "flows/aktualizace/tok_aktualizace.h"
#include "core/common/ini.h"
#include "core/common/soubory.h"
#include "flows/davka/tok_emailu.h"
#include "flows/nacitani/tok_dokladu.h"
#include "flows/otevreni/otevreni_zaznamu.h"
#include "flows/overeni/overeni_dodavatele.h"
#include "flows/schvaleni/tok_schvaleni.h"
#include "flows/pripojeni/pripojeni_dokladu.h"
#include "flows/sken/rozpoznani_skenu.h"
#include "flows/sledovani/tok_slozky.h"

#include <QDir>
#include <QTimer>

namespace vorna {

// Without a given file the two settings paths come from separate lookups and may differ; a given
// file serves as both.
Aplikace::Aplikace(const VolbyAplikace& volby, QObject* parent)
    : QObject(parent), m_argumenty(volby.argumenty), m_start(cti_parametry(volby.argumenty)),
      m_souborNastaveni(volby.souborNastaveni.isEmpty() ? soubor_nastaveni() : volby.souborNastaveni),
      m_souborNastaveniDb(volby.souborNastaveni.isEmpty() ? soubor_nastaveni_db() : volby.souborNastaveni),
      m_db(std::make_unique<DbSpojeni>()), m_doklad(std::make_unique<Doklad>()) {
    m_db->nastav(cti_nastaveni_db_ze_souboru(m_souborNastaveniDb, m_db->nastaveni()));
    if (volby.stopaVPracovniSlozce)
        m_db->nastavTrace(QDir::current().filePath(QStringLiteral("monitor.sql")));
    propojToky();
}

void Aplikace::propojToky() {
    // Made first, since the callbacks below capture this object by reference; it must not be
    // replaced while those flows live.
    m_tokDokladu = std::make_unique<TokDokladu>(*m_doklad, *m_db);
    TokDokladu& tok = *m_tokDokladu;
    OkoliTokuEmailu okoli;
    okoli.nacti = [&tok](const RadekProtokolu& r) { tok.nacti(r.pdf, r.datum, r.messId); };
    okoli.vycisti = [&tok] { tok.vycisti(); };
    // Answers false while no window is attached, so the batch can ask at any time.
    okoli.seznam = [this](bool jennezpracovane) { return m_okno.seznamEmailu && m_okno.seznamEmailu(jennezpracovane); };
    m_tokEmailu = std::make_unique<TokEmailu>(*m_db, *m_doklad, std::move(okoli));
    tok.pridejDavku(*m_tokEmailu);
    m_tokSlozky = std::make_unique<TokSlozky>(*m_doklad, m_souborNastaveni, QString());
    m_tokSlozky->setOkoli({[&tok](const QString& pdf) { tok.nacti(pdf); }, [&tok] { tok.vycisti(); }});
    tok.pridejDavku(*m_tokSlozky);

    m_pripojeni = std::make_unique<PripojeniDokladu>(*m_db, *m_doklad);
    // The loading flow is the context object, so Qt drops the connection when that flow is
    // destroyed.
    connect(m_pripojeni.get(), &PripojeniDokladu::vycistit, m_tokDokladu.get(), [&tok] { tok.vycisti(); });
    connect(m_pripojeni.get(), &PripojeniDokladu::dalsiZFronty, m_tokDokladu.get(), [&tok] {
        if (DavkaDokladu* davka = tok.otevrenaDavka())
            davka->dalsiDoklad();
    });
    m_rozpoznaniSkenu = std::make_unique<RozpoznaniSkenu>(*m_doklad, *m_db);
    m_otevreni = std::make_unique<OtevreniZaznamu>(*m_doklad, *m_db);
}

void Aplikace::pripojOkno(OknoAplikace okno) {
    m_okno = std::move(okno);
}

SkenovaniDokladu& Aplikace::skenovani() {
    if (m_sken)
        return *m_sken;
    DialogySkenovani d;
    // Without a dialog the choice is -1, and the options callback below answers false.
    d.vyberSkener = [this](const QVector<ZarizeniSkeneru>& z) { return m_okno.skener.vyberSkener ? m_okno.skener.vyberSkener(z) : -1; };
    d.nastaveni = [this](NastaveniSkeneru& n) { return m_okno.skener.nastaveni && m_okno.skener.nastaveni(n); };
    m_sken = std::make_unique<SkenovaniDokladu>(*m_doklad, std::move(d));
    connect(m_sken.get(), &SkenovaniDokladu::vycistit, m_tokDokladu.get(), [this] { m_tokDokladu->vycisti(); });
    connect(m_sken.get(), &SkenovaniDokladu::hotovo, m_rozpoznaniSkenu.get(), &RozpoznaniSkenu::nacti);
    connect(m_sken.get(), &SkenovaniDokladu::stav, m_doklad.get(), &Doklad::setStav);
    // Released while a scan ran: the flow goes once it has left its signal.
    connect(m_sken.get(), &SkenovaniDokladu::skonceno, this, [this] {
        if (m_uvolnitSken)
            QTimer::singleShot(0, this, [this] { uvolniSkenovani(); });
    });
    return *m_sken;
}

void Aplikace::uvolniSkenovani() {
    // Cleared first and set again only if the scan still runs, so a deferred call that comes too
    // early waits for the next skonceno. For a running scan, uvolni is therefore called at least
    // twice.
    m_uvolnitSken = false;
    if (!m_sken)
        return;
    m_sken->uvolni();
    // A scan still running ends on its own once its page is cancelled; the flow goes then.
    if (m_sken->bezi())
        m_uvolnitSken = true;
    else
        m_sken.reset();
}

Aplikace::Aplikace(const QStringList& argumenty, QObject* parent)
    : Aplikace(VolbyAplikace{argumenty, QString(), true}, parent) {}

// The update check's thread ends (it is cancelled and joined) and the approval run stops its
// refreshing before the connection goes.
Aplikace::~Aplikace() {
    // As plain children these two would be deleted by the QObject destructor, after the connection
    // and document members are gone. The approval object also refers to m_otevreni, so it must go
    // before that is reset.
    delete std::exchange(m_aktualizace, nullptr);
    delete std::exchange(m_schvaleni, nullptr);
    m_sken.reset();
    m_rozpoznaniSkenu.reset();
    m_otevreni.reset();
    m_pripojeni.reset();
    m_tokSlozky.reset();
    m_tokEmailu.reset();
    m_tokDokladu.reset();
}

bool Aplikace::maDatabazi() const {
    // A host of only spaces, such as "  ", counts as no server.
    return !m_db->nastaveni().host.trimmed().isEmpty();
}

OvereniDodavatele& Aplikace::overeniDodavatele() {
    if (!m_overeni) {
        // The path is copied into the callback, which opens the file anew at each call and so sees
        // settings edited during the run.
        const QString soubor = m_souborNastaveni;
        m_overeni = new OvereniDodavatele(*m_doklad, *m_db, [soubor] {
            return cti_nastaveni_registru(IniSoubor(soubor), program_folder());
        }, this);
    }
    return *m_overeni;
}

TokSchvaleni& Aplikace::schvaleni() {
    if (!m_schvaleni)
        m_schvaleni = new TokSchvaleni(*m_doklad, *m_db, *m_otevreni, m_start, this);
    return *m_schvaleni;
}

KontrolaAktualizace& Aplikace::aktualizace() {
    if (!m_aktualizace) {
        m_aktualizace = new KontrolaAktualizace(this);
        m_aktualizace->setObjectName(QStringLiteral("IdFTP1"));
    }
    return *m_aktualizace;
}

} // namespace vorna
