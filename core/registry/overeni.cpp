/*
 * Asks the VAT register and ARES about a supplier, keeps the answers in the database and turns the
 * register's answer into warnings. odpoved_dph and odpoved_ares look into PametRegistru first, go
 * to the network only without a usable row, and then store what came, failures included.
 * vyhodnot_dph combines a register answer with the document's account, and upozorneni_overeni
 * words the result. Network and parsing errors end as the state Nedostupny, while database errors
 * can pass through to the caller. VAT IDs travel between these functions as bare digits, the form
 * used as table key and for comparison.
 */
#include "core/registry/overeni.h"
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/database/db.h"
#include "core/recognition/dataqr.h"
#include "core/recognition/vysledek.h"
#include "core/registry/http.h"
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

const QString k_sekce = u"Registry"_s;

// An invalid date is stored as an empty string, which datum_z reads back as an invalid date, so a
// missing date survives the round trip.
QString datum_text(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QDate datum_z(const QJsonValue& v) {
    return QDate::fromString(v.toString(), Qt::ISODate);
}

// The payer's nespolehlivy flag is not written: the row's stav column carries that state. platce_z
// reads these same keys, so renaming one would make rows already stored lose the value.
QByteArray json_platce(const PlatceDph& p) {
    QJsonArray ucty;
    for (const ZverejnenyUcet& u : p.ucty)
        ucty.append(QJsonObject{{u"predcisli"_s, u.ucet ? u.ucet->predcisli : QString()},
                                {u"cislo"_s, u.ucet ? u.ucet->cislo : QString()},
                                {u"banka"_s, u.ucet ? u.ucet->kodBanky : QString()},
                                {u"iban"_s, u.iban},
                                {u"od"_s, datum_text(u.zverejnen)},
                                {u"do"_s, datum_text(u.ukoncen)}});
    return QJsonDocument(QJsonObject{{u"fu"_s, p.cisloFu}, {u"nespolehlivyOd"_s, datum_text(p.odKdyNespolehlivy)},
                                     {u"ucty"_s, ucty}})
        .toJson(QJsonDocument::Compact);
}

PlatceDph platce_z(const QString& dic, const QByteArray& json) {
    PlatceDph p;
    p.dic = dic;
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    p.cisloFu = o.value(u"fu"_s).toString();
    p.odKdyNespolehlivy = datum_z(o.value(u"nespolehlivyOd"_s));
    for (const QJsonValue& v : o.value(u"ucty"_s).toArray()) {
        const QJsonObject u = v.toObject();
        ZverejnenyUcet z;
        // json_platce writes empty strings for an account without a national form; an empty number
        // therefore leaves ucet without a value instead of making an account of blanks.
        if (!u.value(u"cislo"_s).toString().isEmpty())
            z.ucet = CeskyUcet{u.value(u"predcisli"_s).toString(), u.value(u"cislo"_s).toString(),
                               u.value(u"banka"_s).toString()};
        z.iban = u.value(u"iban"_s).toString();
        z.zverejnen = datum_z(u.value(u"od"_s));
        z.ukoncen = datum_z(u.value(u"do"_s));
        p.ucty.append(z);
    }
    return p;
}

QByteArray json_subjektu(const SubjektAres& s) {
    return QJsonDocument(QJsonObject{{u"nazev"_s, s.nazev}, {u"dic"_s, s.dic}, {u"adresa"_s, s.adresa},
                                     {u"zanik"_s, datum_text(s.zanik)}})
        .toJson(QJsonDocument::Compact);
}

// Restores the fields json_subjektu wrote. The subject's own stav is not among them, so code
// working with a kept answer has to look at OdpovedAres::stav.
SubjektAres subjekt_z(const QString& ico, const QByteArray& json) {
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    SubjektAres s;
    s.ico = ico;
    s.nazev = o.value(u"nazev"_s).toString();
    s.dic = o.value(u"dic"_s).toString();
    s.adresa = o.value(u"adresa"_s).toString();
    s.zanik = datum_z(o.value(u"zanik"_s));
    return s;
}

// Inverse of nazev_stavu. Text that matches none of the three answers counts as Nedostupny, so an
// unknown row never passes for a statement of the register.
StavDph stav_dph_z(const QString& s) {
    for (StavDph d : {StavDph::Spolehlivy, StavDph::Nespolehlivy, StavDph::Nenalezen})
        if (nazev_stavu(d) == s)
            return d;
    return StavDph::Nedostupny;
}

StavAres stav_ares_z(const QString& s) {
    for (StavAres d : {StavAres::Nalezen, StavAres::Nenalezen, StavAres::Zanikl})
        if (nazev_stavu(d) == s)
            return d;
    return StavAres::Nedostupny;
}

} // namespace

