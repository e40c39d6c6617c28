/*
 * Runs the scanning loop as a chain of callbacks: scanner start, choice of device, options, page
 * image, page PDF, joining, then the question that leads back to the start or to the end. Answers
 * pass through krok, which drops those arriving after the loop has ended and turns an unexpected
 * error into an end. m_bezi marks a running loop. When uvolni comes during a run it sets m_uvolnit
 * and cancels; the steps look at that flag before they ask or go on, and konec then releases the
 * scanner.
 */
#include "flows/sken/skenovani_dokladu.h"

#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "core/register/pripojeni.h"
#include "flows/doklad/otazky.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace vorna {

namespace {

const QString titulek = QStringLiteral("Zásobník PDF dokladů");
const QString titulekSkenu = QStringLiteral("PDF sken");

// Only Yes repeats; No and Cancel both give up.
bool opakovat() {
    return message_box(QStringLiteral("Chyba skenování dokladu. Opakovat?"), titulek, DruhDialogu::Potvrzeni,
                       mbYes | mbNo | mbCancel) == mrYes;
}

} // namespace

SkenovaniDokladu::SkenovaniDokladu(const Doklad& doklad, DialogySkenovani dialogy, Tvorba tvorba,
                                   std::shared_ptr<SpojovacStran> spojovac, QObject* parent)
    : QObject(parent), m_doklad(doklad), m_dialogy(std::move(dialogy)),
      m_tvorba(tvorba ? std::move(tvorba) : Tvorba(vytvor_skener)),
      m_spojovac(spojovac ? std::move(spojovac) : std::make_shared<SpojovacNastroj>()) {}

SkenovaniDokladu::~SkenovaniDokladu() {
    if (m_skener)
        m_skener->uvolni();
}

// The result is read on the flow's own thread and handed to `potom` inside krok, so work that
// finishes after the loop has ended changes nothing. The work itself must hold copies of what it
// needs, as it runs on another thread.
template <typename T, typename Prace, typename Potom>
void SkenovaniDokladu::naPozadi(Prace prace, Potom potom) {
    auto* w = new QFutureWatcher<T>(this);
    connect(w, &QFutureWatcherBase::finished, this, [this, w, potom] {
        const T v = w->result();
        w->deleteLater();
        krok([&] { potom(v); });
    });
    w->setFuture(QtConcurrent::run(std::move(prace)));
}

void SkenovaniDokladu::krok(const std::function<void()>& f) {
    if (!m_bezi) // an answer that comes after the loop has ended
        return;
    // The step may have ended the loop before it failed; the second look at m_bezi keeps skonceno
    // from being sent twice for one run.
    if (!hlidej(f) && m_bezi)
        konec(KonecSkenu::Selhani);
}

bool SkenovaniDokladu::skenuj() {
    if (m_bezi)
        return false;
    // Set before the first question, so that a second call made while the dialog is open is
    // refused.
    m_bezi = true;
    m_uvolnit = false;
    krok([this] {
        if (!smi_ukoncit_nahradu(m_doklad, titulek))
            return konec(KonecSkenu::Zpet);
        emit vycistit();
        // A new work folder; the previous scan's goes with its pages.
        m_slozka.reset();
        // Reset beforehand, because a plain assignment would create the new folder while the old
        // one still exists.
        m_slozka = std::make_unique<SlozkaSkenu>();
        m_stran = 0;
        strana();
    });
    // True means that the loop was started. It may have ended already, for example with Zpet, and
    // skonceno is then sent before this returns.
    return true;
}

void SkenovaniDokladu::zrus() {
    if (m_skener)
        m_skener->zrus();
}

void SkenovaniDokladu::uvolni() {
    if (!m_skener)
        return;
    // A page being read ends with the cancel; the loop then ends without asking and releases
    // the scanner when it has left it.
    if (m_bezi) {
        // The flag goes first: an answer given from within zrus() must already find it set, or the
        // operator would be asked to repeat.
        m_uvolnit = true;
        m_skener->zrus();
        return;
    }
    zapomen();
    m_zarizeni.clear();
}

