#include "core/register/prehled.h"
#include "core/register/stavy.h"
#include "core/register/zaznam.h"
#include "core/common/kodovani.h"
#include <QScopeGuard>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace vorna {

PodminkaPrehledu podminka_nezpracovane() {
    return {u"(komplet = \""_s + Komplet::zadne + u"\")"_s, {}};
}

PodminkaPrehledu podminka_rezimu(const QString& rezimStartu, const QString& radaStartu) {
    const DbHodnota rada = DbHodnota::text(radaStartu);
    if (rezimStartu == RezimStartu::zarazeni)
        return {u"(porcis is null and rada = ?)"_s, {rada}};
    if (rezimStartu == RezimStartu::overovani)
        return {u"(porcis is not null and komplet = ? and rada = ?)"_s,
                {DbHodnota::text(Komplet::ceka.toString()), rada}};
    if (rezimStartu == RezimStartu::schvalene)
        return {u"(komplet = ? and rada = ?)"_s, {DbHodnota::text(Komplet::schvaleno.toString()), rada}};
    return podminka_nezpracovane();
}

PodminkaPrehledu podminka_zrusene() {
    // The two markers of porcis: cancelled (0) and rejected at takeover (9999999999).
    return {u"(porcis = ? or porcis = ?)"_s,
            {DbHodnota::cele(Porcis::zruseny), DbHodnota::cele(Porcis::odmitnuty)}};
}

PodminkaPrehledu podminka_poznamky() {
    return {u"(trim(poznamka) != \"\")"_s, {}};
}

namespace {

QString sloupce_prehledu_sql() {
    return u"select id, porsken, porcis, komplet, doslodne, rada, ico, varsymbol, komplet, odmitnuta, firma, "
           "poznamka, mess_id from vorna_pdf_zasobnik "_s;
}

} // namespace

DotazPrehledu dotaz_prehledu(const PodminkaPrehledu& podminka) {
    const QStringList radky{
        sloupce_prehledu_sql(),
        u"where"_s,
        podminka.text,
        u" "_s,
        u"order by porsken desc"_s,
    };
    return {radky.join(u'\n'), podminka.parametry, podminka};
}

DotazPrehledu dotaz_prvni_obrazovky(const PodminkaPrehledu& podminka, int radku) {
    QVector<DbHodnota> p = podminka.parametry;
    p << DbHodnota::cele(radku);
    return {sloupce_prehledu_sql() + u"\nwhere\n"_s + podminka.text +
                u"\norder by porsken desc, id desc limit ?"_s,
            p, std::nullopt};
}

DotazPrehledu dotaz_zbytku(const PodminkaPrehledu& podminka, qint64 porsken, qint64 id) {
    QVector<DbHodnota> p = podminka.parametry;
    p << DbHodnota::cele(porsken) << DbHodnota::cele(porsken) << DbHodnota::cele(id);
    // "porsken <= ?" on its own gives the server a range of the key; the rest of the condition
    // leaves out the rows of the last porsken already shown.
    return {sloupce_prehledu_sql() + u"\nwhere\n("_s + podminka.text +
                u")\nand porsken <= ? and (porsken < ? or id < ?)\norder by porsken desc, id desc"_s,
            p, std::nullopt};
}

DotazPrehledu dotaz_zaznamu(const QString& porcisStartu) {
    // Every column the program knows except the PDF: record opening reads the PDF of the opened row.
    return {
        u"select id, porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, "
        u"firma, "
        "vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, "
        "vlozeno, datcas, mess_id, qdata from vorna_pdf_zasobnik where porcis = ?"_s,
        {cislo_zaznamu(porcisStartu)}};
}

QString zprava_prazdneho_zobrazeni(const QString& porcisStartu) {
    return u"Záznam s číslem %1 (parametr PORCIS) v zásobníku PDF dokladů není."_s.arg(porcisStartu);
}

DbVysledek otevri(DbSpojeni& db, const DotazPrehledu& dotaz) {
    return db.dotaz(dotaz.sql, dotaz.parametry);
}

} // namespace vorna

