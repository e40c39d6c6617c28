#include "core/recognition/isdoc.h"
#include "core/common/chyba.h"
#include "core/recognition/vysledek.h"
#include <QDate>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// One "TaxSubTotal" of the document.
struct Sazba {
    QString procento;
    QString zaklad; // DifferenceTaxableAmount
    QString dan;    // DifferenceTaxAmount
    QString sDani;  // DifferenceTaxInclusiveAmount
};

// Elements are compared by their local name; the prefix and the namespace are not checked.
bool jmenuje_se(const QDomElement& e, const QString& jmeno) {
    return e.localName() == jmeno || (e.localName().isEmpty() && e.nodeName() == jmeno);
}

QDomElement najdi(const QDomElement& rodic, const QString& jmeno) {
    for (QDomElement e = rodic.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (jmenuje_se(e, jmeno))
            return e;
    return {};
}

// A child that must be there: its absence ends the reading.
QDomElement povinny(const QDomElement& rodic, const QString& jmeno) {
    const QDomElement e = najdi(rodic, jmeno);
    if (e.isNull())
        throw Chyba(u"V souboru ISDOC chybí prvek %1."_s.arg(jmeno));
    return e;
}

// The text of a leaf; empty when the leaf is missing.
QString text(const QDomElement& rodic, const QString& jmeno) {
    return najdi(rodic, jmeno).text().trimmed();
}

// A date of the document ("YYYY-MM-DD") as the form shows it ("dd.mm.yyyy").
// A missing or empty date leaves the field empty; any other unreadable text is an error.
QString text_data(const QString& datum) {
    const QString t = datum.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression vzor(u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"_s);
    const QRegularExpressionMatch m = vzor.match(t);
    const QDate d =
        m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    if (!d.isValid())
        throw ChybaPrevodu(u"\"%1\" není platné datum."_s.arg(datum));
    return d.toString(u"dd.MM.yyyy"_s);
}

// Limits of what an invoice file may be: far above any real invoice, far below what would
// keep the window busy or take the machine's memory.
constexpr int k_nejvetsi_hloubka = 64; // nesting of elements

QString nazev_souboru(const QString& soubor) {
    return QDir::toNativeSeparators(soubor);
}

// `popis`: how the messages name the file ("Soubor ISDOC C:\\doklady\\a.isdoc").
Chyba chyba_xml(const QString& popis, const QString& zprava, qint64 radek, qint64 sloupec) {
    return Chyba(u"%1 není platný XML dokument: %2 (řádek %3, sloupec %4)"_s.arg(
        popis, zprava, QString::number(radek), QString::number(sloupec)));
}

// One pass of the stream reader over the whole file before the document model is built:
// a DOCTYPE (an invoice never has one; its entities could take gigabytes) and a nesting
// deeper than any invoice needs are refused before anything is expanded or built.
void over_obsah(const QString& popis, const QString& druh, const QByteArray& obsah) {
    QXmlStreamReader r(obsah);
    int hloubka = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            throw Chyba(u"%1 obsahuje deklaraci DOCTYPE, kterou %2 nemá; soubor nebyl načten."_s.arg(popis, druh));
        case QXmlStreamReader::StartElement:
            if (++hloubka > k_nejvetsi_hloubka)
                throw Chyba(u"%1 má prvky vnořené hlouběji než %2 úrovní; soubor nebyl načten."_s.arg(
                    popis, QString::number(k_nejvetsi_hloubka)));
            break;
        case QXmlStreamReader::EndElement:
            --hloubka;
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        throw chyba_xml(popis, r.errorString(), r.lineNumber(), r.columnNumber());
}

QDomDocument nacti(const QString& soubor) {
    QFile f(soubor);
    const QFileInfo fi(soubor);
    if (fi.exists() && !fi.isFile())
        throw Chyba(u"Soubor ISDOC %1 není obyčejný soubor."_s.arg(nazev_souboru(soubor)));
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(u"Soubor ISDOC %1 nelze otevřít: %2"_s.arg(nazev_souboru(soubor), f.errorString()));
    // One byte more than allowed tells a file over the limit, whatever its size claims.
    const QByteArray obsah = f.read(k_nejvetsi_xml + 1);
    if (f.error() != QFileDevice::NoError)
        throw Chyba(u"Soubor ISDOC %1 nelze přečíst: %2"_s.arg(nazev_souboru(soubor), f.errorString()));
    return nacti_xml_bezpecne(obsah, u"Soubor ISDOC "_s + nazev_souboru(soubor), u"faktura ISDOC"_s);
}

} // namespace

QDomDocument nacti_xml_bezpecne(const QByteArray& obsah, const QString& popis, const QString& druh) {
    if (obsah.size() > k_nejvetsi_xml)
        throw Chyba(u"%1 je větší než %2 MB; soubor nebyl načten."_s.arg(
            popis, QString::number(k_nejvetsi_xml / (1024 * 1024))));
    over_obsah(popis, druh, obsah);
    // The stream reader resolves no external entity and reads no external DTD: only what the
    // file itself holds is parsed.
    QXmlStreamReader r(obsah);
    QDomDocument doc;
    QString zprava;
    int radek = 0;
    int sloupec = 0;
    if (!doc.setContent(&r, true, &zprava, &radek, &sloupec))
        throw chyba_xml(popis, zprava, radek, sloupec);
    return doc;
}

void CtiXmlIsdoc(const QString& soubor, Formular& form, DataQr& data) {
    const QDomDocument doc = nacti(soubor);
    const QDomElement koren = doc.documentElement();

    QString cislo, vystaveno, plneni, ico, nazev, dic, dph, bezDph, sDph, vs, splatnost, mena;
    QVector<Sazba> sazby;

    for (QDomElement e = koren.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (jmenuje_se(e, u"ID"_s))
            cislo = e.text().trimmed();
        if (jmenuje_se(e, u"IssueDate"_s))
            vystaveno = e.text().trimmed();
        if (jmenuje_se(e, u"TaxPointDate"_s))
            plneni = e.text().trimmed();
        // The currency of the amounts read below (an invoice in a foreign currency states them in
        // the local one too, and those are the ones taken).
        if (jmenuje_se(e, u"LocalCurrencyCode"_s))
            mena = mena_dokladu(e.text());
        if (jmenuje_se(e, u"AccountingSupplierParty"_s)) {
            const QDomElement party = povinny(e, u"Party"_s);
            ico = text(povinny(party, u"PartyIdentification"_s), u"ID"_s);
            nazev = text(povinny(party, u"PartyName"_s), u"Name"_s);
            // A supplier who is not a VAT payer has no PartyTaxScheme: the DIČ stays empty.
            dic = text(najdi(party, u"PartyTaxScheme"_s), u"CompanyID"_s);
        }
        if (jmenuje_se(e, u"TaxTotal"_s)) {
            // Subtotals are taken by their full name only.
            for (QDomElement s = e.firstChildElement(); !s.isNull(); s = s.nextSiblingElement()) {
                if (s.nodeName() != u"TaxSubTotal")
                    continue;
                Sazba z;
                z.sDani = text(s, u"DifferenceTaxInclusiveAmount"_s);
                z.zaklad = text(s, u"DifferenceTaxableAmount"_s);
                z.dan = text(s, u"DifferenceTaxAmount"_s);
                z.procento = text(povinny(s, u"TaxCategory"_s), u"Percent"_s);
                sazby.append(z);
            }
            dph = povinny(e, u"TaxAmount"_s).text().trimmed();
        }
        if (jmenuje_se(e, u"LegalMonetaryTotal"_s)) {
            bezDph = povinny(e, u"TaxExclusiveAmount"_s).text().trimmed();
            sDph = povinny(e, u"TaxInclusiveAmount"_s).text().trimmed();
        }
        if (jmenuje_se(e, u"PaymentMeans"_s)) {
            // Several payments may be listed (cash first, then bank transfers): the variable symbol
            // and the due date each come from the first payment that carries them. A payment
            // without "Details" carries neither; when no payment has them, that is an error.
            povinny(e, u"Payment"_s);
            QString prvniVs, prvniSplatnost;
            bool details = false;
            for (QDomElement pl = e.firstChildElement(); !pl.isNull(); pl = pl.nextSiblingElement()) {
                if (!jmenuje_se(pl, u"Payment"_s))
                    continue;
                const QDomElement d = najdi(pl, u"Details"_s);
                if (d.isNull())
                    continue;
                details = true;
                if (prvniVs.isEmpty())
                    prvniVs = text(d, u"VariableSymbol"_s);
                if (prvniSplatnost.isEmpty())
                    prvniSplatnost = text(d, u"PaymentDueDate"_s);
            }
            if (!details)
                throw Chyba(u"V souboru ISDOC chybí prvek Details."_s);
            vs = prvniVs;
            splatnost = prvniSplatnost;
        }
    }

    const auto bez_pomlcek = [](QString d) { return d.remove(u'-'); };
    for (int i = 0; i < DataQr::pocet; ++i) {
        const QString& k = data[i].klic;
        QString& h = data[i].hodnota;
        if (k == u"X-VS" || k == u"VS")
            h = vs;
        else if (k == u"ID")
            h = cislo;
        else if (k == u"INI")
            h = ico;
        else if (k == u"VII")
            h = dic;
        else if (k == u"DD")
            h = bez_pomlcek(vystaveno);
        else if (k == u"DUZP")
            h = bez_pomlcek(plneni);
        else if (k == u"DT")
            h = bez_pomlcek(splatnost);
        else if (k == u"AM")
            h = sDph;
    }

    const auto zapis = [&data](const QString& klic, const QString& hodnota) {
        data[data.najdi(klic)].hodnota = hodnota;
    };
    // The rate lines into the buckets of their rate's value ("21" and "21.00" alike; 12 % is the
    // reduced rate since 2024, 0 % the exempt base), a later line of a bucket over an earlier one.
    for (const Sazba& z : sazby) {
        const auto k = klice_sazby(z.procento);
        if (!k)
            continue;
        zapis(k->first, z.zaklad);
        if (!k->second.isEmpty())
            zapis(k->second, z.dan);
    }

    form.setText(Pole::Varsymbol, vs);
    form.setText(Pole::Evcislo, cislo);
    form.setText(Pole::Ico, ico);
    form.setText(Pole::Dic, dic);
    form.setText(Pole::Firma, nazev);
    if (!mena.isEmpty())
        form.setText(Pole::Mena, mena);
    form.setText(Pole::Vystaveno, text_data(vystaveno));
    form.setText(Pole::Plneni, text_data(plneni));
    form.setText(Pole::Splatnost, text_data(splatnost));
    form.setText(Pole::Zaklad, bezDph);
    form.setText(Pole::Dph, dph);
    form.setText(Pole::Celkem, sDph);
}

} // namespace vorna