void SkenovaniDokladu::zapomen() {
    if (!m_skener)
        return;
    m_skener->uvolni();
    // The move leaves m_skener empty at once, so the next strana() makes a new scanner while the
    // old one waits for its destruction.
    m_zapomenute.push_back(std::move(m_skener));
    QTimer::singleShot(0, this, [this] { m_zapomenute.clear(); });
}

void SkenovaniDokladu::hlas(const QString& chyba) {
    if (!chyba.isEmpty() && !m_uvolnit)
        show_error(chyba, titulekSkenu);
}

void SkenovaniDokladu::konecHledani() {
    // Several paths call this for one search; the flag lets hledani(false) go out once for each
    // hledani(true).
    if (m_hleda) {
        m_hleda = false;
        emit hledani(false);
    }
}

void SkenovaniDokladu::konec(KonecSkenu k) {
    konecHledani();
    // Cleared before skonceno is sent, so that a slot of that signal can start the next scan.
    m_bezi = false;
    if (m_uvolnit) {
        m_uvolnit = false;
        zapomen();
        m_zarizeni.clear();
    }
    emit skonceno(k);
}

// ---------------------------------------------------------------- one page

void SkenovaniDokladu::strana() {
    QFile::remove(m_slozka->strBmp());
    if (!m_skener)
        m_skener = m_tvorba();
    // Starting the scanner and searching its devices can take seconds (network scanners): the
    // window shows that it is busy meanwhile.
    const bool vyber = m_zarizeni.isEmpty();
    if (vyber && !m_hleda) {
        m_hleda = true;
        emit hledani(true);
    }
    m_skener->inicializuj(
        [this, vyber](bool ok, const QString&) { krok([&] { poInicializaci(ok, vyber); }); });
}

void SkenovaniDokladu::poInicializaci(bool ok, bool vyber) {
    if (!ok) {
        konecHledani();
        if (!m_uvolnit)
            show_error(QStringLiteral("Chyba rozhraní TWAIN!"), titulek);
        return nenaskenovano();
    }
    if (!vyber)
        return otevri();
    m_skener->zarizeni([this](const QVector<ZarizeniSkeneru>& s) { krok([&] { poZarizenich(s); }); });
}

void SkenovaniDokladu::poZarizenich(const QVector<ZarizeniSkeneru>& seznam) {
    konecHledani();
    if (m_uvolnit)
        return nenaskenovano();
    if (seznam.isEmpty()) {
        zapomen();
        show_error(QStringLiteral("Nebyl nalezen žádný skener."), titulekSkenu);
        return konec(KonecSkenu::BezSkeneru);
    }
    const int i = m_dialogy.vyberSkener(seznam);
    // An index outside the list counts as no choice. With three devices 0 to 2 are accepted, -1
    // and 3 end the loop.
    if (i < 0 || i >= seznam.size()) {
        zapomen();
        return konec(KonecSkenu::BezSkeneru);
    }
    m_zarizeni = seznam[i].nazev;
    otevri();
}

void SkenovaniDokladu::otevri() {
    // From the second page on the device is normally open already and the loop goes straight to
    // the options.
    if (m_skener->otevrene() == m_zarizeni)
        return nastaveni();
    m_skener->otevri(m_zarizeni, [this](bool ok, const QString& chyba) {
        krok([&] {
            if (ok)
                return nastaveni();
            m_zarizeni.clear(); // gone: the next attempt lets the operator choose again
            hlas(chyba);
            nenaskenovano();
        });
    });
}

// Offers the options, sets the chosen ones and acquires the page, each answer in a krok of its
// own. Closing the options dialog counts as a page not scanned and leads to the retry question.
void SkenovaniDokladu::nastaveni() {
    m_skener->nastaveni([this](const NastaveniSkeneru& nabidka) {
        krok([&] {
            if (m_skener->otevrene() != m_zarizeni) { // the worker ended meanwhile
                hlas(QStringLiteral("Ovladač skeneru neočekávaně skončil."));
                return nenaskenovano();
            }
            NastaveniSkeneru n = nabidka;
            // The flag is read after the dialog, since the window may have been closed while it
            // was open.
            if (!m_dialogy.nastaveni(n) || m_uvolnit)
                return nenaskenovano();
            m_skener->nastav(n, [this](bool ok, const QString& chyba) {
                krok([&] {
                    if (!ok) {
                        hlas(chyba);
                        return nenaskenovano();
                    }
                    m_skener->skenuj([this](const QImage& s, const QString& duvod) {
                        krok([&] {
                            if (s.isNull()) {
                                hlas(duvod); // empty after a cancel
                                return nenaskenovano();
                            }
                            poStrance(s);
                        });
                    });
                });
            });
        });
    });
}