// These texts are stored in the stav columns, and 'nedostupny' also stands in the cache queries,
// so after a change existing rows would no longer be recognised. The longest, nespolehlivy, has 12
// characters and just fills VARCHAR(12).
QString nazev_stavu(StavDph s) {
    switch (s) {
    case StavDph::Spolehlivy: return u"spolehlivy"_s;
    case StavDph::Nespolehlivy: return u"nespolehlivy"_s;
    case StavDph::Nenalezen: return u"nenalezen"_s;
    case StavDph::Nedostupny: break;
    }
    return u"nedostupny"_s;
}

QString nazev_stavu(StavAres s) {
    switch (s) {
    case StavAres::Nalezen: return u"nalezen"_s;
    case StavAres::Nenalezen: return u"nenalezen"_s;
    case StavAres::Zanikl: return u"zanikl"_s;
    case StavAres::Nedostupny: break;
    }
    return u"nedostupny"_s;
}

NastaveniRegistru cti_nastaveni_registru(const IniSoubor& ini, const QString& slozkaProgramu) {
    NastaveniRegistru n;
    const QString dph = ini.readString(k_sekce, u"DphUrl"_s).trimmed();
    const QString ares = ini.readString(k_sekce, u"AresUrl"_s).trimmed();
    if (!dph.isEmpty())
        n.dphUrl = dph;
    if (!ares.isEmpty())
        n.aresUrl = ares;
    // Both addresses are checked after the settings have replaced the defaults, so the one that
    // will be used is the one tested.
    over_adresu_sluzby(n.dphUrl, u"[Registry] DphUrl"_s);
    over_adresu_sluzby(n.aresUrl, u"[Registry] AresUrl"_s);
    const QString ca = ini.readString(k_sekce, u"RegistryCA"_s).trimmed();
    if (!ca.isEmpty()) {
        // An absolute path stays as it is; a relative one is taken from slozkaProgramu. The isFile
        // test also refuses a folder.
        n.ca = QDir(slozkaProgramu).absoluteFilePath(ca);
        if (!QFileInfo(n.ca).isFile())
            throw Chyba(u"Soubor certifikační autority registrů %1 (nastavení [Registry] RegistryCA v %2) "
                        "neexistuje."_s.arg(QDir::toNativeSeparators(n.ca), QDir::toNativeSeparators(ini.path())));
    }
    return n;
}

// dic must already be bare digits: the answer's IDs come normalised from cti_odpoved_dph, so with
// a CZ prefix none would match and the payer would look Nenalezen. A Chyba from the transfer, the
// status tests or the parsing becomes Nedostupny with its message in zprava.
OdpovedRegistruDph zeptej_se_registru_dph(const NastaveniRegistru& n, const QString& dic) {
    OdpovedRegistruDph o;
    o.dic = dic;
    o.cas = QDateTime::currentDateTimeUtc();
    try {
        HttpPozadavek p;
        p.url = n.dphUrl;
        p.ca = n.ca;
        p.limitMs = n.limitMs;
        p.telo = zadost_dph({dic});
        p.hlavicky = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", k_soapAkceDph}};
        const HttpOdpoved h = posli_pozadavek(p);
        // A SOAP fault comes with status 500 and is read as one; any other status is no answer.
        if (h.kod != 200 && h.kod != 500)
            throw Chyba(u"Registr plátců DPH odpověděl chybou HTTP %1."_s.arg(h.kod));
        const OdpovedDph a = cti_odpoved_dph(h.telo);
        // 0: answered; any other code (1 a partial answer, 2 the nightly maintenance, 3 out of
        // order, ...) is no answer to rely on.
        if (a.statusCode != 0)
            throw Chyba(u"Registr plátců DPH neodpověděl (stav %1: %2)."_s.arg(QString::number(a.statusCode), a.statusText));
        o.stav = StavDph::Nenalezen;
        for (const PlatceDph& p : a.platci) {
            if (p.dic != dic)
                continue;
            o.platce = p;
            o.stav = p.nespolehlivy == Nespolehlivost::Ano  ? StavDph::Nespolehlivy
                     : p.nespolehlivy == Nespolehlivost::Ne ? StavDph::Spolehlivy
                                                            : StavDph::Nenalezen;
        }
        o.platce.dic = dic;
    } catch (const Chyba& e) {
        o.stav = StavDph::Nedostupny;
        o.platce = PlatceDph{};
        o.platce.dic = dic;
        o.zprava = e.zprava();
    }
    return o;
}

