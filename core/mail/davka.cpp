/*
 * Keeps the queue of received e-mail documents, whose rows come from a protocol file, and runs the
 * retrieval of mail in a worker thread. DavkaEmailu holds the rows and a position that posun()
 * moves on until the queue is used up. PrijemNaPozadi starts the worker; progress, errors and the
 * result come back as calls posted through m_prace, so its lists and result are changed in the
 * object's own thread. The cancel flag is the one thing both threads touch directly.
 */
#include "core/mail/davka.h"
#include "core/common/ini.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/mail/fronta.h"
#include "core/register/stavy.h"
#include "core/mail/prijem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace vorna {

// ---------------------------------------------------------------- the protocol file

RadekProtokolu rozloz_radek(const QString& radek) {
    return {field_at(radek, u'|', 0), field_at(radek, u'|', 1), field_at(radek, u'|', 2), field_at(radek, u'|', 3)};
}

// The order of the four fields must match rozloz_radek, which reads them back by position.
QString slozeny_radek(const RadekProtokolu& r) {
    return QStringList{r.pdf, r.datum, r.messId, r.adresa}.join(u'|');
}

QStringList cti_protokol(const QString& cesta) {
    QStringList radky;
    for (const QString& r : split_lines(read_text_file(cesta)))
        if (!r.isEmpty())
            radky << r;
    return radky;
}

void zapis_protokol(const QString& cesta, const QStringList& radky) {
    write_text_file(cesta, radky);
}

// ---------------------------------------------------------------- the queue state

void DavkaEmailu::nacti(const QString& protokol) {
    nastav(cti_protokol(protokol));
}

void DavkaEmailu::nastav(const QStringList& radky) {
    fronta_emailu = radky;
    pozice_fronty = 0;
}

void DavkaEmailu::vyprazdni() {
    fronta_emailu.clear();
    pozice_fronty = 0;
}

RadekProtokolu DavkaEmailu::aktualni() const {
    // An empty queue has position 0 as well, so this test also covers it and gives an empty row.
    if (pozice_fronty < 0 || pozice_fronty >= fronta_emailu.size())
        return {};
    return rozloz_radek(fronta_emailu.at(pozice_fronty));
}

// The position counts from 0, the text from 1: the first of three is "1 / 3".
QString DavkaEmailu::textPozice() const {
    return u"%1 / %2"_s.arg(pozice_fronty + 1).arg(fronta_emailu.size());
}

QString DavkaEmailu::textDokladu() const {
    const RadekProtokolu r = aktualni();
    return r.adresa + u" "_s + QFileInfo(r.pdf).fileName();
}

// With three rows, position 2 moves to 3, the queue is emptied and false is returned. An empty
// queue returns false at once.
bool DavkaEmailu::posun() {
    if (!fronta_emailu.isEmpty())
        ++pozice_fronty;
    if (pozice_fronty < fronta_emailu.size())
        return true;
    vyprazdni();
    return false;
}

QString kopie_dokladu(const QString& pdf, const QString& programovaSlozka) {
    const QString kopie = soubory_pripojeni(programovaSlozka).doklad;
    // The previous copy goes first; otherwise a failed copying would leave the last document to be
    // loaded in place of this one.
    QFile::remove(kopie);
    // A missing document yields no copy; loading reports the missing file.
    copy_file(pdf, kopie);
    return kopie;
}

// ---------------------------------------------------------------- recording a decision

void zaznamenej_rozhodnuti(DbSpojeni& db, const DokladFronty& d, const QString& stav, const QString& duvod) {
    zapis_zpravu_zpet(db, d.messId, d.nazevPdf, stav, duvod);
}

QString text_neprijatych(const QVector<NeprijataZprava>& neprijate) {
    QString t = u"Některé zprávy nelze přijmout; zůstaly ve schránce a jsou v protokolu přijatých PDF jako "
                "odmítnuté:"_s;
    for (const NeprijataZprava& n : neprijate) {
        QStringList o{n.adresa, u"„"_s + n.predmet + u"“"_s};
        if (n.doslo.isValid())
            o << n.doslo.toString(u"dd.MM.yyyy HH:mm"_s);
        t += u"\r"_s + o.join(u", "_s) + u": "_s + n.duvod;
    }
    return t;
}

