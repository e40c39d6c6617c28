/*
 * Builds the SOAP question for the VAT register and turns the XML answer into PlatceDph values.
 * cti_odpoved_dph looks for a fault first, then reads the status of the whole query, then each
 * payer with its accounts. A missing or non-numeric status code and an unknown payer state throw,
 * while a nonzero code is returned for the caller to judge. cislice_dic sets one form of a VAT ID,
 * bare digits, for question and answer alike. Elements are matched by local name, so the namespace
 * prefix the service chooses does not matter.
 */
#include "core/registry/registr_dph.h"
#include "core/common/chyba.h"
#include "core/recognition/isdoc.h"
#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

const QString k_ns = u"http://adis.mfcr.cz/rozhraniCRPDPH/"_s;

// A value given as an attribute, or as a child element of that name (the service documents the
// attributes; a child element is read the same so a change of form does not lose the value).
QString hodnota(const QDomElement& e, const QString& nazev) {
    if (e.hasAttribute(nazev))
        return e.attribute(nazev).trimmed();
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (c.localName() == nazev)
            return c.text().trimmed();
    return {};
}

// Missing or malformed text gives an invalid QDate, not an error.
QDate datum(const QString& s) {
    // "2020-04-04", sometimes with a zone ("2020-04-04+02:00")
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QList<QDomElement> potomci(const QDomElement& e, const QString& nazev) {
    QList<QDomElement> v;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (c.localName() == nazev)
            v.append(c);
    return v;
}

// Searches the whole tree depth first, unlike potomci, which looks only at direct children; this
// finds the response inside the SOAP Envelope and Body.
QDomElement najdi(const QDomElement& koren, const QString& nazev) {
    if (koren.localName() == nazev)
        return koren;
    for (QDomElement c = koren.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QDomElement e = najdi(c, nazev);
        if (!e.isNull())
            return e;
    }
    return {};
}

ZverejnenyUcet cti_ucet(const QDomElement& e) {
    ZverejnenyUcet u;
    u.zverejnen = datum(hodnota(e, u"datumZverejneni"_s));
    u.ukoncen = datum(hodnota(e, u"datumUkonceni"_s));
    for (const QDomElement& s : potomci(e, u"standardniUcet"_s)) {
        CeskyUcet c;
        c.predcisli = hodnota(s, u"predcisli"_s);
        c.cislo = hodnota(s, u"cislo"_s);
        c.kodBanky = hodnota(s, u"kodBanky"_s);
        // Prefix 19, number 123457 and bank 0100 give "19-123457/0100"; without a prefix the dash
        // is left out too. ucet_z_textu also reads the document's account, so both sides are
        // compared in the same form.
        const QString text = (c.predcisli.isEmpty() ? QString() : c.predcisli + u"-"_s) + c.cislo + u"/"_s + c.kodBanky;
        u.ucet = ucet_z_textu(text);
    }
    for (const QDomElement& n : potomci(e, u"nestandardniUcet"_s)) {
        u.iban = iban_bez_mezer(hodnota(n, u"cislo"_s));
        // A Czech IBAN is the same account as its national form.
        if (!u.ucet)
            u.ucet = ucet_z_iban(u.iban);
    }
    return u;
}

} // namespace

// "cz 12 345 678" becomes "12345678". Another country's prefix or a length outside 8 to 10 digits
// gives an empty string, which callers take as no Czech VAT ID.
QString cislice_dic(const QString& dic) {
    QString s = dic.toUpper();
    s.remove(QRegularExpression(u"\\s"_s));
    if (s.startsWith(u"CZ"_s))
        s = s.mid(2);
    static const QRegularExpression tvar(u"^\\d{8,10}$"_s);
    return tvar.match(s).hasMatch() ? s : QString();
}