OdpovedAres zeptej_se_ares(const NastaveniRegistru& n, const QString& ico) {
    OdpovedAres o;
    o.ico = ico;
    o.cas = QDateTime::currentDateTimeUtc();
    try {
        HttpPozadavek p;
        p.url = adresa_subjektu(n.aresUrl, ico);
        p.ca = n.ca;
        p.limitMs = n.limitMs;
        p.hlavicky = {{"Accept", "application/json"}};
        const HttpOdpoved h = posli_pozadavek(p);
        // The HTTP status is not tested here but handed over with the body, so cti_odpoved_ares
        // decides what it means; a Chyba it throws ends as Nedostupny below.
        o.subjekt = cti_odpoved_ares(h.kod, h.telo, ico);
        o.stav = o.subjekt.stav == StavSubjektu::Nalezen  ? StavAres::Nalezen
                 : o.subjekt.stav == StavSubjektu::Zanikl ? StavAres::Zanikl
                                                          : StavAres::Nenalezen;
    } catch (const Chyba& e) {
        o.stav = StavAres::Nedostupny;
        o.subjekt = SubjektAres{};
        o.subjekt.ico = ico;
        o.zprava = e.zprava();
    }
    return o;
}

// Needs no network or database, so a kept answer can be judged again for another account or day.
// ucetZverejnen has three results: true, false, and no value when there was nothing to compare.
OvereniDph vyhodnot_dph(const OdpovedRegistruDph& o, const QString& ucetDokladu, const QDate& den) {
    OvereniDph v;
    v.stav = o.stav;
    v.dic = o.dic;
    v.ucet = ucetDokladu.trimmed();
    v.overeno = o.cas;
    v.nespolehlivyOd = o.platce.odKdyNespolehlivy;
    v.zprava = o.zprava;
    // Without a payer found there is no list of accounts to search, and false would read as an
    // unpublished account.
    if (v.ucet.isEmpty() || (o.stav != StavDph::Spolehlivy && o.stav != StavDph::Nespolehlivy))
        return v;
    if (const auto ucet = ucet_z_textu(v.ucet)) {
        v.ucetZverejnen = ucet_zverejnen(o.platce, *ucet, den);
        return v;
    }
    // A foreign IBAN: published only as a non-standard account.
    const QString iban = iban_bez_mezer(v.ucet.section(u'+', 0, 0));
    // Only the part before the first plus sign is tested, since a QR code may give the account as
    // IBAN+BIC. Text that is no valid IBAN either leaves ucetZverejnen without a value, so an
    // unreadable account raises no warning.
    if (iban_platny(iban)) {
        bool je = false;
        for (const ZverejnenyUcet& z : o.platce.ucty)
            je = je || (z.iban == iban && z.platnyKe(den));
        v.ucetZverejnen = je;
    }
    return v;
}

// Creates the tables on first use and remembers the outcome for the life of the object. One failed
// statement switches off all three tables, so each method that reads or writes them calls this
// first and does nothing on false.
bool PametRegistru::zajistiTabulky() {
    if (m_tabulky != 0)
        return m_tabulky > 0;
    try {
        // The same definitions as in core/register/schema.sql.
        m_db.prikaz(u"create table if not exists vornafpdf_registr ("
                    "druh CHAR(4) NOT NULL, "
                    "klic VARCHAR(16) NOT NULL, "
                    "stav VARCHAR(12) NOT NULL, "
                    "data MEDIUMBLOB NOT NULL, "
                    "odpoved DATETIME NOT NULL, "
                    "PRIMARY KEY (druh, klic)) ENGINE=InnoDB"_s);
        m_db.prikaz(u"create table if not exists vornafpdf_overeni ("
                    "porsken BIGINT NOT NULL, "
                    "dic VARCHAR(16) NOT NULL DEFAULT '', "
                    "stav VARCHAR(12) NOT NULL, "
                    "ucet VARCHAR(64) NOT NULL DEFAULT '', "
                    "ucet_zverejnen TINYINT NULL, "
                    "overeno DATETIME NULL, "
                    "zapsano DATETIME NOT NULL, "
                    "PRIMARY KEY (porsken)) ENGINE=InnoDB"_s);
        m_db.prikaz(u"create table if not exists vornafpdf_adresar ("
                    "ico VARCHAR(12) NOT NULL, "
                    "nazev VARCHAR(255) NOT NULL, "
                    "dic VARCHAR(20) NOT NULL DEFAULT '', "
                    "adresa VARCHAR(255) NOT NULL DEFAULT '', "
                    "zapsano DATETIME NOT NULL, "
                    "PRIMARY KEY (ico)) ENGINE=InnoDB DEFAULT CHARACTER SET utf8mb4"_s);
        m_tabulky = 1;
    } catch (const DbChyba& e) {
        // A lost connection says nothing about the tables: m_tabulky stays 0 and a later call
        // tries again. Any other database error, such as a missing right, is remembered as -1 and
        // not retried.
        if (e.jeZtrataSpojeni())
            throw;
        m_tabulky = -1;
    }
    return m_tabulky > 0;
}

