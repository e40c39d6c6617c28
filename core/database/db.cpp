/*
 * Runs SQL as prepared statements over one MySQL/MariaDB connection and turns failures into
 * exceptions that tell the user what became of the change. Callers' statements pass through
 * proved(), which connects when needed, binds the DbHodnota values, executes, and has
 * nactiVysledek() pack the answer into DbRadek rows. The shared state sits in DbSpojeni::Impl: the
 * count of open transactions and the names of held locks outlive a lost connection, so that a new
 * one is refused until their objects end. DbTransakce and DbZamek are scope objects that maintain
 * this state, and chybaSpojeni() updates it on an error. proved_zmenu() sits on top and repeats a
 * whole change that collided with another session.
 */
#include "core/database/db.h"
#include "core/common/kodovani.h"
#include "core/database/stopa.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <vector>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

using namespace Qt::StringLiterals;

namespace vorna {

// ---------------------------------------------------------------- DbChyba

bool DbChyba::jeDuplicita() const {
    return m_kod == ER_DUP_ENTRY || m_kod == ER_DUP_KEY || m_kod == ER_DUP_ENTRY_WITH_KEY_NAME;
}

bool DbChyba::jeKolizeZamku() const {
    // These two codes alone make proved_zmenu() run a change again, so a code added here must
    // stand for a failure after which nothing of the change was stored.
    return m_kod == ER_LOCK_WAIT_TIMEOUT || m_kod == ER_LOCK_DEADLOCK;
}

bool DbChyba::jeZtrataSpojeni() const {
    // Unlike ztracenoSpojeni() below, this leaves out the errors of a failed connection attempt.
    // DbTransakce::ukonci() asks it whether a rollback can still be sent after a failed commit.
    return m_vyprseniCasu || m_kod == CR_SERVER_GONE_ERROR || m_kod == CR_SERVER_LOST ||
           m_kod == CR_SERVER_LOST_EXTENDED || m_kod == ER_CONNECTION_KILLED || m_kod == 4031;
}

// ---------------------------------------------------------------- DbHodnota

DbHodnota DbHodnota::text(const QString& v) {
    DbHodnota h(Druh::Text);
    h.m_text = v;
    return h;
}

DbHodnota DbHodnota::cele(qint64 v) {
    DbHodnota h(Druh::Cele);
    h.m_cele = v;
    return h;
}

DbHodnota DbHodnota::desetinne(const QString& v) {
    // The number stays text all the way to the server, where proved() binds it as a decimal, so it
    // is not rounded through a floating-point type.
    DbHodnota h(Druh::Desetinne);
    h.m_text = v;
    return h;
}

DbHodnota DbHodnota::datum(const QDate& v) {
    // An invalid date is stored as NULL. Without this test proved() would take year, month and day
    // from an invalid QDate and send them to the server.
    if (!v.isValid())
        return null();
    DbHodnota h(Druh::Datum);
    h.m_datum = v;
    return h;
}

DbHodnota DbHodnota::datumCas(const QDateTime& v) {
    if (!v.isValid())
        return null();
    DbHodnota h(Druh::DatumCas);
    h.m_datumCas = v;
    return h;
}

DbHodnota DbHodnota::blob(const QByteArray& v) {
    DbHodnota h(Druh::Blob);
    h.m_blob = v;
    return h;
}

// ---------------------------------------------------------------- DbRadek

DbRadek::DbRadek(std::shared_ptr<const QStringList> sloupce, QVector<QByteArray> hodnoty, QVector<bool> nully,
                 QVector<bool> binarni)
    : m_sloupce(std::move(sloupce)), m_binarni(std::move(binarni)) {
    // The values are packed into one buffer, and m_meze holds a start and a length for each
    // column, with length -1 for NULL. The values "ab", NULL, "cde" give the data "abcde" and the
    // bounds 0,2, 2,-1, 2,3.
    qsizetype celkem = 0;
    for (const QByteArray& h : hodnoty)
        celkem += h.size();
    m_data.reserve(celkem);
    m_meze.reserve(2 * hodnoty.size());
    for (qsizetype i = 0; i < hodnoty.size(); ++i) {
        // A flag list shorter than the values is accepted: columns without a flag count as not
        // NULL.
        const bool jeNull = i < nully.size() && nully.at(i);
        m_meze << qint32(m_data.size()) << (jeNull ? -1 : qint32(hodnoty.at(i).size()));
        if (!jeNull)
            m_data += hodnoty.at(i);
    }
}

// Takes over a row that is packed already, as nactiVysledek() builds it. Nothing is checked here:
// `meze` must hold two numbers per column, in column order, and point inside `data`.
DbRadek::DbRadek(std::shared_ptr<const QStringList> sloupce, QByteArray data, QVector<qint32> meze,
                 QVector<bool> binarni)
    : m_sloupce(std::move(sloupce)), m_data(std::move(data)), m_meze(std::move(meze)),
      m_binarni(std::move(binarni)) {}

// Returns a view into m_data without copying, so the result may be used only while this row lives
// unchanged. NULL and an empty value both come back empty here; nullNa() tells them apart.
QByteArray DbRadek::hodnota(int i) const {
    const qint32 delka = m_meze.at(2 * i + 1);
    return delka <= 0 ? QByteArray() : QByteArray::fromRawData(m_data.constData() + m_meze.at(2 * i), delka);
}

// Finds the column by name without regard to letter case. When a query returns two columns of one
// name, the first is taken; an unknown name throws, as does a row without any column names.
int DbRadek::index(const QString& sloupec) const {
    if (m_sloupce) {
        const QStringList& s = *m_sloupce;
        for (int i = 0; i < s.size(); ++i)
            if (s.at(i).compare(sloupec, Qt::CaseInsensitive) == 0)
                return i;
    }
    throw DbChyba(QStringLiteral("Sloupec ") + sloupec + QStringLiteral(" ve výsledku dotazu není."));
}

bool DbRadek::ma(const QString& sloupec) const {
    if (!m_sloupce)
        return false;
    for (const QString& s : *m_sloupce)
        if (s.compare(sloupec, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool DbRadek::jeNull(const QString& sloupec) const {
    return nullNa(index(sloupec));
}

// Access by number is lenient: a position outside the row gives the same null string as a NULL
// value. Access by name goes through index() and throws for a column that is not there.
QString DbRadek::text(int i) const {
    if (i < 0 || i >= pocetSloupcu() || nullNa(i))
        return QString();
    // Text columns arrive in the connection's code page; binary columns are shown byte for byte
    // the same way (nothing in the program reads a BLOB as text).
    return from_cp1250(hodnota(i));
}

QByteArray DbRadek::bajty(int i) const {
    if (i < 0 || i >= pocetSloupcu() || nullNa(i))
        return QByteArray();
    // mid() makes a copy with its own storage, so these bytes stay valid after the row is gone,
    // unlike the view from hodnota().
    return m_data.mid(m_meze.at(2 * i), m_meze.at(2 * i + 1));
}

QString DbRadek::text(const QString& sloupec) const {
    return text(index(sloupec));
}

// NULL reads as 0, so a caller for whom the two differ must ask jeNull() first. Any other value
// that is not a whole number within 64 signed bits throws ChybaPrevodu, for example "12.5" or an
// empty string.
qint64 DbRadek::cele(const QString& sloupec) const {
    const int i = index(sloupec);
    if (nullNa(i))
        return 0;
    const QByteArray v = hodnota(i).trimmed();
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        throw ChybaPrevodu(QStringLiteral("'") + from_cp1250(v) +
                           QStringLiteral("' není platné celé číslo."));
    return n;
}

namespace {

// Reads YYYY-MM-DD from the first ten bytes and ignores what follows, so a date with a time works
// too: "2024-03-05 10:20:30" gives 5 March 2024. Anything malformed gives an invalid date instead
// of an exception.
QDate datumZTextu(const QByteArray& v) {
    if (v.size() < 10)
        return QDate();
    bool oy = false, om = false, od = false;
    const int y = v.mid(0, 4).toInt(&oy);
    const int m = v.mid(5, 2).toInt(&om);
    const int d = v.mid(8, 2).toInt(&od);
    if (!oy || !om || !od || v.at(4) != '-' || v.at(7) != '-')
        return QDate();
    return QDate(y, m, d); // the zero date 0000-00-00 gives an invalid date
}

} // namespace

QDate DbRadek::datum(const QString& sloupec) const {
    const int i = index(sloupec);
    // NULL, a zero date and unreadable text all end as an invalid QDate; only jeNull() shows which
    // of them was a real NULL.
    if (nullNa(i))
        return QDate();
    return datumZTextu(hodnota(i));
}

QDateTime DbRadek::datumCas(const QString& sloupec) const {
    const int i = index(sloupec);
    if (nullNa(i))
        return QDateTime();
    const QByteArray v = hodnota(i);
    const QDate d = datumZTextu(v);
    if (!d.isValid())
        return QDateTime();
    // Midnight stands when the value holds a date only or is too short for a full hh:mm:ss.
    QTime t(0, 0);
    if (v.size() >= 19 && (v.at(10) == ' ' || v.at(10) == 'T')) {
        int ms = 0;
        // The fraction is padded with zeros and cut to three digits: ".5" becomes "5000", then
        // "500", so 500 ms, while ".123456" gives 123 ms. Without the padding ".5" would read as 5
        // ms.
        if (v.size() > 20 && v.at(19) == '.')
            ms = QByteArray(v.mid(20, 3) + QByteArray("000")).left(3).toInt();
        t = QTime(v.mid(11, 2).toInt(), v.mid(14, 2).toInt(), v.mid(17, 2).toInt(), ms);
        // A time out of range makes the whole value invalid; it does not fall back to midnight.
        if (!t.isValid())
            return QDateTime();
    }
    return QDateTime(d, t);
}

QByteArray DbRadek::bajty(const QString& sloupec) const {
    const int i = index(sloupec);
    const qint32 delka = m_meze.at(2 * i + 1);
    return delka <= 0 ? QByteArray() : m_data.mid(m_meze.at(2 * i), delka);
}

bool DbRadek::binarni(const QString& sloupec) const {
    return m_binarni.at(index(sloupec));
}

// ---------------------------------------------------------------- DbSpojeni

namespace {

// Codes after which the handle is of no further use. chybaSpojeni() closes the connection for
// them, while other errors leave it open for the next statement.
bool ztracenoSpojeni(unsigned kod) {
    return kod == CR_SERVER_GONE_ERROR || kod == CR_SERVER_LOST || kod == CR_SERVER_LOST_EXTENDED ||
           kod == CR_CONNECTION_ERROR || kod == CR_CONN_HOST_ERROR || kod == ER_CONNECTION_KILLED ||
           kod == 4031; // ER_CLIENT_INTERACTION_TIMEOUT: disconnected by the server for inactivity
}

// What the connection was doing when it was lost; it decides what the message can promise.
enum class Okolnost { Volne, Zmena, Potvrzeni, Zamek };

const QString kZtrataZmeny =
    u"Spojení s databází bylo přerušeno uprostřed rozpracované změny; změna nebyla uložena."_s;
const QString kNejistePotvrzeni =
    u" Změna se uložila buď celá, nebo vůbec; po obnovení spojení ověřte, zda je uložená."_s;

// `sekund` matters only when the wait ran out, `server` (the error text) only in the last message
// for a connection with nothing pending, and `zamek` only for a lost lock. Callers may therefore
// pass empty values for the rest.
QString zpravaZtraty(Okolnost o, bool vyprselo, int sekund, const QString& server, const QString& zamek) {
    const QString neodpovida = u"Databázový server neodpovídá ani po %1 s"_s.arg(sekund);
    switch (o) {
    case Okolnost::Zmena:
        return vyprselo ? neodpovida + u"; spojení bylo ukončeno uprostřed rozpracované změny a změna nebyla "
                                       "uložena."_s
                        : kZtrataZmeny;
    case Okolnost::Potvrzeni:
        return (vyprselo ? neodpovida + u" při potvrzování změny; spojení bylo ukončeno."_s
                         : u"Spojení s databází bylo přerušeno při potvrzování změny a server uložení "
                           "nepotvrdil."_s) +
               kNejistePotvrzeni;
    case Okolnost::Zamek:
        return (vyprselo ? neodpovida + u"; spojení bylo ukončeno"_s
                         : u"Spojení s databází bylo přerušeno"_s) +
               u" a zámek „%1“ tím zanikl; akce se přerušila."_s.arg(zamek);
    case Okolnost::Volne:
        break;
    }
    return vyprselo ? neodpovida + u"; spojení bylo ukončeno. Akci zopakujte, až bude server opět dostupný."_s
                    : u"Spojení s databází bylo přerušeno (%1); akci zopakujte."_s.arg(server);
}

// `vZmene` says how much was lost: inside a transaction the whole change has been rolled back,
// outside it only the one statement did not run.
QString zpravaKolize(unsigned kod, bool vZmene) {
    const QString proc = kod == ER_LOCK_DEADLOCK
                             ? u"Změna se střetla se současnou změnou jiné stanice"_s
                             : u"Záznam právě mění jiná stanice a databáze se nedočkala jeho uvolnění"_s;
    return proc + (vZmene ? u"; rozpracovaná změna nebyla uložena."_s : u"; příkaz se neprovedl."_s) +
           u" Zkuste to znovu."_s;
}

const QString kZrusenaCast =
    u"Rozpracovaná změna byla zrušena, protože se její část nepodařila; nic z ní nebylo uloženo."_s;

// Values longer than this go to the server in pieces (mysql_stmt_send_long_data).
constexpr qsizetype kDlouhaData = 64 * 1024;
// Upper bound for one piece; proved() takes less when the server's packet limit is small.
constexpr unsigned long kKus = 1024 * 1024;

// Tells which types can hold either text or bytes. The type alone does not decide, so
// nactiVysledek() also looks at the column's character set.
bool binarniTyp(enum_field_types t) {
    switch (t) {
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_GEOMETRY:
        return true;
    default:
        return false;
    }
}

// One bound parameter with the storage its MYSQL_BIND points at.
struct Parametr {
    // MYSQL_BIND keeps raw pointers to these members until the statement has been executed. The
    // vector of Parametr in proved() therefore gets its final size at the start and must not grow
    // later.
    QByteArray data;
    long long cislo = 0;
    MYSQL_TIME cas{};
    unsigned long delka = 0;
    // The value goes out through mysql_stmt_send_long_data, and its MYSQL_BIND carries neither
    // buffer nor length.
    bool poKusech = false;
};

// One result column: its buffer and what the fetch reports.
struct Sloupec {
    // The buffer has 64 to 4096 bytes. `delka` receives the full length of the value even when the
    // buffer was too small, which is how the fetch loop spots values it must read separately.
    QByteArray buf;
    unsigned long delka = 0;
    my_bool null = 0;
    my_bool chyba = 0;
};

// Keeps one statement on one line of the trace. The pair CR LF is replaced first, otherwise it
// would leave two spaces instead of one.
QString slozeneSql(const QString& sql) {
    QString s = sql;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace

struct DbSpojeni::Impl {
    MYSQL* m = nullptr;
    quint64 maxPaket = 0; // 0 = not read yet on this connection
    int transakce = 0;    // open DbTransakce objects (joined ones included)
    QStringList zamky;    // names of the held DbZamek objects
    // The open transaction was rolled back before its end: later statements in it fail.
    bool zrusena = false;
    // Message and code of the rollback, kept so that later statements and the outer potvrd() fail
    // with the original reason.
    QString zruseni;
    unsigned kodZruseni = 0;
    unsigned kodZtraty = 0; // why the connection ended while a transaction or a lock was held
    bool potvrzuje = false; // the COMMIT is on its way
    bool uvolnuje = false;  // a lock is being released (also inside a rolled-back transaction)
    QElapsedTimer hodiny;   // since the start of the last wait on the server

    // Closes the handle only. `transakce`, `zamky` and `zrusena` are left alone because they
    // belong to objects that still live, and pripoj() needs them to refuse a silent reconnection.
    // A second call does nothing.
    void zavri() {
        if (m)
            mysql_close(m);
        m = nullptr;
        maxPaket = 0;
    }
};

DbSpojeni::DbSpojeni() : d(std::make_unique<Impl>()), m_trace(QStringLiteral("monitor.sql")) {}

DbSpojeni::~DbSpojeni() {
    d->zavri();
}

void DbSpojeni::nastav(const DbNastaveni& n) {
    // Closing first makes the next statement connect with the new settings instead of going on
    // with the old server or user.
    odpoj();
    m_nastaveni = n;
}

void DbSpojeni::nastavTrace(const QString& path) {
    m_trace = path;
}

// An empty path turns the trace off. proved() passes the SQL with its question marks, so the bound
// values do not appear in the trace. If neither the set path nor the substitute can be written,
// the record is dropped without an error and the statement goes on.
void DbSpojeni::zapisTrace(const QString& udalost) {
    if (m_trace.isEmpty())
        return;
    QString radek = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                    QLatin1Char(' ') + slozeneSql(udalost) + QStringLiteral("\r\n");
    const QByteArray data = to_cp1250(radek);
    // Rotated at a bounded size (core/database/stopa.h).
    if (pripis_do_stopy(m_trace, data))
        return;
    const QString nahradni = nahradniTraceCesta();
    if (nahradni.isEmpty() || !QDir().mkpath(QFileInfo(nahradni).path()))
        return;
    pripis_do_stopy(nahradni, data);
}

QString DbSpojeni::nahradniTraceCesta() {
    const QString slozka = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return slozka.isEmpty() ? QString() : QDir(slozka).filePath(QStringLiteral("monitor.sql"));
}

bool DbSpojeni::pripojeno() const {
    return d->m != nullptr;
}

// Also allowed while a transaction or a lock is held, but then the following statements throw
// until the objects holding them have ended.
void DbSpojeni::odpoj() {
    d->zavri();
}

// Does nothing on an open connection. d->m is set as the last step, so a failed attempt closes its
// own handle and leaves the object simply unconnected, ready for another try.
void DbSpojeni::pripoj() {
    if (d->m)
        return;
    // A new connection would not carry the open transaction or the held locks.
    if (drzeno())
        chybaRozpracovane();
    const DbNastaveni& n = m_nastaveni;
    zapisTrace(QStringLiteral("Connect: database ") + n.database + QStringLiteral(", user ") + n.user +
               QStringLiteral(", host ") + n.host + QStringLiteral(", port ") + QString::number(n.port));
    MYSQL* m = mysql_init(nullptr);
    if (!m) {
        zapisTrace(QStringLiteral("Error: out of memory"));
        throw DbChyba(QStringLiteral("Nedostatek paměti pro spojení s databází."));
    }
    // The code page must agree with to_cp1250() and from_cp1250(), which convert SQL, values,
    // column names and messages in this code. Changing it here alone would garble accented
    // letters.
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "cp1250");
    // An unreachable server is reported after a few seconds, not after the system's TCP time-out.
    const unsigned int cekani = 10;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &cekani);
    // A server that stops answering ends the statement instead of holding it for ever.
    const unsigned int cteni = unsigned(std::max(1, n.cekaniCteni));
    // Settings below one second are raised to 1. chybaSpojeni() applies the same lower bound when
    // it compares the elapsed time, so both places must change together.
    const unsigned int zapis = unsigned(std::max(1, n.cekaniZapisu));
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &cteni);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &zapis);
    const QByteArray host = n.host.toUtf8();
    const QByteArray user = to_cp1250(n.user);
    const QByteArray pass = to_cp1250(n.password);
    const QByteArray db = to_cp1250(n.database);
    // An empty host means the local server and an empty database selects none. CLIENT_FOUND_ROWS
    // makes an UPDATE report the rows it matched: setting a value that is already there gives 1,
    // not 0, so callers of prikaz() can read 0 as "no such row".
    if (!mysql_real_connect(m, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                            pass.constData(), db.isEmpty() ? nullptr : db.constData(),
                            unsigned(std::max(0, n.port)), nullptr, CLIENT_FOUND_ROWS)) {
        // Code and text live in the handle, so they must be copied before mysql_close().
        const unsigned kod = mysql_errno(m);
        const QString zprava = from_cp1250(QByteArray(mysql_error(m)));
        mysql_close(m);
        zapisTrace(QStringLiteral("Error ") + QString::number(kod) + QStringLiteral(": ") + zprava);
        throw DbChyba(zprava, kod);
    }
    // Set explicitly, so that a statement outside DbTransakce is stored at once whatever the
    // server's default is.
    if (mysql_autocommit(m, 1)) {
        const unsigned kod = mysql_errno(m);
        const QString zprava = from_cp1250(QByteArray(mysql_error(m)));
        mysql_close(m);
        zapisTrace(QStringLiteral("Error ") + QString::number(kod) + QStringLiteral(": ") + zprava);
        throw DbChyba(zprava, kod);
    }
    d->m = m;
    d->maxPaket = 0;
}

bool DbSpojeni::vTransakci() const {
    return d->transakce > 0;
}

// A transaction and a named lock both belong to the server session and would be missing in a new
// one. While this holds, pripoj() does not reconnect and proved() does not drop an unfinished
// result by closing the connection.
bool DbSpojeni::drzeno() const {
    return d->transakce > 0 || !d->zamky.isEmpty();
}

// To be called only when a transaction or a lock is pending. A recorded rollback comes first
// because its reason is more exact than a lost connection; with no transaction open, the lock
// taken last is named. Without a recorded loss code, for example after odpoj(), CR_SERVER_LOST is
// used.
[[noreturn]] void DbSpojeni::chybaRozpracovane() const {
    if (d->transakce > 0 && d->zrusena)
        throw DbChyba(d->zruseni, d->kodZruseni);
    if (d->transakce > 0)
        throw DbChyba(kZtrataZmeny, d->kodZtraty ? d->kodZtraty : unsigned(CR_SERVER_LOST));
    throw DbChyba(zpravaZtraty(Okolnost::Zamek, false, 0, QString(), d->zamky.value(d->zamky.size() - 1)),
                  d->kodZtraty ? d->kodZtraty : unsigned(CR_SERVER_LOST));
}

// Turns a client or server error into DbChyba and brings the state into line first. A lost
// connection is closed, a lock collision rolls the open transaction back, and any other error
// changes nothing, so the caller may go on within its transaction.
[[noreturn]] void DbSpojeni::chybaSpojeni(unsigned kod, const QString& zprava) {
    zapisTrace(QStringLiteral("Error ") + QString::number(kod) + QStringLiteral(": ") + zprava);
    if (ztracenoSpojeni(kod)) {
        // A wait as long as a time-out ended by the time-out: the server kept silent.
        const qint64 ms = d->hodiny.isValid() ? d->hodiny.elapsed() : 0;
        const int cteni = std::max(1, m_nastaveni.cekaniCteni);
        const int zapis = std::max(1, m_nastaveni.cekaniZapisu);
        // Silence is recognised by the length of the wait, with 50 ms of tolerance. With a read
        // limit of 30 s and a write limit of 10 s, a loss after 10.2 s counts as a time-out of 10
        // s, and one after 29.96 s as a time-out of 30 s; a loss after 2 s is a plain
        // interruption.
        const bool vyprselo = (kod == CR_SERVER_LOST || kod == CR_SERVER_GONE_ERROR) &&
                              ms >= qint64(std::min(cteni, zapis)) * 1000 - 50;
        const int sekund = ms >= qint64(cteni) * 1000 - 50 ? cteni : zapis;
        // The order matters. During COMMIT the transaction still counts as open, yet the message
        // must not claim that the change was not stored, so `potvrzuje` is tested first.
        const Okolnost o = d->potvrzuje        ? Okolnost::Potvrzeni
                           : d->transakce > 0  ? Okolnost::Zmena
                           : !d->zamky.isEmpty() ? Okolnost::Zamek
                                                 : Okolnost::Volne;
        d->zavri(); // outside a transaction and a lock the next statement connects again
        d->kodZtraty = kod;
        throw DbChyba(zpravaZtraty(o, vyprselo, sekund, zprava, d->zamky.value(d->zamky.size() - 1)), kod,
                      vyprselo);
    }
    if (kod == ER_LOCK_WAIT_TIMEOUT || kod == ER_LOCK_DEADLOCK) {
        const bool vZmene = d->transakce > 0;
        if (vZmene) {
            // After a deadlock the server has rolled the transaction back, after a lock wait time-out
            // only the statement: the change is rolled back whole either way, and what follows in it
            // must not run on its own.
            zapisTrace(QStringLiteral("Execute: rollback"));
            // Sent directly, because proved() would come back into this method on an error. If the
            // connection breaks here, it is closed and the server drops the transaction by itself.
            if (d->m && mysql_query(d->m, "rollback") && ztracenoSpojeni(mysql_errno(d->m))) {
                d->kodZtraty = mysql_errno(d->m);
                d->zavri();
            }
            // From now on proved() and potvrd() throw this message until the last DbTransakce
            // object ends; otherwise the rest of the change would run with autocommit and be
            // stored without its beginning.
            d->zrusena = true;
            d->zruseni = zpravaKolize(kod, true);
            d->kodZruseni = kod;
        }
        throw DbChyba(zpravaKolize(kod, vZmene), kod);
    }
    throw DbChyba(zprava, kod);
}

bool DbSpojeni::spojeniSkoncilo() {
    if (!d->m)
        return true;
    // Between statements the server sends nothing: anything to read is its end of the connection
    // (or the error it sent before closing it).
#ifdef _WIN32
    WSAPOLLFD p{};
    p.fd = SOCKET(mysql_get_socket(d->m));
    p.events = POLLRDNORM;
    const int r = WSAPoll(&p, 1, 0);
#else
    pollfd p{};
    p.fd = mysql_get_socket(d->m);
    p.events = POLLIN;
    const int r = ::poll(&p, 1, 0);
#endif
    // Any result but 0 counts as the end, including a failure of poll itself. In doubt the commit
    // is not sent, so the message that nothing was stored remains true.
    return r != 0;
}

// Only the end of the last joined object clears the rollback mark, so an outer transaction still
// learns that an inner part failed.
void DbSpojeni::skoncilaTransakce() {
    if (d->transakce > 0 && --d->transakce == 0) {
        d->zrusena = false;
        d->zruseni.clear();
        d->kodZruseni = 0;
    }
}

void DbSpojeni::skoncilZamek(const QString& nazev) {
    // One entry is removed per object: when two DbZamek objects hold the same name, the other
    // entry stays.
    const qsizetype i = d->zamky.lastIndexOf(nazev);
    if (i >= 0)
        d->zamky.removeAt(i);
}

// Asks the server once per connection, since zavri() forgets the value. It is called from proved()
// and calls proved() itself; the recursion ends there because this query has no parameters. When
// no usable answer comes, 16 MiB is assumed.
quint64 DbSpojeni::maxPaket() {
    pripoj();
    if (d->maxPaket)
        return d->maxPaket;
    const DbVysledek v = proved(QStringLiteral("select @@max_allowed_packet"), {}, nullptr);
    const quint64 n = v.prazdny() ? 0 : quint64(v[0].cele(v.sloupce.value(0)));
    d->maxPaket = n ? n : 16 * 1024 * 1024;
    return d->maxPaket;
}

DbVysledek DbSpojeni::dotaz(const QString& sql, const QVector<DbHodnota>& parametry) {
    return proved(sql, parametry, nullptr);
}

void DbSpojeni::dotazPoRadcich(const QString& sql, const QVector<DbHodnota>& parametry,
                               const std::function<bool(const DbRadek&)>& radek) {
    // The rows are read from the network while `radek` runs, so it must not start another
    // statement on this connection. The row it receives lasts only for that one call; returning
    // false ends the reading.
    proved(sql, parametry, nullptr, &radek);
}

quint64 DbSpojeni::prikaz(const QString& sql, const QVector<DbHodnota>& parametry) {
    quint64 radku = 0;
    // For a statement that returns rows, the number is that of the rows read; for others, that of
    // the rows affected.
    proved(sql, parametry, &radku);
    return radku;
}

quint64 DbSpojeni::posledniId() {
    // The value belongs to the server session, so it must be asked on the same connection right
    // after the insert. After a reconnection in between, the answer would be 0.
    const DbVysledek v = proved(QStringLiteral("select last_insert_id()"), {}, nullptr);
    return v.prazdny() ? 0 : quint64(v[0].cele(v.sloupce.value(0)));
}

namespace {

// Reads a whole result set of a prepared statement; big values come with mysql_stmt_fetch_column.
// With `poRadcich` the rows are read from the network as they come and handed over one by one;
// `zastaveno` tells that the receiver stopped before the end.
DbVysledek nactiVysledek(MYSQL_STMT* st, MYSQL_RES* meta, unsigned& kod, QString& zprava,
                         const std::function<bool(const DbRadek&)>* poRadcich, bool& zastaveno) {
    DbVysledek v;
    const unsigned n = mysql_num_fields(meta);
    MYSQL_FIELD* pole = mysql_fetch_fields(meta);
    QVector<bool> binarni(n);
    for (unsigned i = 0; i < n; ++i) {
        v.sloupce << from_cp1250(QByteArray(pole[i].name, int(pole[i].name_length)));
        // Character set 63 means binary, but numbers and dates report it too, so the type has to
        // be one that can hold bytes.
        binarni[i] = pole[i].charsetnr == 63 && binarniTyp(pole[i].type);
    }
    // All rows share this one list of names through the pointer instead of each carrying a copy.
    auto nazvy = std::make_shared<const QStringList>(v.sloupce);

    // Errors are handed back through `kod` and `zprava` instead of being thrown, so that proved()
    // can free the metadata before chybaSpojeni() throws.
    auto chyba = [&]() {
        kod = mysql_stmt_errno(st);
        zprava = from_cp1250(QByteArray(mysql_stmt_error(st)));
        return DbVysledek();
    };
    // Brings the whole result to the client, which also makes the row count known for the
    // reservation below. Row by row this step is left out, so a large result does not have to fit
    // in memory.
    if (!poRadcich && mysql_stmt_store_result(st))
        return chyba();

    std::vector<Sloupec> sl(n);
    std::vector<MYSQL_BIND> b(n);
    for (unsigned i = 0; i < n; ++i) {
        // A column declared with 10 bytes gets 64 and one with 100000 bytes gets 4096. Ordinary
        // values thus arrive with the fetch, and only longer ones cost an extra call.
        const unsigned long delka = std::clamp<unsigned long>(pole[i].length + 1, 64, 4096);
        sl[i].buf.resize(qsizetype(delka));
        std::memset(&b[i], 0, sizeof(MYSQL_BIND));
        // Every value comes as its text (numbers, dates) or its bytes (strings, BLOBs).
        b[i].buffer_type = MYSQL_TYPE_STRING;
        b[i].buffer = sl[i].buf.data();
        b[i].buffer_length = delka;
        b[i].length = &sl[i].delka;
        b[i].is_null = &sl[i].null;
        b[i].error = &sl[i].chyba;
    }
    if (n && mysql_stmt_bind_result(st, b.data()))
        return chyba();

    if (!poRadcich)
        v.radky.reserve(qsizetype(mysql_stmt_num_rows(st)));
    for (;;) {
        // A truncated value is reported by a third return code, which is neither the end nor an
        // error. It falls through, and the column is completed below.
        const int r = mysql_stmt_fetch(st);
        if (r == MYSQL_NO_DATA)
            break;
        if (r == 1)
            return chyba();
        // One buffer for the whole row; values longer than their bind buffer are read whole
        // straight into it.
        qsizetype celkem = 0;
        for (unsigned i = 0; i < n; ++i)
            if (!sl[i].null)
                celkem += qsizetype(sl[i].delka);
        QByteArray data(celkem, Qt::Uninitialized);
        QVector<qint32> meze(2 * qsizetype(n));
        qsizetype od = 0;
        for (unsigned i = 0; i < n; ++i) {
            meze[2 * i] = qint32(od);
            if (sl[i].null) {
                meze[2 * i + 1] = -1;
                continue;
            }
            const unsigned long delka = sl[i].delka;
            if (delka <= b[i].buffer_length) {
                if (delka)
                    std::memcpy(data.data() + od, sl[i].buf.constData(), delka);
            } else {
                // Reads the same column of the current row again from offset 0, this time with the
                // full length, straight into its place in the row's buffer. It has to happen
                // before the next fetch moves on.
                MYSQL_BIND bc;
                std::memset(&bc, 0, sizeof bc);
                unsigned long d2 = 0;
                my_bool n2 = 0;
                bc.buffer_type = MYSQL_TYPE_STRING;
                bc.buffer = data.data() + od;
                bc.buffer_length = delka;
                bc.length = &d2;
                bc.is_null = &n2;
                if (mysql_stmt_fetch_column(st, &bc, i, 0))
                    return chyba();
            }
            meze[2 * i + 1] = qint32(delka);
            od += qsizetype(delka);
        }
        DbRadek radek(nazvy, std::move(data), std::move(meze), binarni);
        if (!poRadcich) {
            v.radky.append(std::move(radek));
        } else if (!(*poRadcich)(radek)) {
            zastaveno = true;
            break;
        }
    }
    return v;
}

} // namespace

DbVysledek DbSpojeni::proved(const QString& sql, const QVector<DbHodnota>& parametry, quint64* radku,
                              const std::function<bool(const DbRadek&)>* poRadcich) {
    // A statement in a rolled-back transaction would run on its own and be stored at once, so it
    // is refused. `uvolnuje` lets through the rollback itself and the release of a lock.
    if (d->transakce > 0 && d->zrusena && !d->uvolnuje)
        chybaRozpracovane();
    pripoj();

    // Long values are checked against the server's limit before anything is sent, so a value that
    // does not fit gives a clear message and the connection stays usable.
    for (const DbHodnota& h : parametry) {
        // Only values over 65536 bytes are checked, so ordinary statements do not cause the extra
        // query for the limit. For text the threshold counts characters, while the limit is
        // compared with the bytes after conversion.
        if (h.druh() == DbHodnota::Druh::Blob && h.blobHodnota().size() > kDlouhaData) {
            const quint64 max = maxPaket();
            if (quint64(h.blobHodnota().size()) > max)
                throw DbChyba(QStringLiteral("Soubor je příliš velký pro uložení do databáze (") +
                              QString::number(h.blobHodnota().size()) +
                              QStringLiteral(" bajtů, server dovolí nejvýše ") + QString::number(max) +
                              QStringLiteral(" bajtů)."));
        } else if (h.druh() == DbHodnota::Druh::Text && h.textHodnota().size() > kDlouhaData) {
            const quint64 max = maxPaket();
            const qsizetype delka = to_cp1250(h.textHodnota()).size();
            if (quint64(delka) > max)
                throw DbChyba(QStringLiteral("Text je příliš dlouhý pro uložení do databáze (") +
                              QString::number(delka) + QStringLiteral(" bajtů, server dovolí nejvýše ") +
                              QString::number(max) + QStringLiteral(" bajtů)."));
        }
    }

    zapisTrace(QStringLiteral("Execute: ") + sql);
    const QByteArray text = to_cp1250(sql);
    MYSQL* m = d->m;

    MYSQL_STMT* st = mysql_stmt_init(m);
    if (!st)
        chybaSpojeni(mysql_errno(m), from_cp1250(QByteArray(mysql_error(m))));
    // Closes the statement on every way out, exceptions included. The connection may be closed by
    // then; mysql_close() detaches its statements, so their handles still have to be closed here.
    struct Uvolni {
        MYSQL_STMT* st;
        ~Uvolni() { mysql_stmt_close(st); }
    } uvolni{st};
    auto chybaPrikazu = [&]() {
        // Code and text are taken before chybaSpojeni() runs, since it may send a rollback or
        // close the connection.
        const unsigned kod = mysql_stmt_errno(st);
        const QString zprava = from_cp1250(QByteArray(mysql_stmt_error(st)));
        chybaSpojeni(kod, zprava);
    };

    // The clock starts anew before preparing, before each piece of a long value and before
    // executing. chybaSpojeni() thus compares a single wait with the time-out and not the sum of a
    // long upload.
    d->hodiny.start();
    if (mysql_stmt_prepare(st, text.constData(), (unsigned long)text.size()))
        chybaPrikazu();

    const unsigned long pocet = mysql_stmt_param_count(st);
    // mysql_stmt_bind_param reads as many entries as the statement has question marks, so a
    // shorter list must be stopped before binding.
    if (pocet != (unsigned long)parametry.size()) {
        const QString zprava = QStringLiteral("Příkaz má ") + QString::number(pocet) +
                               QStringLiteral(" parametrů, předáno hodnot: ") +
                               QString::number(parametry.size()) + QStringLiteral(".");
        zapisTrace(QStringLiteral("Error: ") + zprava);
        throw DbChyba(zprava);
    }

    std::vector<Parametr> p(pocet);
    std::vector<MYSQL_BIND> b(pocet);
    for (unsigned long i = 0; i < pocet; ++i) {
        const DbHodnota& h = parametry.at(qsizetype(i));
        MYSQL_BIND& x = b[i];
        std::memset(&x, 0, sizeof x);
        Parametr& q = p[i];
        switch (h.druh()) {
        case DbHodnota::Druh::Null:
            x.buffer_type = MYSQL_TYPE_NULL;
            break;
        case DbHodnota::Druh::Text:
        case DbHodnota::Druh::Desetinne:
            q.data =
                h.druh() == DbHodnota::Druh::Text ? to_cp1250(h.textHodnota()) : h.textHodnota().toLatin1();
            x.buffer_type = h.druh() == DbHodnota::Druh::Text ? MYSQL_TYPE_STRING : MYSQL_TYPE_NEWDECIMAL;
            q.poKusech = q.data.size() > kDlouhaData;
            break;
        case DbHodnota::Druh::Blob:
            q.data = h.blobHodnota();
            x.buffer_type = MYSQL_TYPE_LONG_BLOB;
            // Every BLOB that is not empty goes in pieces, even a small one, whereas text does so
            // only above 65536 bytes. An empty BLOB is bound directly, so that it arrives as empty
            // and not as NULL.
            q.poKusech = !q.data.isEmpty();
            break;
        case DbHodnota::Druh::Cele:
            q.cislo = h.celaHodnota();
            x.buffer_type = MYSQL_TYPE_LONGLONG;
            x.buffer = &q.cislo;
            break;
        case DbHodnota::Druh::Datum: {
            const QDate dt = h.datumHodnota();
            q.cas.year = unsigned(dt.year());
            q.cas.month = unsigned(dt.month());
            q.cas.day = unsigned(dt.day());
            q.cas.time_type = MYSQL_TIMESTAMP_DATE;
            x.buffer_type = MYSQL_TYPE_DATE;
            x.buffer = &q.cas;
            break;
        }
        case DbHodnota::Druh::DatumCas: {
            const QDateTime dc = h.datumCasHodnota();
            const QDate dt = dc.date();
            const QTime t = dc.time();
            q.cas.year = unsigned(dt.year());
            q.cas.month = unsigned(dt.month());
            q.cas.day = unsigned(dt.day());
            q.cas.hour = unsigned(t.hour());
            q.cas.minute = unsigned(t.minute());
            q.cas.second = unsigned(t.second());
            // The field counts microseconds: 250 ms becomes 250000.
            q.cas.second_part = (unsigned long)(t.msec()) * 1000;
            q.cas.time_type = MYSQL_TIMESTAMP_DATETIME;
            x.buffer_type = MYSQL_TYPE_DATETIME;
            x.buffer = &q.cas;
            break;
        }
        }
        if (x.buffer_type == MYSQL_TYPE_STRING || x.buffer_type == MYSQL_TYPE_NEWDECIMAL ||
            x.buffer_type == MYSQL_TYPE_LONG_BLOB) {
            q.delka = (unsigned long)q.data.size();
            // An empty value still needs a buffer, or it would be sent as NULL.
            x.buffer =
                q.poKusech ? nullptr : (q.data.isEmpty() ? static_cast<void*>(&q.cislo) : q.data.data());
            x.buffer_length = q.poKusech ? 0 : q.delka;
            x.length = q.poKusech ? nullptr : &q.delka;
        }
    }
    // Binding has to come before the long pieces, which the library accepts only for bound
    // parameters, and the pieces before the execution that uses them.
    if (pocet && mysql_stmt_bind_param(st, b.data()))
        chybaPrikazu();

    for (unsigned long i = 0; i < pocet; ++i) {
        if (!p[i].poKusech)
            continue;
        const QByteArray& data = p[i].data;
        // Half of the known packet limit leaves room for the packet's own header. A limit of 1 MiB
        // gives pieces of 512 KiB; 16 MiB would give 8 MiB and is cut to 1 MiB. The limit is read
        // without a query, as another statement is being prepared and filled at this point.
        const unsigned long kus = (unsigned long)std::clamp<quint64>(maxPaketBezDotazu() / 2, 512, kKus);
        for (qsizetype od = 0; od < data.size(); od += qsizetype(kus)) {
            const unsigned long delka = (unsigned long)std::min<qsizetype>(qsizetype(kus), data.size() - od);
            d->hodiny.start();
            if (mysql_stmt_send_long_data(st, unsigned(i), data.constData() + od, delka))
                chybaPrikazu();
        }
    }

    d->hodiny.start();
    if (mysql_stmt_execute(st))
        chybaPrikazu();

    DbVysledek v;
    if (MYSQL_RES* meta = mysql_stmt_result_metadata(st)) {
        unsigned kod = 0;
        QString zprava;
        bool zastaveno = false;
        v = nactiVysledek(st, meta, kod, zprava, poRadcich, zastaveno);
        mysql_free_result(meta);
        if (kod)
            chybaSpojeni(kod, zprava);
        // While a transaction or a lock is held, the connection must survive, so this shortcut is
        // skipped and mysql_stmt_free_result() below discards the remaining rows, however long
        // that takes.
        if (zastaveno && !drzeno()) {
            // The unread rest of the result would have to be read to the end before the statement
            // could be closed: the connection is closed instead, and the server drops the rest.
            zapisTrace(QStringLiteral("Disconnect: the rest of the result is not read"));
            d->zavri();
            return v;
        }
        if (radku)
            *radku = quint64(v.pocet());
    } else if (radku) {
        const my_ulonglong n = mysql_stmt_affected_rows(st);
        *radku = n == (my_ulonglong)-1 ? 0 : quint64(n);
    }
    mysql_stmt_free_result(st);
    return v;
}

quint64 DbSpojeni::maxPaketBezDotazu() const {
    return d->maxPaket ? d->maxPaket : 16 * 1024 * 1024;
}

// ---------------------------------------------------------------- DbTransakce

DbTransakce::DbTransakce(DbSpojeni& db) : m_db(db) {
    // A transaction within a transaction joins the open one, because a second "start transaction"
    // would commit the first implicitly. Joining one that was rolled back or lost its connection
    // throws at once.
    if (db.d->transakce > 0) {
        if (db.d->zrusena || !db.d->m)
            db.chybaRozpracovane();
        m_vnorena = true;
        ++db.d->transakce;
        return;
    }
    db.proved(u"start transaction"_s, {}, nullptr);
    // Raised only after the server has accepted the start. If proved() throws, this object's
    // destructor does not run and nothing would lower the count again.
    ++db.d->transakce;
}

DbTransakce::~DbTransakce() {
    if (m_skoncena)
        return;
    // An object that ends without potvrd() rolls back. Exceptions stop here, because the
    // destructor may run while another one is already on its way.
    try {
        ukonci(false);
    } catch (...) {
        // The change is not stored either way: the server drops it with the connection.
    }
}

void DbTransakce::potvrd() {
    ukonci(true);
}

void DbTransakce::vrat() {
    ukonci(false);
}

void DbTransakce::ukonci(bool potvrdit) {
    if (m_skoncena)
        return;
    // Set before the work, so that a commit or rollback that throws is not attempted again by the
    // destructor.
    m_skoncena = true;
    // Lowers the count on every way out, but only after the steps below, which need the
    // transaction still counted to choose their messages.
    struct Konec {
        DbSpojeni& db;
        ~Konec() { db.skoncilaTransakce(); }
    } konec{m_db};
    DbSpojeni::Impl& d = *m_db.d;

    if (m_vnorena) {
        if (potvrdit) {
            // The outer transaction commits; a lost one is reported now already.
            if (d.zrusena || !d.m)
                m_db.chybaRozpracovane();
            return;
        }
        // A part failed: the whole change goes back, the outer potvrd() will fail.
        if (d.zrusena)
            return;
        if (!d.m)
            m_db.chybaRozpracovane(); // lost with the connection already
        // The mark makes the outer potvrd() throw even if the caller swallowed the error of the
        // inner part. Code 0 is no lock collision, so proved_zmenu() does not repeat a change for
        // this message.
        d.zrusena = true;
        d.zruseni = kZrusenaCast;
        d.kodZruseni = 0;
        d.uvolnuje = true; // the rollback itself must run although the transaction is marked
        struct Zpet {
            bool& b;
            ~Zpet() { b = false; }
        } zpet{d.uvolnuje};
        m_db.proved(u"rollback"_s, {}, nullptr);
        return;
    }

    if (d.zrusena) {
        // The caller of potvrd() must learn that nothing was stored; for vrat() the wanted state
        // has already been reached.
        if (potvrdit)
            m_db.chybaRozpracovane();
        return; // rolled back already
    }
    if (!d.m)
        m_db.chybaRozpracovane();
    if (!potvrdit) {
        m_db.proved(u"rollback"_s, {}, nullptr);
        return;
    }
    // A connection the server has closed while it was idle has lost the change for certain;
    // only a loss during the COMMIT itself leaves it open whether it was stored.
    if (m_db.spojeniSkoncilo()) {
        m_db.zapisTrace(u"Error: the connection ended before commit"_s);
        // No statement failed here, so the code is recorded by hand. `potvrzuje` is still false,
        // and the message can state firmly that the change was not stored.
        d.kodZtraty = CR_SERVER_LOST;
        d.zavri();
        m_db.chybaRozpracovane();
    }
    // Covers the COMMIT alone: a loss within it is the one case where the outcome is unknown, and
    // chybaSpojeni() words its message accordingly.
    d.potvrzuje = true;
    try {
        m_db.proved(u"commit"_s, {}, nullptr);
    } catch (const DbChyba& e) {
        d.potvrzuje = false;
        // A refused COMMIT on a living connection could leave the transaction open in the session,
        // where later statements would join it. After a loss there is nothing left to send to.
        if (!e.jeZtrataSpojeni() && d.m)
            mysql_query(d.m, "rollback");
        throw;
    }
    d.potvrzuje = false;
}

// ---------------------------------------------------------------- DbZamek

DbZamek::DbZamek(DbSpojeni& db, const QString& nazev, int cekani) : m_db(db), m_nazev(nazev) {
    // While waiting for the lock the server sends nothing, so a wait as long as the read time-out
    // would look like a dead connection. With a time-out of 30 s, 29 is accepted and 30 refused; 0
    // tries once without waiting.
    if (cekani < 0 || cekani >= std::max(1, db.nastaveni().cekaniCteni))
        throw Chyba(u"Čekání na zámek „%1“ (%2 s) musí být kratší než čekání na odpověď databáze (%3 s)."_s.arg(
            nazev, QString::number(cekani), QString::number(db.nastaveni().cekaniCteni)));
    const DbVysledek v = db.proved(u"select get_lock(?, ?) as z"_s,
                                   {DbHodnota::text(nazev), DbHodnota::cele(cekani)}, nullptr);
    // get_lock answers 1 when the lock was obtained, 0 when the wait ran out and NULL on an error,
    // hence two different messages.
    if (v.prazdny() || v[0].jeNull(u"z"_s))
        throw DbChyba(u"Zámek „%1“ v databázi nelze získat."_s.arg(nazev));
    if (v[0].cele(u"z"_s) != 1)
        throw DbChyba(u"Jiná stanice právě provádí stejnou akci (zámek „%1“ se do %2 s neuvolnil); zkuste to za "
                      "chvíli znovu."_s.arg(nazev, QString::number(cekani)));
    // Entered only once the lock is really held; from here on pripoj() refuses to replace a lost
    // connection until the destructor removes the name.
    db.d->zamky << nazev;
}

DbZamek::~DbZamek() {
    DbSpojeni::Impl& d = *m_db.d;
    // A lost connection took the lock with it; a new one must not be opened for the release.
    if (d.m) {
        // Lets the release through even inside a transaction marked as rolled back; otherwise the
        // lock would stay with the session.
        d.uvolnuje = true;
        try {
            m_db.proved(u"select release_lock(?)"_s, {DbHodnota::text(m_nazev)}, nullptr);
        } catch (...) {
            // The server releases the lock when the connection ends.
        }
        d.uvolnuje = false;
    }
    // Removed whether or not the release succeeded, as a name left behind would block every later
    // reconnection.
    m_db.skoncilZamek(m_nazev);
}

// ---------------------------------------------------------------- BezAutocommitu

BezAutocommitu::BezAutocommitu(DbSpojeni& db) : m_db(db) {
    // Transactions that the session then opens by itself are not counted in `transakce`; only
    // DbTransakce raises that number.
    db.prikaz(u"set autocommit = 0"_s);
}

BezAutocommitu::~BezAutocommitu() {
    try {
        // What a rolled-back transaction left open is dropped, never committed by the switch.
        if (!m_hotovo)
            m_db.prikaz(u"rollback"_s);
        m_db.prikaz(u"set autocommit = 1"_s);
    } catch (...) {
        // A lost connection ends the session; the next one begins with autocommit on.
    }
}

// ---------------------------------------------------------------- proved_zmenu

int proved_zmenu(DbSpojeni& db, const std::function<void()>& zmena, const OpakovaniZmeny& o) {
    // Inside an open transaction the change runs once. A collision rolls back the outer part as
    // well, so repeating only this part would store it without what came before; the exception has
    // to reach the caller that owns the whole.
    if (db.vTransakci()) {
        zmena();
        return 0;
    }
    const int pokusu = std::max(1, o.pokusu);
    int prodleva = std::max(1, o.prodleva);
    QElapsedTimer hodiny;
    hodiny.start();
    for (int pokus = 1;; ++pokus) {
        // A random pause, so two workstations that collided do not meet again at once.
        const int pauza = 1 + int(QRandomGenerator::global()->bounded(prodleva));
        try {
            // May be called several times, so `zmena` must do the whole change from its start each
            // time, and whatever it alters outside the database must bear repetition. The result
            // is the number of repeats, 0 when the first attempt succeeded.
            zmena();
            return pokus - 1;
        } catch (const DbChyba& e) {
            // Other errors leave at once. A connection lost during COMMIT is among them: that
            // change may already be stored, and a repeat could store it twice.
            if (!e.jeKolizeZamku())
                throw;
            // The coming pause counts towards the limit: with 10 s allowed, 9.9 s gone and a pause
            // of 200 ms, it gives up instead of starting late. The code is kept, so
            // jeKolizeZamku() still holds for the final error.
            if (pokus >= pokusu || hodiny.elapsed() + pauza > qint64(o.nejdeleCelkem) * 1000)
                throw DbChyba(u"Změna se ani na %1. pokus neuložila: pokaždé se střetla se současnou změnou jiné "
                              "stanice. Nic z ní nebylo uloženo; zkuste to znovu."_s.arg(pokus),
                              e.kod());
            db.zapisTrace(u"Retry %1 after error %2"_s.arg(pokus).arg(e.kod()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauza));
        // The upper bound of the pause doubles up to the limit: a start of 50 with a limit of 300
        // gives 50, 100, 200, 300, 300 ms. The actual pause is drawn between 1 and that bound.
        prodleva = std::min(prodleva * 2, std::max(1, o.nejdelsiProdleva));
    }
}

} // namespace vorna
