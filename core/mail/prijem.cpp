#include "core/mail/prijem.h"
#include "core/database/db.h"
#include "core/common/ini.h"
#include "core/common/kodovani.h"
#include "core/common/slozka_behu.h"
#include "core/mail/heslo.h"
#include "core/mail/mime.h"
#include "core/mail/fronta.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <exception>
#include <optional>
#include <future>

namespace vorna {

namespace {

const QString sekce = QStringLiteral("POP3");

QByteArray nactiSoubor(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw ChybaZapisu(cesta, QStringLiteral("uložený soubor nelze přečíst zpět: %1").arg(f.errorString()));
    return f.readAll();
}

// Messages looked up in vorna_message with one statement: a slice of the list, whose new
// messages are one group.
constexpr int kDavkaZnamych = zprav_ve_skupine;

// The content digest of a message: SHA-256 of what follows its header, line ends as LF, so the same
// message delivered again (another Received line, another line end) has the same digest.
QString otiskObsahu(const QByteArray& zprava) {
    qsizetype konec = zprava.indexOf("\r\n\r\n");
    qsizetype delka = 4;
    const qsizetype lf = zprava.indexOf("\n\n");
    if (lf >= 0 && (konec < 0 || lf < konec)) {
        konec = lf;
        delka = 2;
    }
    QByteArray telo = konec < 0 ? QByteArray() : zprava.mid(konec + delka);
    telo.replace("\r\n", "\n");
    return QString::fromLatin1(QCryptographicHash::hash(telo, QCryptographicHash::Sha256).toHex());
}

// The id of a message whose Message-ID is known for another message.
QString odvozeneId(const QString& id, const QString& otisk) {
    return QStringLiteral("<") +
           QString::fromLatin1(QCryptographicHash::hash((id + QLatin1Char('\n') + otisk).toUtf8(),
                                                        QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(40)) +
           QStringLiteral("@jiny-obsah>");
}

// A failure of the database server itself (its disk is full): no fault of the message.
bool chybaServeru(const DbChyba& e) {
    return e.kod() == 1114 || e.kod() == 1021 || e.kod() == 1030;
}

// The bytes the server's packet needs beside the message itself (the other values of the row).
constexpr qint64 rezervaPaketu = 64 * 1024;

// The bytes of a slice's POP3 messages read whole while their identifiers are found (the rest of
// the slice has its header read instead).
constexpr qint64 kBajtuNactenych = 8 * 1024 * 1024;

// The identifiers of a slice of the list: IMAP from the header fields read with the list, POP3
// from the unique ids seen before, else from the message itself, read whole (RETR) so that a new
// message costs one command; a message listed too large for a row of the database
// (`velikostRadku`) or beyond the slice's bytes read whole has its header read (TOP). A message
// flagged \Deleted (IMAP) gets none.
// `zPameti` tells for each whether the id came from the POP3 ids seen before (this very message,
// no content to compare); `nactene` holds the messages read whole (empty where none).
// POP3: when the server fails, the identifiers end before that message and `preruseni` holds the
// failure, so that the messages read before it are stored before the run ends.
QVector<QString> identifikatoryDavky(Schranka& schranka, const QVector<ZpravaSchranky>& davka, bool pop3,
                                     quint64 velikostRadku, PametUidl& pamet, QVector<bool>& zPameti,
                                     QVector<std::optional<QByteArray>>& nactene, std::exception_ptr& preruseni) {
    QVector<QString> v;
    v.reserve(davka.size());
    zPameti.clear();
    nactene.clear();
    preruseni = nullptr;
    qint64 bajtu = 0;
    for (const ZpravaSchranky& z : davka) {
        if (!pop3 && z.smazana) {
            v.append(QString());
            zPameti.append(false);
            nactene.append(std::nullopt);
            continue;
        }
        QString id = pop3 ? pamet.identifikator(z.uidl, z.velikost) : QString();
        const bool zPam = !id.isEmpty();
        std::optional<QByteArray> cela;
        if (id.isEmpty()) {
            if (!pop3) {
                id = rozloz_hlavicku(z.hlavicka.isEmpty() ? schranka.hlavicka(z) : z.hlavicka).identifikator(z.velikost);
            } else {
                try {
                    if (quint64(z.velikost) + rezervaPaketu <= velikostRadku &&
                        bajtu + z.velikost <= kBajtuNactenych) {
                        cela = schranka.zprava(z);
                        bajtu += cela->size();
                        id = rozloz_hlavicku(*cela).identifikator(z.velikost);
                    } else {
                        id = rozloz_hlavicku(schranka.hlavicka(z)).identifikator(z.velikost);
                    }
                } catch (const SchrankaChyba&) {
                    preruseni = std::current_exception();
                    break;
                }
            }
        }
        zPameti.append(zPam);
        if (pop3)
            pamet.zapamatuj(z.uidl, z.velikost, id);
        v.append(id);
        nactene.append(std::move(cela));
    }
    return v;
}

} // namespace

void PrijemPosty::presun(Schranka& schranka, const QVector<ZpravaSchranky>& zpravy, const QString& slozka) {
    if (zpravy.isEmpty())
        return;
    QString chyba;
    try {
        switch (schranka.presun(zpravy, slozka)) {
        case Schranka::Presun::Presunuto:
            return;
        case Schranka::Presun::KopieSelhala:
            chyba = QStringLiteral("Chyba při přesunu emailu na serveru!");
            break;
        case Schranka::Presun::VymazSelhal:
            chyba = QStringLiteral("Chyba při výmazu emailu na serveru!");
            break;
        }
    } catch (const SchrankaChyba& e) {
        if (e.druh() == SchrankaChyba::Druh::Zruseno)
            throw;
        m_prubeh.chybaPresunu(QStringLiteral("Chyba E-Mail: ") + e.zprava(), QString());
        return;
    }
    // The server answered for the whole set: each message it concerns is reported.
    for (int i = 0; i < zpravy.size(); ++i)
        m_prubeh.chybaPresunu(chyba, titulekPosty);
}

QString PrijemPosty::souborCa(const NastaveniPosty& n) const {
    if (n.postaCa.trimmed().isEmpty())
        return {};
    const QString cesta = QDir(m_slozka).absoluteFilePath(n.postaCa.trimmed());
    if (!QFileInfo(cesta).isFile())
        throw ChybiNastaveniPosty(QStringLiteral("Soubor certifikační autority pošty %1, který uvádí [POP3] PostaCA v "
                                                 "souboru %2, neexistuje.")
                                      .arg(QDir::toNativeSeparators(cesta), QDir::toNativeSeparators(m_ini.path())));
    return cesta;
}

NastaveniPosty NastaveniPosty::nacti(const IniSoubor& ini) {
    const QHash<QString, QString> h = ini.readSection(sekce);
    const auto cti = [&h](const char* klic, const QString& vychozi = {}) {
        const auto it = h.constFind(QString::fromLatin1(klic).toLower());
        return it == h.constEnd() ? vychozi : *it;
    };
    NastaveniPosty n;
    n.pop3server = cti("POP3server");
    n.imapserver = cti("IMAPserver");
    n.emailuser = cti("Emailuser");
    n.emailpass = cti("Emailpass");
    n.passtype = cti("Passtype", QStringLiteral("D"));
    n.ssl = cti("SSL", QStringLiteral("ano"));
    n.slozkaPrectene = cti("Slozka_prectene", QStringLiteral("Prectene"));
    n.postaCa = cti("PostaCA");
    return n;
}

bool NastaveniPosty::uplne() const {
    return chybejici().isEmpty();
}

QStringList NastaveniPosty::chybejici() const {
    QStringList k;
    if (pop3server.isEmpty() && imapserver.isEmpty())
        k << QStringLiteral("IMAPserver (nebo POP3server)");
    if (emailuser.isEmpty())
        k << QStringLiteral("Emailuser");
    if (emailpass.isEmpty())
        k << QStringLiteral("Emailpass");
    return k;
}

QString text_chybejiciho_nastaveni(const NastaveniPosty& n, const QString& souborNastaveni) {
    return QStringLiteral("Pro příjem pošty chybí v souboru nastavení %1 v oddílu [POP3]: %2. Doplňte server "
                          "schránky, uživatele a heslo (viz README, „The mailbox“).")
        .arg(QDir::toNativeSeparators(souborNastaveni), n.chybejici().join(QStringLiteral(", ")));
}

PrijemPosty::PrijemPosty(DbSpojeni& db, IniSoubor& ini, const QString& slozka, PrubehPosty& prubeh)
    : m_db(db), m_ini(ini), m_slozka(slozka), m_prubeh(prubeh), m_klic(vychozi_cesta_klice()), m_tovarna(vytvor_schranku) {}

QString PrijemPosty::heslo(IniSoubor& ini, const NastaveniPosty& n, const QString& cestaKlice) {
    QString ulozene = n.emailpass;
    if (n.passtype == QStringLiteral("D")) {
        ulozene = zasifruj_heslo(n.emailpass, klic_hesla(cestaKlice));
        // Both keys in one write: a run reading the file meanwhile sees the plain password with "D" or
        // the stored form with "C", never a mix.
        ini.writeStrings(sekce, {{QStringLiteral("Emailpass"), ulozene}, {QStringLiteral("Passtype"), QStringLiteral("C")}});
    } else if (!QFileInfo::exists(cestaKlice)) {
        // Without the key that enciphered it the stored password cannot be read; a new key
        // would only give a wrong password.
        throw Chyba(QStringLiteral("Chybí klíč hesla schránky (%1).\rZapište heslo do [POP3] Emailpass znovu "
                                   "s Passtype=D.")
                        .arg(cestaKlice));
    }
    return desifruj_heslo(ulozene, klic_hesla(cestaKlice));
}

// What is stored of one message beside its documents.
struct PrijemPosty::Zprava {
    QString id;           // the identifier it is stored under
    QString puvodniId;    // its Message-ID when `id` is derived from it (another message had it)
    QByteArray eml;       // the whole message
    qint64 velikost = 0;  // as the mailbox listed it
    QString otisk;        // the digest of its content
    QDateTime doslo;
    QString adresa, predmet;
};

// A message read, its files saved in the batch folder, waiting for the store of its group.
struct PrijemPosty::Pripravena {
    ZpravaSchranky z;     // as the list gave it (for the move)
    QString idSeznamu;    // the identifier the list gave it
    Zprava zprava;
    QVector<PrijatyDoklad> doklady;
    QVector<ZpravaBezDokladu> bezDokladu;
    QVector<QByteArray> pdf; // the documents' bytes, in the order of `doklady`
    QString slozka;       // its folder in the batch folder; removed unless its documents are stored
    // A reason set: the message is recorded as not stored (a rejected row without a document).
    NeprijataZprava neprijata;
    // Not even that record could be written: the run ends once the rest of the group is stored.
    QString chybaZaznamu;
    unsigned kodChybyZaznamu = 0;
    Ulozeni vysledek = Ulozeni::Pripravena;
    const QString& id() const { return neprijata.messId; }
};

// What one run keeps while it goes through the messages.
struct PrijemPosty::Beh {
    VysledekPrijmu& v;
    PrubehPosty& prubeh;
    int dalsiSlozka = 1;  // the next number of a message folder to try
    QFile protokol;       // the batch's protocol file, open for appending once a document is stored
    QString sloupce;      // the columns vorna_message and _nmess share
    bool pop3 = false;
    PametUidl* pamet = nullptr;
    QVector<ZpravaSchranky> presunout; // IMAP: stored messages that leave INBOX with the next move
    QVector<Pripravena> skupina;       // prepared messages not stored yet, in mailbox order
    qint64 bajtuSkupiny = 0;
    quint64 maxPaket = 0;              // the server's packet limit, read before the messages
    QVector<Pripravena> ukladana;      // the group being stored in the background
    std::future<int> ukladani;         // its store: the repetitions after collisions
};

QString PrijemPosty::slozkaZpravy(Beh& beh) {
    // A running counter; mkdir fails on a folder that exists, so a second run in the same batch
    // folder (the same minute) takes the next free number.
    QDir d(beh.v.davka);
    for (int pokusu = 0; pokusu < 100000; ++pokusu) {
        const QString jmeno = QStringLiteral("%1").arg(beh.dalsiSlozka++, 3, 10, QLatin1Char('0'));
        if (d.mkdir(jmeno))
            return d.filePath(jmeno);
        if (!d.exists(jmeno))
            break;
    }
    throw ChybaZapisu(QDir(beh.v.davka).filePath(QStringLiteral("%1").arg(beh.dalsiSlozka - 1, 3, 10, QLatin1Char('0'))),
                      QStringLiteral("složku zprávy nelze založit"));
}

namespace {

DbHodnota datumNeboNull(const QDateTime& d) {
    return d.isValid() ? DbHodnota::datumCas(d) : DbHodnota::null();
}

// Claims the message: its row in vornafpdf_zprava, the row every run that stores the message writes.
// Returns the row's id, 0 when another run has stored the message (the duplicate key shows only once
// that run has committed). A claim whose queue rows are all gone (the operator deleted the rejected
// row so that the next run tries again) is taken over.
qint64 zaber(DbSpojeni& db, const QString& messId, qint64 velikost, const QString& otisk, const QString& puvodni) {
    const QVector<DbHodnota> hodnoty{DbHodnota::text(messId), DbHodnota::cele(velikost),
                                     otisk.isEmpty() ? DbHodnota::null() : DbHodnota::text(otisk),
                                     puvodni.isEmpty() ? DbHodnota::null() : DbHodnota::text(puvodni)};
    const QString vloz = QStringLiteral(
        "insert into vornafpdf_zprava (mess_id, ulozeno, velikost, otisk, puvodni_id) values (?, now(), ?, ?, ?)");
    try {
        db.prikaz(vloz, hodnoty);
        return qint64(db.posledniId());
    } catch (const DbChyba& e) {
        if (!e.jeDuplicita())
            throw;
    }
    if (!db.dotaz(QStringLiteral("select id from vorna_message where mess_id = ? limit 1"), {DbHodnota::text(messId)})
             .prazdny())
        return 0;
    db.prikaz(QStringLiteral("delete from vornafpdf_zprava where mess_id = ?"), {DbHodnota::text(messId)});
    db.prikaz(vloz, hodnoty);
    return qint64(db.posledniId());
}

// Just before the commit: the transaction still holds every claim it wrote. A cluster node that
// rolled the transaction back for another node's change may let the statements after it run on in
// a new transaction; the commit must then store nothing, and the change runs again.
void overZabery(DbSpojeni& db, const QVector<QPair<QString, qint64>>& zabery) {
    if (zabery.isEmpty())
        return;
    QStringList otazniky;
    QVector<DbHodnota> hodnoty;
    for (const auto& z : zabery) {
        otazniky << QStringLiteral("?");
        hodnoty << DbHodnota::text(z.first);
    }
    QSet<qint64> drzene;
    for (const DbRadek& r : db.dotaz(QStringLiteral("select id from vornafpdf_zprava where mess_id in (") +
                                         otazniky.join(QLatin1Char(',')) + QLatin1Char(')'),
                                     hodnoty)
                                .radky)
        drzene.insert(r.cele(QStringLiteral("id")));
    for (const auto& z : zabery)
        if (!drzene.contains(z.second))
            throw DbChyba(QStringLiteral("Uložení zprávy %1 se střetlo se současným příjmem jiné stanice; "
                                         "rozpracovaná změna nebyla uložena.")
                              .arg(z.first),
                          1213); // the server's deadlock code: the change runs again
}

// Inserts a queue row (the whole message in `eml`); returns its id.
qint64 vlozRadek(DbSpojeni& db, const QString& messId, const QDateTime& doslo, const QString& adresa,
                 const QString& predmet, const QString& nazev, const QString& stav, const QString& duvod,
                 const QByteArray& eml, const QByteArray& pdf = {}) {
    db.prikaz(QStringLiteral("insert into vorna_message (mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas, "
                             "stav, duvod, eml, pdf) values (?, ?, ?, ?, ?, now(), ?, ?, ?, ?)"),
              {DbHodnota::text(messId), datumNeboNull(doslo), DbHodnota::text(adresa.left(255)),
               DbHodnota::text(predmet.left(500)), DbHodnota::text(nazev), DbHodnota::text(stav),
               DbHodnota::text(duvod.left(1000)), eml.isNull() ? DbHodnota::null() : DbHodnota::blob(eml),
               pdf.isNull() ? DbHodnota::null() : DbHodnota::blob(pdf)});
    return qint64(db.posledniId());
}

// The working copies in _nmess of the documents' queue rows `radky` (same ids, the columns named).
void kopirujRadky(DbSpojeni& db, const QString& sloupce, const QVector<DbHodnota>& radky) {
    if (radky.isEmpty())
        return;
    QStringList otazniky;
    for (qsizetype i = 0; i < radky.size(); ++i)
        otazniky << QStringLiteral("?");
    db.prikaz(QStringLiteral("insert into _nmess (") + sloupce + QStringLiteral(") select ") + sloupce +
                  QStringLiteral(" from vorna_message where id in (") + otazniky.join(QLatin1Char(',')) +
                  QLatin1Char(')'),
              radky);
}

// A fault of the database server or of the connection, not of the message being stored.
bool chybaSpojeniNeboServeru(const DbChyba& e) {
    return e.jeZtrataSpojeni() || e.jeKolizeZamku() || chybaServeru(e);
}

QString textData(const QDateTime& d) {
    return d.isValid() ? d.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The bytes a group of prepared messages may hold in memory before it is stored: the messages
// and their documents (a message larger than that is a group of its own).
constexpr qint64 kBajtuSkupiny = 8 * 1024 * 1024;

} // namespace

bool PrijemPosty::ulozRadkySkupiny(QVector<Pripravena>& skupina, const QString& sloupce, bool& kopiePoZpravach) {
    for (Pripravena& p : skupina)
        p.vysledek = Ulozeni::Pripravena;
    // Without autocommit, so that no statement of a transaction that a cluster node rolled back
    // under it is stored on its own.
    BezAutocommitu bezAutocommitu(m_db);
    DbTransakce t(m_db);
    QVector<QPair<QString, qint64>> zabery;
    QVector<DbHodnota> kopie;
    for (Pripravena& p : skupina) {
        if (!p.chybaZaznamu.isEmpty())
            continue; // left to the next run
        const bool odmitnuta = !p.neprijata.duvod.isEmpty();
        try {
            const qint64 znacka = odmitnuta ? zaber(m_db, p.id(), p.z.velikost, QString(), QString())
                                            : zaber(m_db, p.id(), p.zprava.velikost, p.zprava.otisk, p.zprava.puvodniId);
            if (!znacka) {
                p.vysledek = Ulozeni::Jinde; // another run stored it
                continue;
            }
            zabery.append({p.id(), znacka});
            if (odmitnuta) {
                const NeprijataZprava& n = p.neprijata;
                vlozRadek(m_db, n.messId, n.doslo, n.adresa, n.predmet, QString(), QStringLiteral("odmítnut"), n.duvod,
                          QByteArray());
                p.vysledek = Ulozeni::Neprijata;
                continue;
            }
            QVector<DbHodnota> radky;
            for (int i = 0; i < p.doklady.size(); ++i) {
                const PrijatyDoklad& d = p.doklady[i];
                radky << DbHodnota::cele(vlozRadek(m_db, d.messId, d.doslo, d.adresa, d.predmet,
                                                   QFileInfo(d.cesta).fileName(), QString(), QString(), p.zprava.eml,
                                                   p.pdf[i]));
            }
            for (const ZpravaBezDokladu& b : p.bezDokladu)
                vlozRadek(m_db, b.messId, b.doslo, b.adresa, b.predmet, QString(), QStringLiteral("odmítnut"), b.duvod,
                          p.zprava.eml);
            if (kopiePoZpravach)
                kopirujRadky(m_db, sloupce, radky);
            else
                kopie += radky;
            p.vysledek = p.doklady.isEmpty() ? Ulozeni::BezDokladu : Ulozeni::Ulozena;
        } catch (const DbChyba& e) {
            if (chybaSpojeniNeboServeru(e))
                throw;
            // The database refuses this message's rows: the group is stored again without them,
            // the message recorded as not stored (or, when even that record is refused, left).
            if (odmitnuta) {
                p.chybaZaznamu = e.zprava();
                p.kodChybyZaznamu = e.kod();
            } else {
                p.neprijata.duvod = e.zprava();
                p.pdf.clear();
            }
            return false;
        }
    }
    try {
        kopirujRadky(m_db, sloupce, kopie);
    } catch (const DbChyba& e) {
        if (chybaSpojeniNeboServeru(e))
            throw;
        kopiePoZpravach = true; // found again message by message: which one the database refuses
        return false;
    }
    overZabery(m_db, zabery);
    t.potvrd();
    bezAutocommitu.hotovo();
    return true;
}

void PrijemPosty::ulozSkupinu(Beh& beh) {
    zahajUlozeni(beh);
    dokonciUlozeni(beh);
}

void PrijemPosty::zahajUlozeni(Beh& beh) {
    dokonciUlozeni(beh);
    if (beh.skupina.isEmpty())
        return;
    beh.ukladana = std::move(beh.skupina);
    beh.skupina.clear();
    beh.bajtuSkupiny = 0;
    // The database connection is the store's alone until dokonciUlozeni: the run meanwhile reads
    // the next messages from the mail server and saves their files.
    beh.ukladani = std::async(std::launch::async, [this, &beh] {
        int opakovani = 0;
        bool kopiePoZpravach = false;
        for (bool ulozena = false; !ulozena;)
            opakovani += proved_zmenu(
                m_db, [&] { ulozena = ulozRadkySkupiny(beh.ukladana, beh.sloupce, kopiePoZpravach); });
        return opakovani;
    });
}

void PrijemPosty::dokonciUlozeni(Beh& beh) {
    if (!beh.ukladani.valid())
        return;
    const auto prazdna = qScopeGuard([&] { beh.ukladana.clear(); });
    try {
        beh.v.opakovani += beh.ukladani.get();
    } catch (...) {
        // Nothing of the group is stored: its messages come with the next run, their files go.
        for (const Pripravena& p : beh.ukladana)
            if (!p.slozka.isEmpty())
                QDir(p.slozka).removeRecursively();
        throw;
    }
    // Committed: first what the run keeps of each message (the moves, the POP3 ids), then the
    // reports, which may end the run at a file of this computer.
    const Pripravena* bezZaznamu = nullptr;
    for (Pripravena& p : beh.ukladana) {
        if (!p.chybaZaznamu.isEmpty()) {
            if (!bezZaznamu)
                bezZaznamu = &p;
            continue;
        }
        ++beh.v.novych;
        // The id it was stored under (derived from a Message-ID another message has) is the one a
        // later run finds for this POP3 message.
        if (beh.pop3 && p.id() != p.idSeznamu)
            beh.pamet->zapamatuj(p.z.uidl, p.z.velikost, p.id());
        if (p.vysledek == Ulozeni::Jinde)
            ++beh.v.jinde;
        // A message that was not stored stays in the mailbox; one another run stored is its to move.
        if (!beh.pop3 && (p.vysledek == Ulozeni::Ulozena || p.vysledek == Ulozeni::BezDokladu))
            beh.presunout.append(p.z);
        if ((p.vysledek == Ulozeni::Jinde || p.vysledek == Ulozeni::Neprijata) && !p.slozka.isEmpty())
            QDir(p.slozka).removeRecursively();
    }
    for (Pripravena& p : beh.ukladana)
        if (p.chybaZaznamu.isEmpty())
            dokonciZpravu(p, beh);
    if (bezZaznamu)
        // Not even the record can be written: the run ends, the message stays for the next one.
        throw DbChyba(QStringLiteral("Zprávu %1 nelze uložit (%2) a nelze ji ani zapsat jako nepřijatou: %3")
                          .arg(bezZaznamu->id(), bezZaznamu->neprijata.duvod, bezZaznamu->chybaZaznamu),
                      bezZaznamu->kodChybyZaznamu);
}

void PrijemPosty::dokonciZpravu(Pripravena& p, Beh& beh) {
    if (p.vysledek == Ulozeni::Neprijata) {
        beh.v.neprijate.append(p.neprijata);
        if (m_neprijato)
            m_neprijato(p.neprijata);
        return;
    }
    if (p.vysledek != Ulozeni::Ulozena && p.vysledek != Ulozeni::BezDokladu)
        return;
    for (const ZpravaBezDokladu& b : p.bezDokladu) {
        beh.v.bezDokladu.append(b);
        if (m_bezDokladu)
            m_bezDokladu(b);
    }
    if (p.doklady.isEmpty())
        return;
    zapisProtokol(p.doklady, beh);
    for (const PrijatyDoklad& d : p.doklady) {
        beh.v.doklady.append(d);
        if (m_ulozeno)
            m_ulozeno(d);
    }
}

// Committed: the documents are appended to the protocol file, each message's lines flushed.
void PrijemPosty::zapisProtokol(const QVector<PrijatyDoklad>& doklady, Beh& beh) {
    if (!beh.protokol.isOpen()) {
        // A second run in the same batch folder keeps its own protocol file.
        for (int i = 1;; ++i) {
            beh.protokol.setFileName(QDir(beh.v.davka).filePath(
                i == 1 ? QStringLiteral("protokol.txt") : QStringLiteral("protokol_%1.txt").arg(i)));
            if (beh.protokol.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            if (!beh.protokol.exists() || i > 1000)
                throw ChybaZapisu(beh.protokol.fileName(), beh.protokol.errorString());
        }
        beh.v.protokol = beh.protokol.fileName();
    }
    QByteArray radky;
    for (const PrijatyDoklad& d : doklady)
        radky += to_cp1250(d.cesta + QLatin1Char('|') + textData(d.doslo) + QLatin1Char('|') + d.messId +
                           QLatin1Char('|') + d.adresa) +
                 "\r\n";
    if (beh.protokol.write(radky) != radky.size() || !beh.protokol.flush())
        throw ChybaZapisu(beh.protokol.fileName(), beh.protokol.errorString());
}

PrijemPosty::Ulozeni PrijemPosty::pripravZpravu(Schranka& schranka, const ZpravaSchranky& z, QString& id,
                                                bool overitObsah, bool pop3, Beh& beh, Pripravena& p,
                                                std::optional<QByteArray> nactena) {
    p.z = z;
    p.idSeznamu = id;
    // Who sent it and when, for the record of a message that cannot be stored: from the message
    // once it is read, else from its header.
    NeprijataZprava& neprijata = p.neprijata;
    neprijata = {id, {}, {}, {}, QString()};
    const auto podle = [&](const HlavickaZpravy& h) {
        neprijata.adresa = h.odesilatel;
        neprijata.predmet = h.predmet;
        neprijata.doslo = h.datum;
    };
    bool znamaHlavicka = false;
    const auto smazSlozku = [&] {
        if (!p.slozka.isEmpty())
            QDir(p.slozka).removeRecursively();
        p.slozka.clear();
    };
    QByteArray surova;
    bool precteno = false;
    try {
        // Refused before it is read: the whole message goes into one row of the database.
        const quint64 max = beh.maxPaket;
        if (quint64(z.velikost) + rezervaPaketu > max) {
            podle(rozloz_hlavicku(z.hlavicka.isEmpty() ? schranka.hlavicka(z) : z.hlavicka));
            znamaHlavicka = true;
            neprijata.duvod = QStringLiteral("Zpráva má %1 bajtů a je příliš velká pro uložení do databáze "
                                             "(server dovolí nejvýše %2 bajtů).")
                                  .arg(z.velikost)
                                  .arg(max);
        } else {
            surova = nactena ? std::move(*nactena) : schranka.zprava(z);
            nactena.reset();
            precteno = true;
            p.zprava = Zprava{id, {}, surova, z.velikost, otiskObsahu(surova), {}, {}, {}};
            if (overitObsah) {
                // Its Message-ID is known: the same message again, or another one under that id.
                if (znamy_obsah(m_db, id, p.zprava.otisk))
                    return Ulozeni::Znama;
                p.zprava.puvodniId = id;
                p.zprava.id = id = odvozeneId(id, p.zprava.otisk);
                neprijata.messId = id;
                if (zname_zpravy(m_db, {id}).value(0).znama)
                    return Ulozeni::Znama;
            }
            const PrijataZprava rozlozena = rozloz_zpravu(surova);
            podle(rozlozena.hlavicka);
            znamaHlavicka = true;
            p.slozka = slozkaZpravy(beh);
            const UlozenePrilohy ulozene =
                pop3 ? uloz_prilohy_pop3(rozlozena, p.slozka) : uloz_prilohy_imap(rozlozena, p.slozka, beh.prubeh);
            for (const QString& cesta : ulozene.cesty)
                p.doklady.append({cesta, id, ulozene.adresa, ulozene.predmet, rozlozena.hlavicka.datum});
            for (const OdmitnutaPriloha& o : ulozene.odmitnute)
                p.bezDokladu.append({id, ulozene.adresa, ulozene.predmet, rozlozena.hlavicka.datum, o.duvod});
            if (p.doklady.isEmpty() && p.bezDokladu.isEmpty())
                p.bezDokladu.append({id, ulozene.adresa, ulozene.predmet, rozlozena.hlavicka.datum,
                                     QStringLiteral("Zpráva nepřinesla žádný doklad PDF (jen text nebo přílohy, "
                                                    "které nejsou doklady).")});
            if (p.doklady.isEmpty())
                smazSlozku(); // no document to keep beside
            for (const PrijatyDoklad& d : p.doklady)
                p.pdf.append(nactiSoubor(d.cesta));
            if (!p.doklady.isEmpty()) {
                // The message working file, in this run's own folder of the shared program folder.
                const QString pracovni = QDir(slozka_behu_programu(QStringLiteral("propojeni"), m_slozka))
                                             .filePath(QStringLiteral("_mess.eml"));
                QFile::remove(pracovni);
                QFile f(pracovni);
                if (!f.open(QIODevice::WriteOnly) || f.write(surova) != surova.size() || !f.flush())
                    throw ChybaZapisu(pracovni, f.errorString());
                f.close();
            }
        }
    } catch (const SchrankaChyba& e) {
        smazSlozku();
        if (e.druh() == SchrankaChyba::Druh::Zmizela)
            return Ulozeni::Zmizela; // another run took it meanwhile
        throw; // the mailbox itself failed: the run ends, the message comes with the next run
    } catch (const ChybaZapisu&) {
        smazSlozku();
        throw; // this computer's fault: the run ends, the message stays for the next run
    } catch (const DbChyba& e) {
        smazSlozku();
        if (chybaSpojeniNeboServeru(e))
            throw;
        neprijata.duvod = e.zprava();
    } catch (const Chyba& e) {
        smazSlozku();
        neprijata.duvod = e.zprava();
    }
    if (!neprijata.duvod.isEmpty()) {
        smazSlozku();
        p.zprava.eml.clear();
        p.doklady.clear();
        p.bezDokladu.clear();
        p.pdf.clear();
        if (!znamaHlavicka)
            podle(rozloz_hlavicku(precteno ? surova : z.hlavicka.isEmpty() ? schranka.hlavicka(z) : z.hlavicka));
    }
    return Ulozeni::Pripravena;
}

VysledekPrijmu PrijemPosty::spust() {
    const NastaveniPosty n = NastaveniPosty::nacti(m_ini);
    if (!n.uplne())
        throw ChybiNastaveniPosty(text_chybejiciho_nastaveni(n, m_ini.path()));
    const QString heslo = PrijemPosty::heslo(m_ini, n, m_klic);

    VysledekPrijmu v;
    m_prubeh.text(QStringLiteral(".. připojení .."));
    m_prubeh.udalosti();

    const QDateTime start = m_start.isValid() ? m_start : QDateTime::currentDateTime();
    v.davka = QDir(m_slozka).filePath(start.toString(QStringLiteral("yyyyMMdd_HHmm")));
    zajisti_tabulky_fronty(m_db);
    uklid_pracovni_tabulku(m_db);
    if (!QDir().mkpath(v.davka))
        throw ChybaZapisu(v.davka, QStringLiteral("složku dávky nelze založit"));
    // A run that stored nothing leaves no folder behind (a run of the same minute may share it:
    // only an empty folder goes).
    const auto uklid = qScopeGuard([&] {
        if (v.doklady.isEmpty())
            QDir().rmdir(v.davka);
    });

    NastaveniSchranky ns;
    const bool pop3 = !n.pop3server.isEmpty();
    ns.protokol = pop3 ? NastaveniSchranky::Protokol::Pop3 : NastaveniSchranky::Protokol::Imap;
    ns.nastavServer(pop3 ? n.pop3server : n.imapserver);
    ns.tls = n.ssl != QStringLiteral("ne");
    ns.uzivatel = n.emailuser;
    ns.heslo = heslo;
    ns.caSoubor = m_ca.isEmpty() ? souborCa(n) : m_ca;
    ns.casPripojeni = m_casPripojeni;
    ns.casCteni = m_casCteni;
    ns.zrus = m_prubeh.zruseni();
    if (ns.zrus)
        ns.cekani = [this, ukazano = 0](qint64 ms) mutable {
            if (ms < 0) {
                if (ukazano > 0)
                    m_prubeh.cekani(0);
                ukazano = 0;
                return;
            }
            m_prubeh.udalosti();
            if (ms >= 1000 && int(ms / 1000) != ukazano)
                m_prubeh.cekani(ukazano = int(ms / 1000));
        };

    struct Pocitadlo : PrubehPosty {
        PrubehPosty& vnitrni;
        int ms = 0;
        explicit Pocitadlo(PrubehPosty& p) : vnitrni(p) {}
        void text(const QString& t) override { vnitrni.text(t); }
        void rozsah(int x) override { vnitrni.rozsah(x); }
        void pozice(int x) override { vnitrni.pozice(x); }
        void titulek(const QString& t) override { vnitrni.titulek(t); }
        void udalosti() override { vnitrni.udalosti(); }
        void pauza(int x) override {
            ms += x;
            vnitrni.pauza(x);
        }
        void chybaPresunu(const QString& z, const QString& t) override { vnitrni.chybaPresunu(z, t); }
        const std::atomic<bool>* zruseni() override { return vnitrni.zruseni(); }
        void cekani(int s) override { vnitrni.cekani(s); }
    } prubeh(m_prubeh);

    std::unique_ptr<Schranka> schranka = m_tovarna(ns);
    schranka->pripoj();
    m_prubeh.text(QStringLiteral(".. nové zprávy .."));
    m_prubeh.udalosti();
    const QVector<ZpravaSchranky> zpravy = schranka->seznam();
    v.zprav = zpravy.size();
    m_prubeh.rozsah(v.zprav);

    Beh beh{v, prubeh, 1, {}, sloupce_fronty(m_db), pop3, nullptr, {}, {}, 0, m_db.maxPaket(), {}, {}};
    PametUidl pamet(pop3 ? m_pamet : QString(),
                    QStringLiteral("pop3://%1@%2:%3").arg(ns.uzivatel, ns.host).arg(ns.skutecnyPort()));
    const auto ulozPamet = qScopeGuard([&] { pamet.uloz(); });
    beh.pamet = &pamet;
    // Known messages are found a slice at a time; the new ones of a slice are stored in groups
    // (each message whole or not at all) and leave INBOX together once all of them are stored (a
    // run cut off by the mail server leaves the stored ones of its last slice in INBOX, where they
    // count as known).
    QVector<QString> identifikatory;
    QVector<ZnamaZprava> zname;
    QVector<bool> zPameti;
    QVector<std::optional<QByteArray>> nactene; // POP3: the slice's messages read whole
    std::exception_ptr preruseni;
    // A run that ends with an error of the database or a file still moves what it stored, while
    // the server can be asked.
    const auto presunPriChybe = qScopeGuard([&, vyjimek = std::uncaught_exceptions()] {
        if (std::uncaught_exceptions() > vyjimek && !beh.presunout.isEmpty() && schranka->pouzitelna()) {
            try {
                schranka->presun(beh.presunout, n.slozkaPrectene);
            } catch (...) {
                // the run's own error is the one to report
            }
        }
    });
    // Identifiers examined as new in this run: a later message with the same one is looked up
    // again once the group of the first is stored, as its documents may have reached
    // vorna_message.
    QSet<QString> noveVBehu;
    try {
        for (int i = 0; i < zpravy.size(); ++i) {
            if (i % kDavkaZnamych == 0) {
                // The group before last is stored by now and leaves INBOX; the last one is
                // stored while this slice is read.
                dokonciUlozeni(beh);
                presun(*schranka, beh.presunout, n.slozkaPrectene);
                beh.presunout.clear();
                const QVector<ZpravaSchranky> davka = zpravy.mid(i, kDavkaZnamych);
                identifikatory =
                    identifikatoryDavky(*schranka, davka, pop3, beh.maxPaket, pamet, zPameti, nactene, preruseni);
                zname = zname_zpravy(m_db, identifikatory);
                zahajUlozeni(beh);
            }
            if (i % kDavkaZnamych >= identifikatory.size())
                std::rethrow_exception(preruseni); // the mail server failed at this message
            const ZpravaSchranky& z = zpravy[i];
            m_prubeh.text(QStringLiteral("kontrola %1/%2").arg(i + 1).arg(v.zprav));
            m_prubeh.pozice(i + 1);
            m_prubeh.udalosti();
            if (!pop3 && z.smazana)
                continue;
            QString id = identifikatory[i % kDavkaZnamych];
            ZnamaZprava zn = zname.value(i % kDavkaZnamych);
            if (noveVBehu.contains(id)) {
                ulozSkupinu(beh);
                zn = zname_zpravy(m_db, {id}).value(0);
            }
            if (zPameti.value(i % kDavkaZnamych))
                zn.overitObsah = false; // the POP3 message seen before under this id
            if (zn.znama && !zn.overitObsah) {
                // Stored before but still in INBOX (a run that ended before moving it): it leaves now.
                if (!pop3 && zn.presunout) {
                    beh.presunout.append(z);
                    ++v.presunutoZnamych;
                }
                continue;
            }
            noveVBehu.insert(id);
            if (zn.znama)
                dokonciUlozeni(beh); // its content is compared with what the database holds
            Pripravena p;
            const Ulozeni ulozeni =
                pripravZpravu(*schranka, z, id, zn.znama, pop3, beh, p, std::move(nactene[i % kDavkaZnamych]));
            if (ulozeni == Ulozeni::Zmizela) {
                ++v.zmizelo;
                continue;
            }
            if (ulozeni == Ulozeni::Znama) {
                // The same message as one stored before: moved when the run that stored it had its time.
                if (!pop3 && zname_zpravy(m_db, {identifikatory[i % kDavkaZnamych]}).value(0).presunout) {
                    beh.presunout.append(z);
                    ++v.presunutoZnamych;
                }
                continue;
            }
            noveVBehu.insert(id);
            beh.bajtuSkupiny += p.zprava.eml.size();
            for (const QByteArray& d : p.pdf)
                beh.bajtuSkupiny += d.size();
            beh.skupina.append(std::move(p));
            if (beh.bajtuSkupiny >= kBajtuSkupiny)
                zahajUlozeni(beh);
        }
        ulozSkupinu(beh);
    } catch (...) {
        // The run ends (the mail server, a file of this computer, the database): what it has read
        // and prepared is stored first, when the database still can.
        for (int krok = 0; krok < 2; ++krok) {
            try {
                if (krok == 0)
                    dokonciUlozeni(beh);
                else
                    ulozSkupinu(beh);
            } catch (...) {
                // the run's own error is the one to report
            }
        }
        throw;
    }
    presun(*schranka, beh.presunout, n.slozkaPrectene);
    schranka->odpoj();
    v.pauzMs = prubeh.ms;
    return v;
}

} // namespace vorna
