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
#include <QScopeGuard>
#include <QSet>
#include <exception>

namespace vorna {

namespace {

const QString sekce = QStringLiteral("POP3");

QByteArray nactiSoubor(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(cesta, f.errorString()));
    return f.readAll();
}

// Messages looked up in vorna_message with one statement.
constexpr int kDavkaZnamych = 50;

// The identifiers of a slice of the list: IMAP from the header fields read with the list, POP3
// from the unique ids seen before, else from the message's header (TOP). A message flagged
// \Deleted (IMAP) gets none.
QVector<QString> identifikatoryDavky(Schranka& schranka, const QVector<ZpravaSchranky>& davka, bool pop3,
                                     PametUidl& pamet) {
    QVector<QString> v;
    v.reserve(davka.size());
    for (const ZpravaSchranky& z : davka) {
        if (!pop3 && z.smazana) {
            v.append(QString());
            continue;
        }
        QString id = pop3 ? pamet.identifikator(z.uidl, z.velikost) : QString();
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
        throw Chyba(QStringLiteral("Soubor certifikační autority pošty %1 (nastavení [POP3] PostaCA) neexistuje.").arg(cesta));
    return cesta;
}

NastaveniPosty NastaveniPosty::nacti(const IniSoubor& ini) {
    NastaveniPosty n;
    n.pop3server = ini.readString(sekce, QStringLiteral("POP3server"));
    n.imapserver = ini.readString(sekce, QStringLiteral("IMAPserver"));
    n.emailuser = ini.readString(sekce, QStringLiteral("Emailuser"));
    n.emailpass = ini.readString(sekce, QStringLiteral("Emailpass"));
    n.passtype = ini.readString(sekce, QStringLiteral("Passtype"), QStringLiteral("D"));
    n.ssl = ini.readString(sekce, QStringLiteral("SSL"), QStringLiteral("ano"));
    n.slozkaPrectene = ini.readString(sekce, QStringLiteral("Slozka_prectene"), QStringLiteral("Prectene"));
    n.postaCa = ini.readString(sekce, QStringLiteral("PostaCA"));
    return n;
}

bool NastaveniPosty::uplne() const {
    return !(pop3server.isEmpty() && imapserver.isEmpty()) && !emailpass.isEmpty() && !emailuser.isEmpty();
}

PrijemPosty::PrijemPosty(DbSpojeni& db, IniSoubor& ini, const QString& slozka, PrubehPosty& prubeh)
    : m_db(db), m_ini(ini), m_slozka(slozka), m_prubeh(prubeh), m_klic(vychozi_cesta_klice()), m_tovarna(vytvor_schranku) {}

QString PrijemPosty::heslo(IniSoubor& ini, const NastaveniPosty& n, const QString& cestaKlice) {
    QString ulozene = n.emailpass;
    if (n.passtype == QStringLiteral("D")) {
        ulozene = zasifruj_heslo(n.emailpass, klic_hesla(cestaKlice));
        ini.writeString(sekce, QStringLiteral("Emailpass"), ulozene);
        ini.writeString(sekce, QStringLiteral("Passtype"), QStringLiteral("C"));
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
    throw Chyba(QStringLiteral("Ve složce dávky %1 nelze založit složku zprávy.").arg(beh.v.davka));
}

namespace {

// The bytes the server's packet needs beside the message itself (the other values of the row).
constexpr qint64 rezervaPaketu = 64 * 1024;
// Tries of one message's transaction that a cluster's write-set conflict (1213) or a lock wait
// ended; after them the error stands as any other.
constexpr int pokusuTransakce = 3;

DbHodnota datumNeboNull(const QDateTime& d) {
    return d.isValid() ? DbHodnota::datumCas(d) : DbHodnota::null();
}

// Claims the message: its row in vornafpdf_zprava. False when another run has stored it (the
// duplicate key shows only once that run has committed). A claim whose queue rows are all gone
// (the operator deleted the rejected row so that the next run tries again) is taken over.
bool zaber(DbSpojeni& db, const QString& messId, const QByteArray& eml) {
    const QVector<DbHodnota> hodnoty{DbHodnota::text(messId), eml.isNull() ? DbHodnota::null() : DbHodnota::blob(eml)};
    const QString vloz = QStringLiteral("insert into vornafpdf_zprava (mess_id, ulozeno, eml) values (?, now(), ?)");
    try {
        db.prikaz(vloz, hodnoty);
        return true;
    } catch (const DbChyba& e) {
        if (!e.jeDuplicita())
            throw;
    }
    if (!db.dotaz(QStringLiteral("select id from vorna_message where mess_id = ? limit 1"), {DbHodnota::text(messId)})
             .prazdny())
        return false;
    db.prikaz(QStringLiteral("delete from vornafpdf_zprava where mess_id = ?"), {DbHodnota::text(messId)});
    db.prikaz(vloz, hodnoty);
    return true;
}

// Inserts the queue row with its working copy in _nmess (same id); returns nothing, throws DbChyba.
void vlozRadek(DbSpojeni& db, const QString& messId, const QDateTime& doslo, const QString& adresa,
               const QString& predmet, const QString& nazev, const QString& stav, const QString& duvod, bool kopie,
               const QByteArray& pdf = {}) {
    db.prikaz(QStringLiteral("insert into vorna_message (mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas, "
                             "stav, duvod, pdf) values (?, ?, ?, ?, ?, now(), ?, ?, ?)"),
              {DbHodnota::text(messId), datumNeboNull(doslo), DbHodnota::text(adresa.left(255)),
               DbHodnota::text(predmet.left(500)), DbHodnota::text(nazev), DbHodnota::text(stav),
               DbHodnota::text(duvod.left(1000)), pdf.isNull() ? DbHodnota::null() : DbHodnota::blob(pdf)});
    if (kopie)
        db.prikaz(QStringLiteral("insert into _nmess select * from vorna_message where id = ?"),
                  {DbHodnota::cele(qint64(db.posledniId()))});
}

// Runs `zmena` in one transaction, again after a write-set conflict of a cluster or a lock wait.
template <typename F> auto vTransakci(DbSpojeni& db, F zmena) {
    for (int pokus = 1;; ++pokus) {
        try {
            DbTransakce t(db);
            auto vysledek = zmena();
            if (vysledek)
                t.potvrd();
            return vysledek;
        } catch (const DbChyba& e) {
            if (!e.jeKolizeZamku() || pokus >= pokusuTransakce)
                throw;
        }
    }
}

QString textData(const QDateTime& d) {
    return d.isValid() ? d.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

bool PrijemPosty::ulozZpravu(const QVector<PrijatyDoklad>& doklady, const QByteArray& eml) {
    QVector<QByteArray> pdf;
    for (const PrijatyDoklad& d : doklady)
        pdf.append(nactiSoubor(d.cesta));
    return vTransakci(m_db, [&] {
        if (!zaber(m_db, doklady.first().messId, eml))
            return false;
        for (int i = 0; i < doklady.size(); ++i) {
            const PrijatyDoklad& d = doklady[i];
            vlozRadek(m_db, d.messId, d.doslo, d.adresa, d.predmet, QFileInfo(d.cesta).fileName(), QString(),
                      QString(), true, pdf[i]);
        }
        return true;
    });
}

bool PrijemPosty::zaznamenejNeprijatou(const NeprijataZprava& n) {
    return vTransakci(m_db, [&] {
        if (!zaber(m_db, n.messId, QByteArray()))
            return false;
        vlozRadek(m_db, n.messId, n.doslo, n.adresa, n.predmet, QString(), QStringLiteral("odmítnut"), n.duvod,
                  false);
        return true;
    });
}

PrijemPosty::Ulozeni PrijemPosty::zpracujZpravu(Schranka& schranka, const ZpravaSchranky& z, const QString& id,
                                                bool pop3, Beh& beh) {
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
            const PrijataZprava zprava = rozloz_zpravu(surova);
            podle(zprava.hlavicka);
            znamaHlavicka = true;
            slozka = slozkaZpravy(beh);
            const UlozenePrilohy ulozene =
                pop3 ? uloz_prilohy_pop3(zprava, slozka) : uloz_prilohy_imap(zprava, slozka, beh.prubeh);
            if (ulozene.cesty.isEmpty()) {
                QDir().rmdir(slozka); // only when nothing was saved into it
                return Ulozeni::BezDokladu;
            }
            for (const QString& cesta : ulozene.cesty)
                doklady.append({cesta, id, ulozene.adresa, ulozene.predmet, zprava.hlavicka.datum});
            // The message working file, in this run's own folder of the shared program folder.
            const QString pracovni =
                QDir(slozka_behu_programu(QStringLiteral("propojeni"), m_slozka)).filePath(QStringLiteral("_mess.eml"));
            QFile::remove(pracovni);
            QFile f(pracovni);
            if (!f.open(QIODevice::WriteOnly) || f.write(surova) != surova.size())
                throw Chyba(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(pracovni, f.errorString()));
            f.close();
            if (!ulozZpravu(doklady, surova)) {
                smazSlozku();
                return Ulozeni::Jinde;
            }
        }
    } catch (const SchrankaChyba&) {
        smazSlozku();
        throw; // the mailbox itself failed: the run ends, the message comes with the next run
    } catch (const DbChyba& e) {
        smazSlozku();
        if (e.jeZtrataSpojeni() || e.jeKolizeZamku())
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
            if (!zaznamenejNeprijatou(neprijata))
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

    // Committed: the documents are told and appended to the protocol file, each line flushed.
    if (!beh.protokol.isOpen()) {
        // A second run in the same batch folder keeps its own protocol file.
        for (int i = 1;; ++i) {
            beh.protokol.setFileName(QDir(beh.v.davka).filePath(
                i == 1 ? QStringLiteral("protokol.txt") : QStringLiteral("protokol_%1.txt").arg(i)));
            if (beh.protokol.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            if (!beh.protokol.exists() || i > 1000)
                throw Chyba(QStringLiteral("Soubor protokolu %1 nelze založit: %2")
                                .arg(beh.protokol.fileName(), beh.protokol.errorString()));
        }
        beh.v.protokol = beh.protokol.fileName();
    }
    QByteArray radky;
    for (const PrijatyDoklad& d : doklady)
        radky += to_cp1250(d.cesta + QLatin1Char('|') + textData(d.doslo) + QLatin1Char('|') + d.messId +
                           QLatin1Char('|') + d.adresa) +
                 "\r\n";
    if (beh.protokol.write(radky) != radky.size() || !beh.protokol.flush())
        throw Chyba(QStringLiteral("Do souboru protokolu %1 nelze zapisovat: %2")
                        .arg(beh.protokol.fileName(), beh.protokol.errorString()));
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
        throw ChybiNastaveniPosty();
    const QString heslo = PrijemPosty::heslo(m_ini, n, m_klic);

    VysledekPrijmu v;
    m_prubeh.text(QStringLiteral(".. připojení .."));
    m_prubeh.udalosti();

    const QDateTime start = m_start.isValid() ? m_start : QDateTime::currentDateTime();
    v.davka = QDir(m_slozka).filePath(start.toString(QStringLiteral("yyyyMMdd_HHmm")));
    zajisti_tabulky_fronty(m_db);
    uklid_pracovni_tabulku(m_db);
    if (!QDir().mkpath(v.davka))
        throw Chyba(QStringLiteral("Složku dávky %1 nelze založit.").arg(v.davka));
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

    Beh beh{v, prubeh, 1, {}};
    PametUidl pamet(pop3 ? m_pamet : QString(),
                    QStringLiteral("pop3://%1@%2:%3").arg(ns.uzivatel, ns.host).arg(ns.skutecnyPort()));
    const auto ulozPamet = qScopeGuard([&] { pamet.uloz(); });
    // Known messages are found a slice at a time; the new ones of a slice leave INBOX together
    // once all of them are stored (a run cut off by the mail server leaves the stored ones of its
    // last slice in INBOX, where they count as known).
    QVector<QString> identifikatory;
    QVector<bool> zname;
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
            identifikatory = identifikatoryDavky(*schranka, zpravy.mid(i, kDavkaZnamych), pop3, pamet);
            zname = zname_zpravy(m_db, identifikatory);
        }
        const ZpravaSchranky& z = zpravy[i];
        m_prubeh.text(QStringLiteral("kontrola %1/%2").arg(i + 1).arg(v.zprav));
        m_prubeh.pozice(i + 1);
        m_prubeh.udalosti();
        if (!pop3 && z.smazana)
            continue;
        const QString id = identifikatory[i % kDavkaZnamych];
        if (noveVBehu.contains(id) ? zname_zpravy(m_db, {id}).value(0) : zname[i % kDavkaZnamych])
            continue;
        noveVBehu.insert(id);
        ++v.novych;
        const Ulozeni ulozeni = zpracujZpravu(*schranka, z, id, pop3, beh);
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