// ---------------------------------------------------------------- the retrieval run in the background

// The run's progress as the worker thread reports it: each report goes to the object's thread, so
// the signals come there in the order of the reports.
class PrijemNaPozadi::Prubeh : public PrubehPosty {
  public:
    // Holds a reference, so the object must outlive the run; the destructor of PrijemNaPozadi sees
    // to it by deleting m_prace first.
    explicit Prubeh(PrijemNaPozadi& p) : m_p(p) {}
    void text(const QString& t) override { posli([t](PrijemNaPozadi& p) { emit p.text(t); }); }
    void rozsah(int n) override { posli([n](PrijemNaPozadi& p) { emit p.rozsah(n); }); }
    void pozice(int i) override { posli([i](PrijemNaPozadi& p) { emit p.pozice(i); }); }
    void titulek(const QString& t) override { posli([t](PrijemNaPozadi& p) { emit p.titulek(t); }); }
    void cekani(int s) override { posli([s](PrijemNaPozadi& p) { emit p.cekani(s); }); }
    // The caption stays for the pause; the thread waits, never the window, and a cancelled run
    // waits no more.
    void pauza(int ms) override {
        QElapsedTimer t;
        t.start();
        // Sleeps in steps of 1 to 20 ms, so a cancel is noticed quickly. With 5 ms of the pause
        // left the step is 5.
        while (!m_p.m_zrus && t.elapsed() < ms)
            QThread::msleep(ulong(qBound(qint64(1), qint64(ms) - t.elapsed(), qint64(20))));
    }
    // Shown once the run has ended: the run does not wait for the operator.
    void chybaPresunu(const QString& zprava, const QString& titulek) override {
        // The message is copied into the call, since the worker's strings may be gone when it
        // runs.
        posli([c = ChybaPresunu{zprava, titulek}](PrijemNaPozadi& p) { p.m_chybyPresunu.append(c); });
    }
    const std::atomic<bool>* zruseni() override { return &m_p.m_zrus; }

  private:
    // `f` is captured by value because it runs later, after this function has returned.
    template <typename F> void posli(F f) {
        m_p.m_prace->posli([p = &m_p, f] { f(*p); });
    }
    PrijemNaPozadi& m_p;
};

PrijemNaPozadi::PrijemNaPozadi(QObject* parent) : QObject(parent), m_prace(new PraceVeVlakne(this)) {
    connect(m_prace, &PraceVeVlakne::skoncila, this, &PrijemNaPozadi::skoncil);
}

PrijemNaPozadi::~PrijemNaPozadi() {
    // The flag is set first so that a running retrieval can stop. m_prace is deleted here and not
    // left to QObject, which would delete it only after the members that the worker uses are gone.
    m_zrus = true;
    delete m_prace;
}

bool PrijemNaPozadi::spust(const Zadani& z) {
    // Tested before the reset below, so a second start does not wipe the state of the run in
    // progress.
    if (m_prace->bezi())
        return false;
    m_zrus = false;
    m_vysledek = VysledekPrijmu();
    m_chybyPresunu.clear();
    // `z` is copied, and the connection, settings and progress object are created inside the
    // worker, so they live and end with the run.
    return m_prace->spust([this, z] {
        DbSpojeni db;
        db.nastav(z.db);
        db.nastavTrace(z.trace);
        IniSoubor ini(z.ini);
        Prubeh prubeh(*this);
        PrijemPosty prijem(db, ini, z.slozka, prubeh);
        const VysledekPrijmu v = prijem.spust();
        // Posted like the progress reports, so the result arrives after them and is not written
        // from the worker.
        m_prace->posli([this, v] { m_vysledek = v; });
    });
}

} // namespace vorna