QByteArray zadost_dph(const QStringList& dic) {
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                   "xmlns:roz=\"http://adis.mfcr.cz/rozhraniCRPDPH/\"><soapenv:Body>"
                   "<roz:StatusNespolehlivyPlatceRozsirenyRequest>";
    // Only the first k_nejvicDicVZadosti entries are asked about, so a longer list has to be split
    // by the caller. cislice_dic leaves nothing but digits, which need no XML escaping.
    for (const QString& d : dic.mid(0, k_nejvicDicVZadosti)) {
        const QString c = cislice_dic(d);
        if (!c.isEmpty())
            x += "<roz:dic>" + c.toLatin1() + "</roz:dic>";
    }
    x += "</roz:StatusNespolehlivyPlatceRozsirenyRequest></soapenv:Body></soapenv:Envelope>";
    return x;
}

OdpovedDph cti_odpoved_dph(const QByteArray& xml) {
    const QDomDocument doc = nacti_xml_bezpecne(xml, u"Odpověď registru plátců DPH"_s, u"odpověď služby"_s);
    const QDomElement koren = doc.documentElement();
    // Tested before the status, so that a refused query is reported with the service's own reason
    // and not as an answer lacking its status.
    const QDomElement fault = najdi(koren, u"Fault"_s);
    if (!fault.isNull())
        throw Chyba(u"Registr plátců DPH odmítl dotaz: %1"_s.arg(hodnota(fault, u"faultstring"_s).left(200)));
    const QDomElement odpoved = najdi(koren, u"StatusNespolehlivyPlatceRozsirenyResponse"_s);
    // value(0) of an empty list is a null element, so one test covers a missing response and a
    // missing status.
    const QDomElement status = odpoved.isNull() ? QDomElement() : potomci(odpoved, u"status"_s).value(0);
    if (status.isNull())
        throw Chyba(u"Odpověď registru plátců DPH neobsahuje stav dotazu; nebyla použita."_s);
    OdpovedDph o;
    bool ok = false;
    o.statusCode = hodnota(status, u"statusCode"_s).toInt(&ok);
    if (!ok)
        throw Chyba(u"Odpověď registru plátců DPH má neplatný kód stavu; nebyla použita."_s);
    o.statusText = hodnota(status, u"statusText"_s).left(200);
    o.generovana = datum(hodnota(status, u"odpovedGenerovana"_s));
    for (const QDomElement& p : potomci(odpoved, u"statusPlatceDPH"_s)) {
        PlatceDph platce;
        platce.dic = cislice_dic(hodnota(p, u"dic"_s));
        const QString n = hodnota(p, u"nespolehlivyPlatce"_s).toUpper();
        // An unknown word refuses the whole answer; taking it for a reliable payer would hide a
        // warning.
        if (n == u"ANO")
            platce.nespolehlivy = Nespolehlivost::Ano;
        else if (n == u"NE")
            platce.nespolehlivy = Nespolehlivost::Ne;
        else if (n == u"NENALEZEN")
            platce.nespolehlivy = Nespolehlivost::Nenalezen;
        else
            throw Chyba(u"Odpověď registru plátců DPH má neznámý stav plátce „%1“; nebyla použita."_s.arg(n.left(20)));
        platce.cisloFu = hodnota(p, u"cisloFu"_s).left(10);
        platce.odKdyNespolehlivy = datum(hodnota(p, u"datumZverejneniNespolehlivosti"_s));
        for (const QDomElement& z : potomci(p, u"zverejneneUcty"_s))
            for (const QDomElement& u : potomci(z, u"ucet"_s))
                platce.ucty.append(cti_ucet(u));
        if (!platce.dic.isEmpty())
            o.platci.append(platce);
    }
    return o;
}

// One matching entry valid on den is enough, even if the same account is also listed with other
// dates. Entries without a national form are skipped here; vyhodnot_dph compares foreign IBANs
// itself.
bool ucet_zverejnen(const PlatceDph& p, const CeskyUcet& ucet, const QDate& den) {
    for (const ZverejnenyUcet& z : p.ucty)
        if (z.ucet && *z.ucet == ucet && z.platnyKe(den))
            return true;
    return false;
}

} // namespace vorna
