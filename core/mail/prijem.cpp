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

namespace vorna {

namespace {

const QString sekce = QStringLiteral("POP3");

QByteArray nactiSoubor(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw ChybaZapisu(cesta, QStringLiteral("uložený soubor nelze přečíst zpět: %1").arg(f.errorString()));
    return f.readAll();
}

// Messages looked up in vorna_message with one statement.
constexpr int kDavkaZnamych = 50;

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

// The identifiers of a slice of the list: IMAP from the header fields read with the list, POP3
// from the unique ids seen before, else from the message's header (TOP). A message flagged
// \Deleted (IMAP) gets none.
// `zPameti` tells for each whether the id came from the POP3 ids seen before (this very message,
// no content to compare).
QVector<QString> identifikatoryDavky(Schranka& schranka, const QVector<ZpravaSchranky>& davka, bool pop3,
                                     PametUidl& pamet, QVector<bool>& zPameti) {
    QVector<QString> v;
    v.reserve(davka.size());
    zPameti.clear();
    for (const ZpravaSchranky& z : davka) {
        if (!pop3 && z.smazana) {
            v.append(QString());
            zPameti.append(false);
            continue;
        }
        QString id = pop3 ? pamet.identifikator(z.uidl, z.velikost) : QString();
        zPameti.append(!id.isEmpty());
        if (id.isEmpty())
            id = rozloz_hlavicku(z.hlavicka.isEmpty() ? schranka.hlavicka(z) : z.hlavicka).identifikator(z.velikost);
        if (pop3)
            pamet.zapamatuj(z.uidl, z.velikost, id);
        v.append(id);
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

// What one run keeps while it goes through the messages.
struct PrijemPosty::Beh {
    VysledekPrijmu& v;
    PrubehPosty& prubeh;
    int dalsiSlozka = 1;  // the next number of a message folder to try
    QFile protokol;       // the batch's protocol file, open for appending once a document is stored
    QString sloupce;      // the columns vorna_message and _nmess share
};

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

// The bytes the server's packet needs beside the message itself (the other values of the row).
constexpr qint64 rezervaPaketu = 64 * 1024;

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

// Just before the commit: the transaction still holds the claim it wrote. A cluster node that rolled
// the transaction back for another node's change may let the statements after it run on in a new
// transaction; the commit must then store nothing, and the change runs again.
void overZaber(DbSpojeni& db, const QString& messId, qint64 zaber) {
    const DbVysledek v = db.dotaz(QStringLiteral("select id from vornafpdf_zprava where mess_id = ?"),
                                  {DbHodnota::text(messId)});
    if (v.prazdny() || v[0].cele(QStringLiteral("id")) != zaber)
        throw DbChyba(QStringLiteral("Uložení zprávy %1 se střetlo se současným příjmem jiné stanice; rozpracovaná "
                                     "změna nebyla uložena.")
                          .arg(messId),
                      1213); // the server's deadlock code: the change runs again
}

// Inserts a queue row (the whole message in `eml`) and, for a document, its working copy in _nmess
// (same id, the columns named).
void vlozRadek(DbSpojeni& db, const QString& sloupce, const QString& messId, const QDateTime& doslo,
               const QString& adresa, const QString& predmet, const QString& nazev, const QString& stav,
               const QString& duvod, bool kopie, const QByteArray& eml, const QByteArray& pdf = {}) {
    db.prikaz(QStringLiteral("insert into vorna_message (mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas, "
                             "stav, duvod, eml, pdf) values (?, ?, ?, ?, ?, now(), ?, ?, ?, ?)"),
              {DbHodnota::text(messId), datumNeboNull(doslo), DbHodnota::text(adresa.left(255)),
               DbHodnota::text(predmet.left(500)), DbHodnota::text(nazev), DbHodnota::text(stav),
               DbHodnota::text(duvod.left(1000)), eml.isNull() ? DbHodnota::null() : DbHodnota::blob(eml),
               pdf.isNull() ? DbHodnota::null() : DbHodnota::blob(pdf)});
    if (kopie)
        db.prikaz(QStringLiteral("insert into _nmess (") + sloupce + QStringLiteral(") select ") + sloupce +
                      QStringLiteral(" from vorna_message where id = ?"),
                  {DbHodnota::cele(qint64(db.posledniId()))});
}

QString textData(const QDateTime& d) {
    return d.isValid() ? d.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

bool PrijemPosty::ulozZpravu(const Zprava& zprava, const QVector<PrijatyDoklad>& doklady,
                             const QVector<ZpravaBezDokladu>& bezDokladu, Beh& beh) {
    QVector<QByteArray> pdf;
    for (const PrijatyDoklad& d : doklady)
        pdf.append(nactiSoubor(d.cesta));
    bool ulozena = false;
    beh.v.opakovani += proved_zmenu(m_db, [&] {
        ulozena = false;
        // Without autocommit, so that no statement of a transaction that a cluster node rolled back
        // under it is stored on its own.
        const BezAutocommitu bezAutocommitu(m_db);
        DbTransakce t(m_db);
        const qint64 znacka = zaber(m_db, zprava.id, zprava.velikost, zprava.otisk, zprava.puvodniId);
        if (!znacka)
            return; // another run stored it: rolled back
        for (int i = 0; i < doklady.size(); ++i) {
            const PrijatyDoklad& d = doklady[i];
            vlozRadek(m_db, beh.sloupce, d.messId, d.doslo, d.adresa, d.predmet, QFileInfo(d.cesta).fileName(),
                      QString(), QString(), true, zprava.eml, pdf[i]);
        }
        for (const ZpravaBezDokladu& b : bezDokladu)
            vlozRadek(m_db, beh.sloupce, b.messId, b.doslo, b.adresa, b.predmet, QString(),
                      QStringLiteral("odmítnut"), b.duvod, false, zprava.eml);
        overZaber(m_db, zprava.id, znacka);
        t.potvrd();
        ulozena = true;
    });
    return ulozena;
}

bool PrijemPosty::zaznamenejNeprijatou(const NeprijataZprava& n, qint64 velikost, Beh& beh) {
    bool zapsana = false;
    beh.v.opakovani += proved_zmenu(m_db, [&] {
        zapsana = false;
        const BezAutocommitu bezAutocommitu(m_db);
        DbTransakce t(m_db);
        const qint64 znacka = zaber(m_db, n.messId, velikost, QString(), QString());
        if (!znacka)
            return;
        vlozRadek(m_db, beh.sloupce, n.messId, n.doslo, n.adresa, n.predmet, QString(), QStringLiteral("odmítnut"),
                  n.duvod, false, QByteArray());
        overZaber(m_db, n.messId, znacka);
        t.potvrd();
        zapsana = true;
    });
    return zapsana;
}

PrijemPosty::Ulozeni PrijemPosty::zpracujZpravu(Schranka& schranka, const ZpravaSchranky& z, QString& id,
                                                bool overitObsah, bool pop3, Beh& beh) {
    // Who sent it and when, for the record of a message that cannot be stored: from the message
    // once it is read, else from its header.
    NeprijataZprava neprijata{id, {}, {}, {}, QString()};
    const auto podle = [&](const HlavickaZpravy& h) {
        neprijata.adresa = h.odesilatel;
        neprijata.predmet = h.predmet;
        neprijata.doslo = h.datum;
    };
    bool znamaHlavicka = false;
    QString slozka;
    const auto smazSlozku = [&] {
        if (!slozka.isEmpty())
            QDir(slozka).removeRecursively();
        slozka.clear();
    };
    QVector<PrijatyDoklad> doklady;
    QVector<ZpravaBezDokladu> bezDokladu;
    try {
        // Refused before it is read: the whole message goes into one row of the database.
        const quint64 max = m_db.maxPaket();
        if (quint64(z.velikost) + rezervaPaketu > max) {
            podle(rozloz_hlavicku(z.hlavicka.isEmpty() ? schranka.hlavicka(z) : z.hlavicka));
            znamaHlavicka = true;
            neprijata.duvod = QStringLiteral("Zpráva má %1 bajtů a je příliš velká pro uložení do databáze "
                                             "(server dovolí nejvýše %2 bajtů).")
                                  .arg(z.velikost)
                                  .arg(max);
        } else {
            const QByteArray surova = schranka.zprava(z);
            Zprava zprava{id, {}, surova, z.velikost, otiskObsahu(surova), {}, {}, {}};
            if (overitObsah) {
                // Its Message-ID is known: the same message again, or another one under that id.
                if (znamy_obsah(m_db, id, zprava.otisk))
                    return Ulozeni::Znama;
                zprava.puvodniId = id;
                zprava.id = id = odvozeneId(id, zprava.otisk);
                neprijata.messId = id;
                if (zname_zpravy(m_db, {id}).value(0).znama)
                    return Ulozeni::Znama;
            }
            const PrijataZprava rozlozena = rozloz_zpravu(surova);
            podle(rozlozena.hlavicka);
            znamaHlavicka = true;
            slozka = slozkaZpravy(beh);
            const UlozenePrilohy ulozene =
                pop3 ? uloz_prilohy_pop3(rozlozena, slozka) : uloz_prilohy_imap(rozlozena, slozka, beh.prubeh);
            for (const QString& cesta : ulozene.cesty)
                doklady.append({cesta, id, ulozene.adresa, ulozene.predmet, rozlozena.hlavicka.datum});
            for (const OdmitnutaPriloha& o : ulozene.odmitnute)
                bezDokladu.append({id, ulozene.adresa, ulozene.predmet, rozlozena.hlavicka.datum, o.duvod});
            if (doklady.isEmpty() && bezDokladu.isEmpty())
                bezDokladu.append({id, ulozene.adresa, ulozene.predmet, rozlozena.hlavicka.datum,
                                   QStringLiteral("Zpráva nepřinesla žádný doklad PDF (jen text nebo přílohy, které "
                                                  "nejsou doklady).")});
            if (doklady.isEmpty())
                QDir(slozka).removeRecursively(); // no document to keep beside
            if (!doklady.isEmpty()) {
                // The message working file, in this run's own folder of the shared program folder.
                const QString pracovni = QDir(slozka_behu_programu(QStringLiteral("propojeni"), m_slozka))
                                             .filePath(QStringLiteral("_mess.eml"));
                QFile::remove(pracovni);
                QFile f(pracovni);
                if (!f.open(QIODevice::WriteOnly) || f.write(surova) != surova.size() || !f.flush())
                    throw ChybaZapisu(pracovni, f.errorString());
                f.close();
            }
            if (!ulozZpravu(zprava, doklady, bezDokladu, beh)) {
                smazSlozku();
                return Ulozeni::Jinde;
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
        if (e.jeZtrataSpojeni() || e.jeKolizeZamku() || chybaServeru(e))
            throw;
        neprijata.duvod = e.zprava();
    } catch (const Chyba& e) {
        smazSlozku();
        neprijata.duvod = e.zprava();
    }
    if (!neprijata.duvod.isEmpty()) {
        smazSlozku();
        if (!znamaHlavicka)
            podle(rozloz_hlavicku(z.hlavicka.isEmpty() ? schranka.hlavicka(z) : z.hlavicka));
        try {
            if (!zaznamenejNeprijatou(neprijata, z.velikost, beh))
                return Ulozeni::Jinde;
        } catch (const DbChyba& e) {
            // Not even the record can be written: the run ends, the message stays for the next one.
            throw DbChyba(QStringLiteral("Zprávu %1 nelze uložit (%2) a nelze ji ani zapsat jako nepřijatou: %3")
                              .arg(id, neprijata.duvod, e.zprava()),
                          e.kod());
        }
        beh.v.neprijate.append(neprijata);
        if (m_neprijato)
            m_neprijato(neprijata);
        return Ulozeni::Neprijata;
    }

    for (const ZpravaBezDokladu& b : bezDokladu) {
        beh.v.bezDokladu.append(b);
        if (m_bezDokladu)
            m_bezDokladu(b);
    }
    if (doklady.isEmpty())
        return Ulozeni::BezDokladu;

    // Committed: the documents are told and appended to the protocol file, each line flushed.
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
    for (const PrijatyDoklad& d : doklady) {
        beh.v.doklady.append(d);
        if (m_ulozeno)
            m_ulozeno(d);
    }
    return Ulozeni::Ulozena;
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

    Beh beh{v, prubeh, 1, {}, sloupce_fronty(m_db)};
    PametUidl pamet(pop3 ? m_pamet : QString(),
                    QStringLiteral("pop3://%1@%2:%3").arg(ns.uzivatel, ns.host).arg(ns.skutecnyPort()));
    const auto ulozPamet = qScopeGuard([&] { pamet.uloz(); });
    // Known messages are found a slice at a time; the new ones of a slice leave INBOX together
    // once all of them are stored (a run cut off by the mail server leaves the stored ones of its
    // last slice in INBOX, where they count as known).
    QVector<QString> identifikatory;
    QVector<ZnamaZprava> zname;
    QVector<bool> zPameti;
    QVector<ZpravaSchranky> presunout;
    // A run that ends with an error of the database or a file still moves what it stored, while
    // the server can be asked.
    const auto presunPriChybe = qScopeGuard([&, vyjimek = std::uncaught_exceptions()] {
        if (std::uncaught_exceptions() > vyjimek && !presunout.isEmpty() && schranka->pouzitelna()) {
            try {
                schranka->presun(presunout, n.slozkaPrectene);
            } catch (...) {
                // the run's own error is the one to report
            }
        }
    });
    // Identifiers examined as new in this run: a later message with the same one is looked up
    // again, as the documents of the first may have reached vorna_message meanwhile.
    QSet<QString> noveVBehu;
    for (int i = 0; i < zpravy.size(); ++i) {
        if (i % kDavkaZnamych == 0) {
            presun(*schranka, presunout, n.slozkaPrectene);
            presunout.clear();
            const QVector<ZpravaSchranky> davka = zpravy.mid(i, kDavkaZnamych);
            identifikatory = identifikatoryDavky(*schranka, davka, pop3, pamet, zPameti);
            zname = zname_zpravy(m_db, identifikatory);
        }
        const ZpravaSchranky& z = zpravy[i];
        m_prubeh.text(QStringLiteral("kontrola %1/%2").arg(i + 1).arg(v.zprav));
        m_prubeh.pozice(i + 1);
        m_prubeh.udalosti();
        if (!pop3 && z.smazana)
            continue;
        QString id = identifikatory[i % kDavkaZnamych];
        ZnamaZprava zn = noveVBehu.contains(id) ? zname_zpravy(m_db, {id}).value(0) : zname.value(i % kDavkaZnamych);
        if (zPameti.value(i % kDavkaZnamych))
            zn.overitObsah = false; // the POP3 message seen before under this id
        if (zn.znama && !zn.overitObsah) {
            // Stored before but still in INBOX (a run that ended before moving it): it leaves now.
            if (!pop3 && zn.presunout) {
                presunout.append(z);
                ++v.presunutoZnamych;
            }
            continue;
        }
        noveVBehu.insert(id);
        const Ulozeni ulozeni = zpracujZpravu(*schranka, z, id, zn.znama, pop3, beh);
        if (ulozeni == Ulozeni::Zmizela) {
            ++v.zmizelo;
            continue;
        }
        if (ulozeni == Ulozeni::Znama) {
            // The same message as one stored before: moved when the run that stored it had its time.
            if (!pop3 && zname_zpravy(m_db, {identifikatory[i % kDavkaZnamych]}).value(0).presunout) {
                presunout.append(z);
                ++v.presunutoZnamych;
            }
            continue;
        }
        ++v.novych;
        // The id it was stored under (derived from a Message-ID another message has) is the one a
        // later run finds for this POP3 message.
        if (pop3 && id != identifikatory[i % kDavkaZnamych])
            pamet.zapamatuj(z.uidl, z.velikost, id);
        noveVBehu.insert(id);
        if (ulozeni == Ulozeni::Jinde)
            ++v.jinde;
        // A message that was not stored stays in the mailbox; one another run stored is its to move.
        if (!pop3 && (ulozeni == Ulozeni::Ulozena || ulozeni == Ulozeni::BezDokladu))
            presunout.append(z);
    }
    presun(*schranka, presunout, n.slozkaPrectene);
    schranka->odpoj();
    v.pauzMs = prubeh.ms;
    return v;
}

} // namespace vorna
