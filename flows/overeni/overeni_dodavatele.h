#pragma once
// The supplier of the document being worked on, checked in the background: when a document is
// loaded or a record opened, and again shortly after the operator changed its VAT ID or IČ, the
// VAT register and ARES are asked (the answers kept in the database first) off the window thread;
// the answer goes into the Doklad, whose signal the form shows. An answer about values the document
// no longer has is dropped. A register that does not answer makes the check "nedostupný"; the
// document is never held for it. When the document is saved, its check is kept with the record.
#include "core/registry/overeni.h"
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <functional>

namespace vorna {

class DbSpojeni;
class Doklad;

class OvereniDodavatele : public QObject {
    Q_OBJECT

  public:
    // `nastaveni` reads the registries' settings (throws Chyba for a bad one) at each check.
    OvereniDodavatele(Doklad& d, DbSpojeni& db, std::function<NastaveniRegistru()> nastaveni,
                      QObject* parent = nullptr);
    ~OvereniDodavatele() override;

    // Checks the document's present values now.
    void over();

  signals:
    // A check ended (its answer is in the Doklad).
    void overeno();

  private:
    struct Hodnoty {
        QString dic; // digits
        QString ico;
        QString ucet;
        bool operator==(const Hodnoty&) const = default;
    };
    struct Odpovedi {
        std::optional<OdpovedRegistruDph> dph;
        std::optional<OdpovedAres> ares;
    };
    Hodnoty hodnoty() const;
    void hotovo();
    void uloz(qint64 porsken);

    Doklad& m_d;
    DbSpojeni& m_db;
    std::function<NastaveniRegistru()> m_nastaveni;
    QTimer m_odklad;
    QFutureWatcher<Odpovedi> m_beh;
    Hodnoty m_dotaz;  // the values of the running check
    Hodnoty m_overene; // the values the Doklad's check is of
    bool m_znovu = false;
    // Counts the clearings of the document: an answer begun before the last one is not its.
    quint64 m_generace = 0;
    quint64 m_generaceDotazu = 0;
};

} // namespace vorna
