#pragma once
// The one database connection of the program, a thin layer over MariaDB Connector/C.
// Every statement is a prepared statement; every value is a bound parameter.
// Text goes to the server in cp1250 (client character set of the connection).
// Errors are raised as DbChyba carrying the server's message and code.
//
// Changes of several rows run in a DbTransakce; work that must not run on two workstations at once
// holds a DbZamek (a named lock of the server). While either is held the connection is never
// silently replaced: a lost connection fails the statement with a Czech message and the open
// transaction is known lost. Outside them a lost connection is dropped and the next statement
// connects again.
#include "core/common/chyba.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

namespace vorna {

class DbChyba : public Chyba {
public:
    DbChyba(const QString& zprava, unsigned kod = 0, bool vyprseniCasu = false)
        : Chyba(zprava), m_kod(kod), m_vyprseniCasu(vyprseniCasu) {}
    // The server's (or the client library's) error number; 0 for the program's own checks.
    unsigned kod() const { return m_kod; }

    // The errors callers tell apart:
    // a second row with the same key (1062 and its variants);
    bool jeDuplicita() const;
    // the server gave up waiting for a row lock (1205) or broke a deadlock (1213): inside a
    // transaction the whole change is rolled back and may be run again;
    bool jeKolizeZamku() const;
    // the open connection is gone (2006, 2013, 2055, 1927, 4031), also after a time-out;
    bool jeZtrataSpojeni() const;
    // the server did not answer within the connection's time-out (the connection is closed).
    bool jeVyprseniCasu() const { return m_vyprseniCasu; }

private:
    unsigned m_kod;
    bool m_vyprseniCasu;
};

// A value bound to a statement parameter.
class DbHodnota {
public:
    enum class Druh { Null, Text, Cele, Desetinne, Datum, DatumCas, Blob };
    static DbHodnota null() { return DbHodnota(Druh::Null); }
    static DbHodnota text(const QString& v);
    static DbHodnota cele(qint64 v);
    // A decimal number as text with a decimal point ("480.50").
    static DbHodnota desetinne(const QString& v);
    static DbHodnota datum(const QDate& v); // an invalid date binds NULL
    static DbHodnota datumCas(const QDateTime& v);
    static DbHodnota blob(const QByteArray& v);

    Druh druh() const { return m_druh; }
    const QString& textHodnota() const { return m_text; }
    qint64 celaHodnota() const { return m_cele; }
    const QDate& datumHodnota() const { return m_datum; }
    const QDateTime& datumCasHodnota() const { return m_datumCas; }
    const QByteArray& blobHodnota() const { return m_blob; }

private:
    explicit DbHodnota(Druh d) : m_druh(d) {}
    Druh m_druh;
    QString m_text;
    qint64 m_cele = 0;
    QDate m_datum;
    QDateTime m_datumCas;
    QByteArray m_blob;
};

// One row of a result; columns are found by name without regard to case.
class DbRadek {
public:
    DbRadek() = default;
    DbRadek(std::shared_ptr<const QStringList> sloupce, QVector<QByteArray> hodnoty, QVector<bool> nully,
            QVector<bool> binarni);
    // The values of all columns in one buffer: `meze` holds per column its offset and length in
    // `data`, a length of -1 for NULL.
    DbRadek(std::shared_ptr<const QStringList> sloupce, QByteArray data, QVector<qint32> meze,
            QVector<bool> binarni);

