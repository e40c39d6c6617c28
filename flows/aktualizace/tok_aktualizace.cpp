#include "flows/aktualizace/tok_aktualizace.h"
#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace vorna {

bool dokonci_aktualizaci(const VysledekKontroly& v) {
    if (v.stav == VysledekKontroly::Chyba) {
        general_error(v.chyba);
        return false;
    }
    if (v.stav != VysledekKontroly::NovaVerze)
        return false;
    show_info(QStringLiteral("Nalezena nová verze aplikace Evidence PDF dokladů!\rAplikace bude ukončena a "
                             "spuštěna instalace."),
              QStringLiteral("Zásobník PDF dokladů"));
    return spust_instalator(v);
}

KontrolaAktualizace::KontrolaAktualizace(QObject* parent) : QObject(parent) {
    qRegisterMetaType<vorna::VysledekKontroly>();
    connect(&m_hlidac, &QFutureWatcherBase::finished, this, [this] {
        if (m_zrus->load()) { // the window is closing: nothing more is shown
            m_bezi = false;
            return;
        }
        konec(m_hlidac.result());
    });
}

KontrolaAktualizace::~KontrolaAktualizace() {
    zrus();
    m_hlidac.waitForFinished();
}

bool KontrolaAktualizace::spust() {
    NastaveniAktualizace n;
    if (!hlidej([&] { n = NastaveniAktualizace::nacti(); })) {
        m_spusteno = true;
        return false;
    }
    return spust(n);
}

namespace {

// The check on a thread of the pool: every failure becomes the result the window shows.
VysledekKontroly kontrola_na_pozadi(const NastaveniAktualizace& n, const std::atomic<bool>* zrus,
                                    const PrubehStahovani& prubeh) {
    VysledekKontroly v;
    try {
        v = zkontroluj_aktualizaci(n, zrus, prubeh);
    } catch (const Chyba& e) {
        v.stav = VysledekKontroly::Chyba;
        v.chyba = e.zprava();
    } catch (const std::exception& e) {
        v.stav = VysledekKontroly::Chyba;
        v.chyba = QString::fromUtf8(e.what());
    } catch (...) {
        v.stav = VysledekKontroly::Chyba;
        v.chyba = QStringLiteral("Kontrola aktualizace skončila neočekávanou chybou.");
    }
    return v;
}

} // namespace

bool KontrolaAktualizace::spust(const NastaveniAktualizace& n) {
    if (m_spusteno)
        return false;
    m_spusteno = true;
    m_bezi = true;
    // The progress reaches the window thread queued; a check outliving this object tells nobody.
    QPointer<KontrolaAktualizace> ja(this);
    PrubehStahovani prubeh = [ja](qint64 stazeno, qint64 celkem) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ja, stazeno, celkem] {
                if (ja)
                    emit ja->stahovani(stazeno, celkem);
            },
            Qt::QueuedConnection);
    };
    m_hlidac.setFuture(QtConcurrent::run(
        [n, zrus = m_zrus, prubeh] { return kontrola_na_pozadi(n, zrus.get(), prubeh); }));
    return true;
}

void KontrolaAktualizace::zrus() {
    m_zrus->store(true);
}

void KontrolaAktualizace::konec(const VysledekKontroly& v) {
    m_bezi = false;
    if (v.stav != VysledekKontroly::NovaVerze) {
        dokonci_aktualizaci(v);
        emit hotovo(v);
        return;
    }
    // The installer starts at the program's end, after the closing's own questions.
    m_cekajici = v;
    const QString titulek = QStringLiteral("Zásobník PDF dokladů");
    bool ted = true;
    if (m_rozpracovano && m_rozpracovano()) {
        // Work would be lost by ending now: the operator chooses. A question closed without an
        // answer waits for the end of the program.
        ted = ask_buttons(titulek,
                          QStringLiteral("Nalezena nová verze aplikace Evidence PDF dokladů!\rRozpracovanou práci "
                                         "lze dokončit a novou verzi nainstalovat při ukončení programu."),
                          DruhDialogu::Potvrzeni,
                          {QStringLiteral("Nainstalovat nyní"), QStringLiteral("Při ukončení programu")},
                          mbYes | mbNo) == mrYes;
    } else {
        show_info(QStringLiteral("Nalezena nová verze aplikace Evidence PDF dokladů!\rAplikace bude ukončena a "
                                 "spuštěna instalace."),
                  titulek);
    }
    emit hotovo(v);
    if (ted)
        emit ukoncit();
}

bool KontrolaAktualizace::instalujPriUkonceni() {
    if (m_cekajici.instalator.isEmpty())
        return false;
    const VysledekKontroly v = std::exchange(m_cekajici, VysledekKontroly());
    return spust_instalator(v);
}

} // namespace vorna
