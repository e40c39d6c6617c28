#include "intake/posta/prijem.h"
#include "common/db.h"
#include "common/ini.h"
#include "common/kodovani.h"
#include "intake/posta/heslo.h"
#include "intake/posta/mime.h"
#include "inbox/fronta.h"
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

QString PrijemPosty::slozkaZpravy(const QString& davka) {
    QDir d(davka);
    for (int i = 1;; ++i) {
        const QString jmeno = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        if (!d.exists(jmeno) && d.mkdir(jmeno))
            return d.filePath(jmeno);
        if (i > 100000)
            throw Chyba(QStringLiteral("Ve složce dávky %1 nelze založit složku zprávy.").arg(davka));
    }
}

void PrijemPosty::ulozDoklad(const PrijatyDoklad& d, const QByteArray& eml) {
    const QByteArray pdf = nactiSoubor(d.cesta);
    // The message working file, as the other parts of the program expect it beside the program.
    const QString pracovni = QDir(m_slozka).filePath(QStringLiteral("_mess.eml"));
    QFile::remove(pracovni);
    {
        QFile f(pracovni);
        if (!f.open(QIODevice::WriteOnly) || f.write(eml) != eml.size())
            throw Chyba(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(pracovni, f.errorString()));
    }
    const QString nazev = QFileInfo(d.cesta).fileName();
    // The _nmess row and its waiting row in vorna_message are stored together or not at all.
    DbTransakce t(m_db);
    m_db.prikaz(QStringLiteral("insert into _nmess (mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas) "
                               "values (?, ?, ?, ?, ?, now())"),
                {DbHodnota::text(d.messId), d.doslo.isValid() ? DbHodnota::datumCas(d.doslo) : DbHodnota::null(),
                 DbHodnota::text(d.adresa), DbHodnota::text(d.predmet), DbHodnota::text(nazev)});
    const DbVysledek pv = m_db.dotaz(QStringLiteral("select last_insert_id() as pv from _nmess"));
    const qint64 id = pv.prazdny() ? 0 : pv[0].cele(QStringLiteral("pv"));
    m_db.prikaz(QStringLiteral("update _nmess set eml = ? where id = ?"), {DbHodnota::blob(eml), DbHodnota::cele(id)});
    m_db.prikaz(QStringLiteral("update _nmess set pdf = ? where id = ?"), {DbHodnota::blob(pdf), DbHodnota::cele(id)});
    // Recorded as waiting at once (the write-back with an empty state): a document never lives
    // only in _nmess and its folder.
    zapis_zpravu_zpet(m_db, d.messId, nazev, QString(), QString());
    t.potvrd();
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
    if (!QDir().mkpath(v.davka))
        throw Chyba(QStringLiteral("Složku dávky %1 nelze založit.").arg(v.davka));
    m_db.prikaz(QStringLiteral("drop table if exists _nmess"));
    m_db.prikaz(QStringLiteral("create table _nmess like vorna_message"));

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

    QStringList protokol;
    const QString cestaProtokolu = QDir(v.davka).filePath(QStringLiteral("protokol.txt"));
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
        const QByteArray surova = schranka->zprava(z);
        const PrijataZprava zprava = rozloz_zpravu(surova);
        const QString slozka = slozkaZpravy(v.davka);
        const UlozenePrilohy ulozene =
            pop3 ? uloz_prilohy_pop3(zprava, slozka) : uloz_prilohy_imap(zprava, slozka, prubeh);
        for (const QString& cesta : ulozene.cesty) {
            PrijatyDoklad d;
            d.cesta = cesta;
            d.messId = id;
            d.adresa = ulozene.adresa;
            d.predmet = ulozene.predmet;
            d.doslo = zprava.hlavicka.datum;
            protokol.append(cesta + QLatin1Char('|') +
                            (d.doslo.isValid() ? d.doslo.date().toString(QStringLiteral("dd.MM.yyyy")) : QString()) +
                            QLatin1Char('|') + id + QLatin1Char('|') + d.adresa);
            ulozDoklad(d, surova);
            v.doklady.append(d);
        }
        if (ulozene.cesty.isEmpty())
            QDir().rmdir(slozka); // only when nothing was saved into it
        if (!pop3)
            presunout.append(z);
        if (!protokol.isEmpty())
            write_text_file(cestaProtokolu, protokol);
    }
    presun(*schranka, presunout, n.slozkaPrectene);
    schranka->odpoj();
    if (!protokol.isEmpty())
        v.protokol = cestaProtokolu;
    v.pauzMs = prubeh.ms;
    return v;
}

} // namespace vorna