    bool ma(const QString& sloupec) const;
    bool jeNull(const QString& sloupec) const;
    QString text(const QString& sloupec) const;      // NULL gives ""
    qint64 cele(const QString& sloupec) const;       // NULL gives 0; throws ChybaPrevodu when no number
    QDate datum(const QString& sloupec) const;       // NULL or zero date gives an invalid date
    QDateTime datumCas(const QString& sloupec) const;
    QByteArray bajty(const QString& sloupec) const;  // raw bytes (BLOB)
    int pocetSloupcu() const { return int(m_meze.size() / 2); }
    QString text(int i) const;
    // The raw bytes of the column at that position and whether it is NULL.
    QByteArray bajty(int i) const;
    bool jeNullNa(int i) const { return i >= 0 && i < pocetSloupcu() && nullNa(i); }
    QString nazevSloupce(int i) const { return m_sloupce ? m_sloupce->value(i) : QString(); }
    // A binary column (BLOB, BINARY; character set "binary"): its bytes are not text.
    bool binarni(const QString& sloupec) const;

private:
    int index(const QString& sloupec) const; // throws DbChyba for an unknown column
    bool nullNa(int i) const { return m_meze.at(2 * i + 1) < 0; }
    QByteArray hodnota(int i) const; // a view into m_data, valid while the row lives
    std::shared_ptr<const QStringList> m_sloupce;
    QByteArray m_data;
    QVector<qint32> m_meze;
    QVector<bool> m_binarni;
};

struct DbVysledek {
    QStringList sloupce;
    QVector<DbRadek> radky;
    bool prazdny() const { return radky.isEmpty(); }
    int pocet() const { return radky.size(); }
    const DbRadek& operator[](int i) const { return radky[i]; }
};

struct DbNastaveni {
    QString host;
    int port = 0; // 0 = server default
    QString user;
    QString password;
    QString database = QStringLiteral("kelmar");
    // The longest time (seconds) a statement waits for the server to answer, and for the network
    // to take the next piece of data. The client library applies them to each wait on the socket,
    // not to the whole transfer, so a large BLOB that keeps flowing is never cut off. 120 s is
    // above the server's own waits a statement may sit through (a row lock, innodb_lock_wait_timeout
    // 50 s by default; a named lock, see DbZamek) and the write of a 64 MiB row (the largest
    // max_allowed_packet the program is used with) to a slow disk; it would even carry a whole
    // 64 MiB PDF over a 5 Mbit/s office line (about 110 s). A silent server (paused, network gone)
    // so ends the statement after two minutes instead of never.
    int cekaniCteni = 120;
    int cekaniZapisu = 120;
};

class DbTransakce;
class DbZamek;
struct OpakovaniZmeny;

class DbSpojeni {
public:
    DbSpojeni();
    ~DbSpojeni();
    DbSpojeni(const DbSpojeni&) = delete;
    DbSpojeni& operator=(const DbSpojeni&) = delete;

    // Takes effect at the next connect; an open connection is closed.
    void nastav(const DbNastaveni& n);
    const DbNastaveni& nastaveni() const { return m_nastaveni; }

    // The statement trace file ("monitor.sql"): one appended line per connect, statement, error.
    // When the file cannot be written it goes to the user's data folder.
    // By default "monitor.sql" in the current working folder; an empty path switches the trace off.
    void nastavTrace(const QString& path);
    QString traceCesta() const { return m_trace; }
    // Where the trace goes when its file cannot be opened: monitor.sql in the user's data folder.
    static QString nahradniTraceCesta();

    // Connects when not connected (the first statement connects). After a failure
    // the next statement tries again.
    void pripoj();
    void odpoj();
    bool pripojeno() const;

    // A statement that returns rows.
    DbVysledek dotaz(const QString& sql, const QVector<DbHodnota>& parametry = {});
    // A statement whose rows are handed to `radek` one by one as they come from the server, never
    // held all at once. `radek` returns false to stop: the rest of the result is not read and the
    // connection is closed (the next statement connects again).
    void dotazPoRadcich(const QString& sql, const QVector<DbHodnota>& parametry,
                        const std::function<bool(const DbRadek&)>& radek);
    // A statement that changes rows: the number of rows found (CLIENT_FOUND_ROWS).
    quint64 prikaz(const QString& sql, const QVector<DbHodnota>& parametry = {});
    // The server's max_allowed_packet, read once per connection.
    quint64 maxPaket();
    // LAST_INSERT_ID() of this connection.
    quint64 posledniId();

    // A DbTransakce is open on this connection.
    bool vTransakci() const;

private:
    friend class DbTransakce;
    friend class DbZamek;
    friend int proved_zmenu(DbSpojeni& db, const std::function<void()>& zmena, const OpakovaniZmeny& o);
    DbVysledek proved(const QString& sql, const QVector<DbHodnota>& parametry, quint64* radku,
                      const std::function<bool(const DbRadek&)>* poRadcich = nullptr);
    [[noreturn]] void chybaSpojeni(unsigned kod, const QString& zprava);
    [[noreturn]] void chybaRozpracovane() const;
    bool drzeno() const;
    void skoncilaTransakce();
    void skoncilZamek(const QString& nazev);
    // The connection is closed or the server has closed it (read without waiting).
    bool spojeniSkoncilo();
    void zapisTrace(const QString& udalost);
    quint64 maxPaketBezDotazu() const;

