#include "flows/overeni/overeni_dodavatele.h"
#include "core/common/chyba.h"
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "core/recognition/vysledek.h"
#include <QtConcurrent/QtConcurrent>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {
// The pause after the last change of "DIČ" or "IČ" before they are checked (the operator types).
constexpr int k_odkladMs = 800;
} // namespace

OvereniDodavatele::OvereniDodavatele(Doklad& d, DbSpojeni& db, std::function<NastaveniRegistru()> nastaveni,
                                     QObject* parent)
    : QObject(parent), m_d(d), m_db(db), m_nastaveni(std::move(nastaveni)) {
    m_odklad.setSingleShot(true);
    m_odklad.setInterval(k_odkladMs);
    connect(&m_odklad, &QTimer::timeout, this, &OvereniDodavatele::over);
    connect(&m_d, static_cast<void (Doklad::*)()>(&Doklad::nacten), this, &OvereniDodavatele::over);
    connect(&m_d, &Doklad::zmenaZaznamu, this, [this] {
        if (!m_d.zaznam().isEmpty())
            m_odklad.start(0);
    });
    connect(&m_d, &Doklad::zmenaPole, this, [this](Pole p) {
        if ((p == Pole::Dic || p == Pole::Ico) && (std::as_const(m_d).nacten() || !m_d.zaznam().isEmpty()))
            m_odklad.start();
    });
    connect(&m_d, &Doklad::vycisten, this, [this] {
        m_odklad.stop();
        m_overene = {};
        m_znovu = false;
        ++m_generace;
    });
    connect(&m_d, &Doklad::ulozen, this, &OvereniDodavatele::uloz);
    connect(&m_beh, &QFutureWatcher<Odpovedi>::finished, this, &OvereniDodavatele::hotovo);
}

OvereniDodavatele::~OvereniDodavatele() {
    // A running request ends within its time limit; the window's end waits for it no longer.
    m_beh.disconnect(this);
}

OvereniDodavatele::Hodnoty OvereniDodavatele::hodnoty() const {
    Hodnoty h;
    h.dic = cislice_dic(m_d.text(Pole::Dic));
    const QString ico = m_d.text(Pole::Ico).trimmed();
    if (ico_platne(ico))
        h.ico = ico;
    h.ucet = ucet_dokladu(m_d.dataqr());
    return h;
}

void OvereniDodavatele::over() {
    const Hodnoty h = hodnoty();
    if (m_beh.isRunning()) {
        // One request at a time: the newer values are checked when it ends.
        m_znovu = m_dotaz != h;
        return;
    }
    m_znovu = false;
    if (h.dic.isEmpty() && h.ico.isEmpty()) {
        m_overene = h;
        m_d.setOvereni({}, false);
        return;
    }
    NastaveniRegistru n;
    Odpovedi pamet;
    try {
        n = m_nastaveni();
        PametRegistru p(m_db);
        if (!h.dic.isEmpty())
            pamet.dph = p.dph(h.dic);
        if (!h.ico.isEmpty())
            pamet.ares = p.ares(h.ico);
    } catch (const DbChyba&) {
        // The kept answers cannot be read: the registries are asked.
    } catch (const Chyba& e) {
        // A setting names no usable address: the check cannot run.
        OvereniDokladu o;
        if (!h.dic.isEmpty())
            o.dph = OvereniDph{StavDph::Nedostupny, h.dic, h.ucet, std::nullopt, {}, {}, e.zprava()};
        if (!h.ico.isEmpty())
            o.ares = OdpovedAres{h.ico, StavAres::Nedostupny, {}, {}, e.zprava()};
        m_overene = h;
        m_d.setOvereni(o, false);
        return;
    }
    const bool vse = (h.dic.isEmpty() || pamet.dph) && (h.ico.isEmpty() || pamet.ares);
    m_dotaz = h;
    if (vse) {
        // Everything known already: no thread, no wait.
        OvereniDokladu o;
        if (pamet.dph)
            o.dph = vyhodnot_dph(*pamet.dph, h.ucet, QDate::currentDate());
        o.ares = pamet.ares;
        m_overene = h;
        m_d.setOvereni(o, false);
        emit overeno();
        return;
    }
    m_generaceDotazu = m_generace;
    m_d.setOvereni(m_d.overeni(), true);
    m_beh.setFuture(QtConcurrent::run([n, h, pamet]() {
        Odpovedi o = pamet;
        if (!h.dic.isEmpty() && !o.dph)
            o.dph = zeptej_se_registru_dph(n, h.dic);
        if (!h.ico.isEmpty() && !o.ares)
            o.ares = zeptej_se_ares(n, h.ico);
        return o;
    }));
}

void OvereniDodavatele::hotovo() {
    const Odpovedi a = m_beh.result();
    try {
        PametRegistru p(m_db);
        if (a.dph)
            p.uloz(*a.dph);
        if (a.ares)
            p.uloz(*a.ares);
    } catch (const DbChyba&) {
        // Not kept: the next check asks again.
    }
    const Hodnoty h = hodnoty();
    const bool tentyz = m_generaceDotazu == m_generace;
    if (tentyz && h == m_dotaz) {
        OvereniDokladu o;
        if (a.dph)
            o.dph = vyhodnot_dph(*a.dph, h.ucet, QDate::currentDate());
        o.ares = a.ares;
        m_overene = h;
        m_d.setOvereni(o, false);
        emit overeno();
    }
    if (m_znovu || !tentyz || h != m_dotaz)
        if (!h.dic.isEmpty() || !h.ico.isEmpty())
            over();
}

void OvereniDodavatele::uloz(qint64 porsken) {
    try {
        PametRegistru p(m_db);
        // A supplier taken from ARES is known to the supplier lookup from now on.
        const auto& a = m_d.overeni().ares;
        if (a && a->stav == StavAres::Nalezen && m_d.zdroj(Pole::Firma) == Zdroj::Ares &&
            a->ico == m_d.text(Pole::Ico).trimmed())
            p.ulozDodavatele(a->subjekt);
        // The check of the values saved; a check of other values (or none) is not kept.
        if (m_d.overeni().dph && hodnoty() == m_overene)
            p.ulozOvereniZaznamu(porsken, *m_d.overeni().dph);
    } catch (const DbChyba&) {
        // The record is saved; its check is asked again before filing.
    }
}

} // namespace vorna