// The server compares the times in UTC. An answer stored at 08:00 serves until midnight UTC; a
// failure stored at 08:00 serves until 08:10. The ten-minute condition holds for answers too, so
// one stored at 23:55 is still used at 00:03.
std::optional<OdpovedRegistruDph> PametRegistru::dph(const QString& dic) {
    if (dic.isEmpty() || !zajistiTabulky())
        return std::nullopt;
    const DbVysledek v = m_db.dotaz(
        u"select stav, data, odpoved from vornafpdf_registr where druh = 'dph' and klic = ? and "
        "((stav <> 'nedostupny' and odpoved >= utc_date()) or odpoved > utc_timestamp() - interval 10 minute)"_s,
        {DbHodnota::text(dic)});
    if (v.prazdny())
        return std::nullopt;
    OdpovedRegistruDph o;
    o.dic = dic;
    o.stav = stav_dph_z(v[0].text(u"stav"_s));
    // For a stored failure the data column holds the plain message, not JSON; platce_z then yields
    // a payer with only its VAT ID, and the message is read separately below.
    o.platce = platce_z(dic, v[0].bajty(u"data"_s));
    o.cas = v[0].datumCas(u"odpoved"_s);
    // Marks the value as UTC without shifting it, since the column was filled by utc_timestamp().
    o.cas.setTimeSpec(Qt::UTC);
    if (o.stav == StavDph::Nedostupny)
        o.zprava = QString::fromUtf8(v[0].bajty(u"data"_s));
    return o;
}

// Uses the same table and expiry as dph. The druh column keeps the two kinds of keys apart,
// because the digits of a company's VAT ID can equal its IČ.
std::optional<OdpovedAres> PametRegistru::ares(const QString& ico) {
    if (ico.isEmpty() || !zajistiTabulky())
        return std::nullopt;
    const DbVysledek v = m_db.dotaz(
        u"select stav, data, odpoved from vornafpdf_registr where druh = 'ares' and klic = ? and "
        "((stav <> 'nedostupny' and odpoved >= utc_date()) or odpoved > utc_timestamp() - interval 10 minute)"_s,
        {DbHodnota::text(ico)});
    if (v.prazdny())
        return std::nullopt;
    OdpovedAres o;
    o.ico = ico;
    o.stav = stav_ares_z(v[0].text(u"stav"_s));
    o.subjekt = subjekt_z(ico, v[0].bajty(u"data"_s));
    o.cas = v[0].datumCas(u"odpoved"_s);
    o.cas.setTimeSpec(Qt::UTC);
    if (o.stav == StavAres::Nedostupny)
        o.zprava = QString::fromUtf8(v[0].bajty(u"data"_s));
    return o;
}

// The time stored is the server's, not o.cas, so a workstation with a wrong clock cannot stretch
// or shorten the life of an answer.
void PametRegistru::uloz(const OdpovedRegistruDph& o) {
    if (o.dic.isEmpty() || !zajistiTabulky())
        return;
    const QByteArray data = o.stav == StavDph::Nedostupny ? o.zprava.toUtf8() : json_platce(o.platce);
    // One row per VAT ID: a newer answer replaces the older (the last writer wins, both are answers
    // of the same register).
    m_db.prikaz(u"insert into vornafpdf_registr (druh, klic, stav, data, odpoved) values ('dph', ?, ?, ?, utc_timestamp()) "
                "on duplicate key update stav = values(stav), data = values(data), odpoved = values(odpoved)"_s,
                {DbHodnota::text(o.dic), DbHodnota::text(nazev_stavu(o.stav)), DbHodnota::blob(data)});
}