    struct Impl;
    std::unique_ptr<Impl> d;
    DbNastaveni m_nastaveni;
    QString m_trace;
};

// One change of several rows: all of it is stored or nothing.
// Begins on construction; potvrd() commits; ending without potvrd() (an exception, an early return)
// rolls back. A transaction begun while another is open on the same connection joins it: its
// potvrd() commits nothing, and its end without potvrd() rolls the whole change back, after which
// every statement and the outer potvrd() fail. Statements that change tables (create, drop, alter)
// commit on the server by themselves and do not belong in a transaction.
class DbTransakce {
public:
    explicit DbTransakce(DbSpojeni& db);
    ~DbTransakce();
    DbTransakce(const DbTransakce&) = delete;
    DbTransakce& operator=(const DbTransakce&) = delete;

    // Commits. Throws DbChyba when the change cannot be stored (lost connection, rolled back by the
    // server); the message then says whether anything of it was stored.
    void potvrd();
    // Rolls back now. Throws DbChyba when the connection was lost (the server has then dropped the
    // change on its own).
    void vrat();

private:
    void ukonci(bool potvrdit);
    DbSpojeni& m_db;
    bool m_vnorena = false;
    bool m_skoncena = false;
};

// A named lock of the server (GET_LOCK) held for the object's life; released on every path.
// Throws DbChyba with a Czech message when another connection holds the lock longer than
// `cekani` seconds. The wait must be shorter than the connection's read time-out.
class DbZamek {
public:
    DbZamek(DbSpojeni& db, const QString& nazev, int cekani);
    ~DbZamek();
    DbZamek(const DbZamek&) = delete;
    DbZamek& operator=(const DbZamek&) = delete;

private:
    DbSpojeni& m_db;
    QString m_nazev;
};

// Autocommit off while the object lives, on again at its end. A cluster node that rolls the open
// transaction back for another node's change leaves the connection in a new implicit transaction,
// so the statements that follow are stored only by an explicit commit, never one by one; the end
// rolls back whatever such a transaction still holds. Create it before the DbTransakce of the change.
class BezAutocommitu {
public:
    explicit BezAutocommitu(DbSpojeni& db);
    ~BezAutocommitu();
    BezAutocommitu(const BezAutocommitu&) = delete;
    BezAutocommitu& operator=(const BezAutocommitu&) = delete;
    // The change is committed and nothing but reads followed it: the end switches autocommit on
    // without the rollback first (it would drop nothing).
    void hotovo() { m_hotovo = true; }

private:
    DbSpojeni& m_db;
    bool m_hotovo = false;
};

// How a whole change is run again after it collided with another connection's change.
struct OpakovaniZmeny {
    int pokusu = 12;            // attempts in all, the first one included
    int prodleva = 10;          // ms: the longest random pause before the first repetition; it doubles
    int nejdelsiProdleva = 400; // with each repetition up to this
    // s: no repetition begins later than this after the first attempt began (a change that waits out
    // the server's lock wait time-out, 50 s by default, each time is not repeated for minutes)
    int nejdeleCelkem = 120;
};

// Runs `zmena`, one whole change that opens and commits its own DbTransakce, and runs it again
// from its beginning when the server rolled it back for a collision (jeKolizeZamku: a deadlock,
// 1213, which is also how a Galera cluster reports a commit that failed certification against a
// change committed on another node, or a lock wait time-out, 1205), after a short random pause,
// at most `o.pokusu` times in all and none after `o.nejdeleCelkem`. Returns how many times it was
// repeated. Any other failure ends
// it at once. When the last attempt collides too, throws DbChyba with the collision's code and a
// Czech message; nothing of the change is stored then. Inside an open transaction it runs `zmena`
// once: a repetition could not bring back what the rolled-back outer change had done.
int proved_zmenu(DbSpojeni& db, const std::function<void()>& zmena, const OpakovaniZmeny& o = {});

} // namespace vorna