// ---------------------------------------------------------------- RadkyPrehledu

namespace vorna {

namespace {

// The header of a row: one byte with the width of its lengths (1, 2 or 4 bytes each, the
// largest value of the width meaning NULL), then the lengths.
quint32 null_delky(int sirka) {
    return sirka == 1 ? 0xFFu : sirka == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

} // namespace

void RadkyPrehledu::pridej(const DbRadek& radek) {
    const int n = radek.pocetSloupcu();
    if (!m_sloupce) {
        QStringList nazvy;
        for (int i = 0; i < n; ++i)
            nazvy << radek.nazevSloupce(i);
        m_sloupce = std::make_shared<const QStringList>(nazvy);
        m_binarni.resize(n);
        for (int i = 0; i < n; ++i)
            m_binarni[i] = radek.binarni(nazvy.at(i));
    }
    if (n != m_sloupce->size())
        throw DbChyba(QStringLiteral("Řádek přehledu má jiný počet sloupců než dotaz."));
    qsizetype nejdelsi = 0;
    qsizetype celkem = 0;
    QVarLengthArray<QByteArray, 16> hodnoty(n);
    for (int i = 0; i < n; ++i) {
        hodnoty[i] = radek.bajty(i);
        nejdelsi = std::max(nejdelsi, hodnoty[i].size());
        celkem += hodnoty[i].size();
    }
    const int sirka = nejdelsi < 0xFF ? 1 : nejdelsi < 0xFFFF ? 2 : 4;
    const qsizetype zacatek = m_data.size();
    if (zacatek + celkem + 1 + qsizetype(sirka) * n > qsizetype(std::numeric_limits<quint32>::max()))
        throw DbChyba(QStringLiteral("Přehled záznamů je příliš velký pro zobrazení."));
    m_zacatky.append(quint32(zacatek));
    m_data.append(char(sirka));
    for (int i = 0; i < n; ++i) {
        const quint32 d = radek.jeNullNa(i) ? null_delky(sirka) : quint32(hodnoty[i].size());
        // little-endian, `sirka` bytes
        for (int b = 0; b < sirka; ++b)
            m_data.append(char((d >> (8 * b)) & 0xFF));
    }
    for (int i = 0; i < n; ++i)
        m_data.append(hodnoty[i]);
}

void RadkyPrehledu::pridej(const RadkyPrehledu& davka) {
    if (davka.prazdne())
        return;
    if (!m_sloupce) {
        m_sloupce = davka.m_sloupce;
        m_binarni = davka.m_binarni;
    } else if (*m_sloupce != *davka.m_sloupce) {
        throw DbChyba(QStringLiteral("Řádky přehledu pocházejí z různých dotazů."));
    }
    const qsizetype posun = m_data.size();
    if (posun + davka.m_data.size() > qsizetype(std::numeric_limits<quint32>::max()))
        throw DbChyba(QStringLiteral("Přehled záznamů je příliš velký pro zobrazení."));
    m_data.append(davka.m_data);
    m_zacatky.reserve(m_zacatky.size() + davka.m_zacatky.size());
    for (const quint32 z : davka.m_zacatky)
        m_zacatky.append(quint32(z + posun));
}

void RadkyPrehledu::vyprazdni() {
    *this = RadkyPrehledu();
}

int RadkyPrehledu::sloupec(const QString& nazev) const {
    if (!m_sloupce)
        return -1;
    for (int i = 0; i < m_sloupce->size(); ++i)
        if (m_sloupce->at(i).compare(nazev, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::pair<qsizetype, qint32> RadkyPrehledu::meze(int radek, int sloupec) const {
    const qsizetype zacatek = qsizetype(m_zacatky.at(radek));
    const auto* r = reinterpret_cast<const uchar*>(m_data.constData() + zacatek);
    const int n = int(m_sloupce->size());
    const int sirka = r[0];
    auto delka = [&](int i) -> qint32 {
        quint32 d = 0;
        for (int b = 0; b < sirka; ++b)
            d |= quint32(r[1 + sirka * i + b]) << (8 * b);
        return d == null_delky(sirka) ? -1 : qint32(d);
    };
    qsizetype od = zacatek + 1 + qsizetype(sirka) * n;
    for (int i = 0; i < sloupec; ++i)
        od += std::max<qint32>(0, delka(i));
    return {od, delka(sloupec)};
}

void RadkyPrehledu::vyhrad(int radku, qsizetype bajtuNaRadek) {
    m_data.reserve(qsizetype(radku) * bajtuNaRadek);
    m_zacatky.reserve(radku);
}

void RadkyPrehledu::zmensi() {
    m_data.squeeze();
    m_zacatky.squeeze();
}

QByteArray RadkyPrehledu::bajty(int radek, int sloupec) const {
    if (radek < 0 || radek >= pocet() || sloupec < 0 || sloupec >= m_sloupce->size())
        return QByteArray();
    const auto [od, delka] = meze(radek, sloupec);
    return delka <= 0 ? QByteArray() : m_data.mid(od, delka);
}

bool RadkyPrehledu::jeNull(int radek, int sloupec) const {
    if (radek < 0 || radek >= pocet() || sloupec < 0 || sloupec >= m_sloupce->size())
        return true;
    return meze(radek, sloupec).second < 0;
}

QString RadkyPrehledu::text(int radek, int sloupec) const {
    if (radek < 0 || radek >= pocet() || sloupec < 0 || sloupec >= m_sloupce->size())
        return QString();
    const auto [od, delka] = meze(radek, sloupec);
    return delka <= 0 ? QString() : from_cp1250(QByteArray::fromRawData(m_data.constData() + od, delka));
}

DbRadek RadkyPrehledu::radek(int radek) const {
    const int n = int(m_sloupce->size());
    QVector<qint32> meze(2 * n);
    const auto [prvni, d0] = this->meze(radek, 0);
    qsizetype od = prvni;
    qsizetype celkem = 0;
    for (int i = 0; i < n; ++i) {
        const qint32 d = this->meze(radek, i).second;
        meze[2 * i] = qint32(celkem);
        meze[2 * i + 1] = d;
        celkem += std::max<qint32>(0, d);
    }
    Q_UNUSED(d0);
    return DbRadek(m_sloupce, m_data.mid(od, celkem), std::move(meze), m_binarni);
}

// ---------------------------------------------------------------- NacitaniPrehledu

namespace {

const QString kNelzeNacist = QStringLiteral("Přehled záznamů nelze načíst: ");

bool stejne(const DbNastaveni& a, const DbNastaveni& b) {
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password &&
           a.database == b.database && a.cekaniCteni == b.cekaniCteni && a.cekaniZapisu == b.cekaniZapisu;
}

} // namespace

// The background thread and what it shares with the object's thread.
struct NacitaniPrehledu::Vlakno {
    struct Uloha {
        quint64 cislo = 0;
        DbNastaveni nastaveni;
        QString trace;
        DotazPrehledu dotaz;
    };
    std::mutex zamek;
    std::condition_variable podnet;
    std::optional<Uloha> dalsi;
    bool konec = false;
    // The number of the query whose rows are still wanted; a running query with another number stops.
    std::atomic<quint64> platna{0};
    // The statement on the server: its query's number (0 while none runs), the id of its
    // connection and the client address the server lists for that connection.
    quint64 naServeru = 0;
    qint64 spojeni = 0;
    QString klient;
    // The object's thread is stopping a superseded statement on the server: no statement starts
    // meanwhile; `zastaveno`: the connection has had a statement stopped and is not used again.
    bool zastavuje = false;
    bool zastaveno = false;
    std::thread vlakno;
};

NacitaniPrehledu::NacitaniPrehledu(QObject* parent) : QObject(parent), m_vlakno(std::make_shared<Vlakno>()) {
    Vlakno* v = m_vlakno.get();
    v->vlakno = std::thread([this, v] {
        std::unique_ptr<DbSpojeni> db;
        DbNastaveni nastaveni;
        for (;;) {
            Vlakno::Uloha u;
            {
                std::unique_lock<std::mutex> z(v->zamek);
                v->podnet.wait(z, [v] { return v->konec || v->dalsi.has_value(); });
                if (v->konec)
                    return;
                u = std::move(*v->dalsi);
                v->dalsi.reset();
            }
            auto platna = [&] { return v->platna.load() == u.cislo; };
            {
                // A statement being stopped on this connection ends first; a stopped connection
                // is not used again (the stop could still reach the next statement).
                std::unique_lock<std::mutex> z(v->zamek);
                v->podnet.wait(z, [v] { return !v->zastavuje; });
                if (v->zastaveno && db)
                    db->odpoj();
                v->zastaveno = false;
            }
            if (!platna())
                continue;
            if (!db || !stejne(nastaveni, u.nastaveni)) {
                db = std::make_unique<DbSpojeni>();
                db->nastav(u.nastaveni);
                nastaveni = u.nastaveni;
            }
            db->nastavTrace(u.trace);
            QString chyba;
            bool selhal = false;
            try {
                // Who this connection is on the server, so that a newer query can stop this one.
                const DbVysledek ja = db->dotaz(
                    QStringLiteral("select id, host from information_schema.processlist where id = connection_id()"));
                {
                    std::lock_guard<std::mutex> z(v->zamek);
                    v->naServeru = u.cislo;
                    v->spojeni = ja.prazdny() ? 0 : ja[0].cele(QStringLiteral("id"));
                    v->klient = ja.prazdny() ? QString() : ja[0].text(QStringLiteral("host"));
                }
                const auto konec = qScopeGuard([v] {
                    std::lock_guard<std::mutex> z(v->zamek);
                    v->naServeru = 0;
                });
                RadkyPrehledu davka;
                constexpr int kPrvniObrazovka = 64;
                int velikost = kPrvniObrazovka; // the first screen of rows
                int radku = 0;
                qint64 posledniPorsken = 0, posledniId = 0;
                const auto radek = [&](const DbRadek& r) {
                    if (!platna())
                        return false;
                    if (u.dotaz.podminka) {
                        posledniPorsken = r.cele(QStringLiteral("porsken"));
                        posledniId = r.cele(QStringLiteral("id"));
                    }
                    ++radku;
                    davka.pridej(r);
                    if (davka.pocet() >= velikost) {
                        // The next batch gets its room at once from the size of this one's rows.
                        const qsizetype naRadek = davka.bajtu() / davka.pocet();
                        davka.zmensi();
                        dorucRadky(u.cislo, std::exchange(davka, RadkyPrehledu()));
                        velikost = std::min(velikost * 4, 16384);
                        davka.vyhrad(velikost, naRadek + naRadek / 8);
                    }
                    return true;
                };
                if (u.dotaz.podminka) {
                    // The first screen alone, then (when it was full) the rest after its last row.
                    const DotazPrehledu prvni = dotaz_prvni_obrazovky(*u.dotaz.podminka, kPrvniObrazovka);
                    db->dotazPoRadcich(prvni.sql, prvni.parametry, radek);
                    if (platna() && radku == kPrvniObrazovka) {
                        const DotazPrehledu zbytek = dotaz_zbytku(*u.dotaz.podminka, posledniPorsken, posledniId);
                        db->dotazPoRadcich(zbytek.sql, zbytek.parametry, radek);
                    }
                } else {
                    db->dotazPoRadcich(u.dotaz.sql, u.dotaz.parametry, radek);
                }
                if (platna() && !davka.prazdne()) {
                    davka.zmensi();
                    dorucRadky(u.cislo, std::move(davka));
                }
            } catch (const Chyba& e) {
                chyba = kNelzeNacist + e.zprava();
                selhal = true;
            } catch (const std::exception& e) {
                chyba = kNelzeNacist + QString::fromLocal8Bit(e.what());
                selhal = true;
            }
            if (platna())
                dorucKonec(u.cislo, chyba, selhal);
#ifdef __GLIBC__
            // The rows read and handed over leave freed memory behind in this thread's heap: it
            // goes back to the system instead of staying with the process.
            malloc_trim(0);
#endif
        }
    });
}

NacitaniPrehledu::~NacitaniPrehledu() {
    {
        std::lock_guard<std::mutex> z(m_vlakno->zamek);
        m_vlakno->konec = true;
        m_vlakno->platna = 0;
    }
    m_vlakno->podnet.notify_all();
    m_vlakno->vlakno.join();
}

quint64 NacitaniPrehledu::spust(const DbNastaveni& nastaveni, const QString& trace, const DotazPrehledu& dotaz) {
    const quint64 cislo = ++m_posledni;
    qint64 spojeni = 0;
    QString klient;
    {
        std::lock_guard<std::mutex> z(m_vlakno->zamek);
        m_vlakno->platna = cislo;
        m_vlakno->dalsi = Vlakno::Uloha{cislo, nastaveni, trace, dotaz};
        if (m_vlakno->naServeru != 0 && m_vlakno->spojeni != 0) {
            spojeni = m_vlakno->spojeni;
            klient = m_vlakno->klient;
            m_vlakno->zastavuje = true;
        }
    }
    if (spojeni != 0) {
        // The superseded statement may still be working on the server (sorting, waiting for a
        // lock) before its first row: it is stopped there, not left to run on.
        zastav(nastaveni, trace, spojeni, klient);
        std::lock_guard<std::mutex> z(m_vlakno->zamek);
        m_vlakno->zastavuje = false;
        m_vlakno->zastaveno = true;
    }
    m_vlakno->podnet.notify_all();
    m_bezici = cislo;
    return cislo;
}

void NacitaniPrehledu::zastav(const DbNastaveni& nastaveni, const QString& trace, qint64 spojeni,
                              const QString& klient) {
    try {
        if (!m_rizeni || !stejne(m_rizeni->nastaveni(), nastaveni)) {
            m_rizeni = std::make_unique<DbSpojeni>();
            m_rizeni->nastav(nastaveni);
        }
        m_rizeni->nastavTrace(trace);
        // Only the connection the server lists with this id and this client address, while it runs
        // a statement (a prepared one shows as "Execute"): behind a proxy, or on another node of a
        // cluster, the id would name somebody else's connection.
        const DbVysledek v = m_rizeni->dotaz(
            QStringLiteral("select count(*) as c from information_schema.processlist where id = ? and host = ? "
                           "and command in (?, ?)"),
            {DbHodnota::cele(spojeni), DbHodnota::text(klient), DbHodnota::text(QStringLiteral("Query")),
             DbHodnota::text(QStringLiteral("Execute"))});
        if (!v.prazdny() && v[0].cele(QStringLiteral("c")) == 1)
            m_rizeni->prikaz(QStringLiteral("kill query ?"), {DbHodnota::cele(spojeni)});
    } catch (const DbChyba&) {
        // Not stopped (already ended, no connection): it stops at its first row.
    }
}

void NacitaniPrehledu::dorucRadky(quint64 cislo, RadkyPrehledu davka) {
    // Runs on the background thread: the batch travels to the object's thread, where a superseded
    // query's rows are dropped.
    QMetaObject::invokeMethod(
        this,
        [this, cislo, d = std::move(davka)] {
            if (cislo == m_bezici)
                emit radky(cislo, d);
        },
        Qt::QueuedConnection);
}

void NacitaniPrehledu::dorucKonec(quint64 cislo, const QString& chyba, bool selhal) {
    QMetaObject::invokeMethod(
        this,
        [this, cislo, chyba, selhal] {
            if (cislo != m_bezici)
                return;
            m_bezici = 0;
            if (selhal)
                emit this->chyba(cislo, chyba);
            else
                emit hotovo(cislo);
        },
        Qt::QueuedConnection);
}

} // namespace vorna