void PametRegistru::uloz(const OdpovedAres& o) {
    if (o.ico.isEmpty() || !zajistiTabulky())
        return;
    // A failure is stored as well; that row is what holds back repeated questions for ten minutes.
    const QByteArray data = o.stav == StavAres::Nedostupny ? o.zprava.toUtf8() : json_subjektu(o.subjekt);
    m_db.prikaz(u"insert into vornafpdf_registr (druh, klic, stav, data, odpoved) values ('ares', ?, ?, ?, utc_timestamp()) "
                "on duplicate key update stav = values(stav), data = values(data), odpoved = values(odpoved)"_s,
                {DbHodnota::text(o.ico), DbHodnota::text(nazev_stavu(o.stav)), DbHodnota::blob(data)});
}

// ucetZverejnen keeps its three results as 1, 0 and NULL, and the account is cut to the 64
// characters of its column. nespolehlivyOd and zprava have no column, so they are absent when
// overeniZaznamu reads the check back.
void PametRegistru::ulozOvereniZaznamu(qint64 porsken, const OvereniDph& o) {
    if (!zajistiTabulky())
        return;
    m_db.prikaz(u"insert into vornafpdf_overeni (porsken, dic, stav, ucet, ucet_zverejnen, overeno, zapsano) "
                "values (?, ?, ?, ?, ?, ?, utc_timestamp()) on duplicate key update dic = values(dic), "
                "stav = values(stav), ucet = values(ucet), ucet_zverejnen = values(ucet_zverejnen), "
                "overeno = values(overeno), zapsano = values(zapsano)"_s,
                {DbHodnota::cele(porsken), DbHodnota::text(o.dic), DbHodnota::text(nazev_stavu(o.stav)),
                 DbHodnota::text(o.ucet.left(64)),
                 o.ucetZverejnen ? DbHodnota::cele(*o.ucetZverejnen ? 1 : 0) : DbHodnota::null(),
                 o.overeno.isValid() ? DbHodnota::datumCas(o.overeno.toUTC()) : DbHodnota::null()});
}

// A subject without an IČ or a name is not stored. Name, VAT ID and address are cut to the widths
// of their columns, 255, 20 and 255 characters, so these must change together with the table.
void PametRegistru::ulozDodavatele(const SubjektAres& s) {
    if (s.ico.isEmpty() || s.nazev.isEmpty() || !zajistiTabulky())
        return;
    m_db.prikaz(u"insert into vornafpdf_adresar (ico, nazev, dic, adresa, zapsano) values (?, ?, ?, ?, utc_timestamp()) "
                "on duplicate key update nazev = values(nazev), dic = values(dic), adresa = values(adresa), "
                "zapsano = values(zapsano)"_s,
                {DbHodnota::text(s.ico), DbHodnota::text(s.nazev.left(255)), DbHodnota::text(s.dic.left(20)),
                 DbHodnota::text(s.adresa.left(255))});
}

std::optional<OvereniDph> PametRegistru::overeniZaznamu(qint64 porsken) {
    if (!zajistiTabulky())
        return std::nullopt;
    const DbVysledek v = m_db.dotaz(
        u"select dic, stav, ucet, ucet_zverejnen, overeno from vornafpdf_overeni where porsken = ?"_s,
        {DbHodnota::cele(porsken)});
    if (v.prazdny())
        return std::nullopt;
    OvereniDph o;
    o.dic = v[0].text(u"dic"_s);
    o.stav = stav_dph_z(v[0].text(u"stav"_s));
    o.ucet = v[0].text(u"ucet"_s);
    // NULL has to stay without a value; read as 0 it would warn of an unpublished account that was
    // never compared.
    if (!v[0].jeNull(u"ucet_zverejnen"_s))
        o.ucetZverejnen = v[0].cele(u"ucet_zverejnen"_s) != 0;
    o.overeno = v[0].datumCas(u"overeno"_s);
    o.overeno.setTimeSpec(Qt::UTC);
    return o;
}

OdpovedRegistruDph odpoved_dph(const NastaveniRegistru& n, PametRegistru* pamet, const QString& dic) {
    if (pamet)
        if (auto o = pamet->dph(dic))
            return *o;
    OdpovedRegistruDph o = zeptej_se_registru_dph(n, dic);
    if (pamet)
        pamet->uloz(o);
    return o;
}