// The common end of a page that gave no image. A retry starts again at strana() with m_stran
// unchanged; giving up ends the loop without hotovo, even when earlier pages have been joined.
void SkenovaniDokladu::nenaskenovano() {
    if (m_uvolnit)
        return konec(KonecSkenu::Storno);
    if (opakovat())
        return strana();
    konec(KonecSkenu::Neopakovat);
}

void SkenovaniDokladu::poStrance(const QImage& stranka) {
    if (m_uvolnit)
        return konec(KonecSkenu::Storno);
    // The page goes from memory into its PDF, then it is joined, off the window thread.
    const SouboryStranky soubory = m_slozka->soubory();
    // The image and the file names are captured by value, so the background thread does not reach
    // into the flow.
    naPozadi<bool>([stranka, soubory] { return zapis_stranku(stranka, soubory); },
                   [this, stranka, soubory](bool zapsano) {
                       if (m_uvolnit)
                           return konec(KonecSkenu::Storno);
                       if (!zapsano) {
                           if (opakovat())
                               return strana();
                           return konec(KonecSkenu::Neopakovat);
                       }
                       // Sent once the page's PDF is written but before it is joined. `this->` is
                       // needed because the captured image has the same name as the signal.
                       emit this->stranka(stranka);
                       naPozadi<QString>(
                           [spojovac = m_spojovac, soubory, stran = m_stran] {
                               return pripoj_stranku(*spojovac, soubory, stran);
                           },
                           [this](const QString& chyba) { poPripojeni(chyba); });
                   });
}

void SkenovaniDokladu::poPripojeni(const QString& chyba) {
    if (m_uvolnit)
        return konec(KonecSkenu::Storno);
    if (!chyba.isEmpty()) {
        show_error(chyba, titulekSkenu);
        if (opakovat())
            return strana();
        return konec(KonecSkenu::Neopakovat);
    }
    // Counted only after a successful join. If the third page fails, m_stran stays 2 and the retry
    // passes 2 to pripoj_stranku again.
    ++m_stran;
    const int odpoved =
        ask_buttons(titulek, QStringLiteral("Pokračovat další stranou?"), DruhDialogu::Potvrzeni,
                    {QStringLiteral("hotovo"), QStringLiteral("další"), QStringLiteral("storno")},
                    mbYes | mbNo | mbCancel);
    // The answers follow the order of the labels: Yes is "hotovo", No is "další". What remains,
    // Cancel included, is "storno".
    if (odpoved == mrNo)
        return strana();
    if (odpoved != mrYes)
        return konec(KonecSkenu::Storno);
    dokonci();
}

void SkenovaniDokladu::dokonci() {
    const QString prac = m_slozka->prac();
    if (!QFileInfo::exists(prac)) {
        show_error(QStringLiteral("POZOR - chyba při zápisu PDF. Doklad neuložen."), titulekSkenu);
        return konec(KonecSkenu::ChybaZapisu);
    }
    // The copy that attaching works on, as for a document loaded from a folder.
    const QString doklad = soubory_pripojeni().doklad;
    if (QFileInfo::exists(doklad))
        QFile::remove(doklad);
    // Copied before hotovo is sent: a failed copy throws, krok ends the loop with Selhani and the
    // window gets no document.
    if (!copy_file(prac, doklad))
        throw Chyba(QStringLiteral("Soubor ") + prac + QStringLiteral(" nelze zkopírovat do ") + doklad +
                    QStringLiteral("."));
    // The loop still counts as running here, so skenuj() called from a slot of hotovo returns
    // false; skonceno follows last.
    emit hotovo(prac);
    emit stav(QStringLiteral("Zpracovávám: _prac.pdf"));
    konec(KonecSkenu::Hotovo);
}

} // namespace vorna
