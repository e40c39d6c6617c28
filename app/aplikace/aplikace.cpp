#include "app/aplikace/aplikace.h"
#include "core/document/doklad.h"
#include "flows/aktualizace/tok_aktualizace.h"
#include "core/common/ini.h"
#include "core/common/soubory.h"
#include "flows/overeni/overeni_dodavatele.h"

#include <QDir>

namespace vorna {

Aplikace::Aplikace(const VolbyAplikace& volby, QObject* parent)
    : QObject(parent), m_argumenty(volby.argumenty), m_start(cti_parametry(volby.argumenty)),
      m_souborNastaveni(volby.souborNastaveni.isEmpty() ? soubor_nastaveni() : volby.souborNastaveni),
      m_souborNastaveniDb(volby.souborNastaveni.isEmpty() ? soubor_nastaveni_db() : volby.souborNastaveni),
      m_db(std::make_unique<DbSpojeni>()), m_doklad(std::make_unique<Doklad>()) {
    m_db->nastav(cti_nastaveni_db_ze_souboru(m_souborNastaveniDb, m_db->nastaveni()));
    if (volby.stopaVPracovniSlozce)
        m_db->nastavTrace(QDir::current().filePath(QStringLiteral("monitor.sql")));
}

Aplikace::Aplikace(const QStringList& argumenty, QObject* parent)
    : Aplikace(VolbyAplikace{argumenty, QString(), true}, parent) {}

// The update check's thread ends (it is cancelled and joined) before the connection goes.
Aplikace::~Aplikace() {
    delete std::exchange(m_aktualizace, nullptr);
}

bool Aplikace::maDatabazi() const {
    return !m_db->nastaveni().host.trimmed().isEmpty();
}

OvereniDodavatele& Aplikace::overeniDodavatele() {
    if (!m_overeni) {
        const QString soubor = m_souborNastaveni;
        m_overeni = new OvereniDodavatele(*m_doklad, *m_db, [soubor] {
            return cti_nastaveni_registru(IniSoubor(soubor), program_folder());
        }, this);
    }
    return *m_overeni;
}

KontrolaAktualizace& Aplikace::aktualizace() {
    if (!m_aktualizace) {
        m_aktualizace = new KontrolaAktualizace(this);
        m_aktualizace->setObjectName(QStringLiteral("IdFTP1"));
    }
    return *m_aktualizace;
}

} // namespace vorna