OdpovedAres odpoved_ares(const NastaveniRegistru& n, PametRegistru* pamet, const QString& ico) {
    if (pamet)
        if (auto o = pamet->ares(ico))
            return *o;
    OdpovedAres o = zeptej_se_ares(n, ico);
    if (pamet)
        pamet->uloz(o);
    return o;
}

// Slots with another key or only blanks are passed over. An empty result means the document names
// no account, and vyhodnot_dph then skips the account check.
QString ucet_dokladu(const DataQr& data) {
    for (int i = 0; i < DataQr::pocet; ++i)
        if (data[i].klic == u"ACC" && !data[i].hodnota.trimmed().isEmpty())
            return data[i].hodnota.trimmed();
    return {};
}

// Normalising first gives one key for different spellings, so "CZ 12345678" and "12345678" share a
// stored answer. The two questions run one after the other: with the default limit of 5000 ms per
// request the network wait can reach 10 seconds.
OvereniDokladu over_doklad(const NastaveniRegistru& n, PametRegistru* pamet, const QString& dic,
                           const QString& ico, const QString& ucet, const QDate& den) {
    OvereniDokladu o;
    const QString cislice = cislice_dic(dic);
    if (!cislice.isEmpty())
        o.dph = vyhodnot_dph(odpoved_dph(n, pamet, cislice), ucet, den);
    const QString i = ico.trimmed();
    if (ico_platne(i))
        o.ares = odpoved_ares(n, pamet, i);
    return o;
}

QString upozorneni_overeni(const OvereniDph& o) {
    QStringList v;
    const QString dic = u"CZ"_s + o.dic;
    const QString kdy = o.overeno.isValid() ? o.overeno.toLocalTime().toString(u"dd.MM.yyyy"_s) : QString();
    if (o.stav == StavDph::Nespolehlivy) {
        QString veta = u"Dodavatel s DIČ %1 je podle registru plátců DPH nespolehlivý plátce"_s.arg(dic);
        if (o.nespolehlivyOd.isValid())
            veta += u" od %1"_s.arg(o.nespolehlivyOd.toString(u"dd.MM.yyyy"_s));
        veta += u" (ověřeno %1): za DPH z jeho faktury ručí příjemce (§ 109 zákona o DPH)."_s.arg(kdy);
        v.append(veta);
    }
    // Comparing the optional with false differs from !ucetZverejnen: an optional without a value
    // is not equal to false, so an account that was not checked gives no warning.
    if (o.ucetZverejnen == false)
        v.append(u"Účet %1, na který má být faktura zaplacena, není zveřejněn v registru plátců DPH u DIČ %2 "
                 "(ověřeno %3): při platbě nad dvojnásobek limitu pro platby v hotovosti ručí příjemce za DPH."_s
                     .arg(o.ucet, dic, kdy));
    return v.join(u"\r"_s);
}

QString upozorneni_pred_zarazenim(DbSpojeni& db, qint64 porsken) {
    PametRegistru pamet(db);
    std::optional<OvereniDph> zaznam;
    try {
        zaznam = pamet.overeniZaznamu(porsken);
    } catch (const DbChyba& e) {
        // Other read errors count as no kept check, and the VAT ID is then looked up in
        // vorna_pdf_zasobnik; only a lost connection is passed on from here.
        if (e.jeZtrataSpojeni())
            throw;
    }
    QString dic = zaznam ? zaznam->dic : QString();
    if (dic.isEmpty()) {
        const DbVysledek v = db.dotaz(u"select dic from vorna_pdf_zasobnik where porsken = ? order by id limit 1"_s,
                                      {DbHodnota::cele(porsken)});
        if (!v.prazdny())
            dic = cislice_dic(v[0].text(u"dic"_s));
    }
    if (dic.isEmpty())
        return {};
    // dph also returns a recent failure, which says nothing about the supplier, so the record's
    // older check is preferred to it. Without a kept check there is no account to compare, and
    // only the payer's unreliability can give a warning.
    if (const auto dnes = pamet.dph(dic); dnes && dnes->stav != StavDph::Nedostupny)
        return upozorneni_overeni(vyhodnot_dph(*dnes, zaznam ? zaznam->ucet : QString(), QDate::currentDate()));
    return zaznam ? upozorneni_overeni(*zaznam) : QString();
}

} // namespace vorna
