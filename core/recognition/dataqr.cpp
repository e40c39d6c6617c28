#include "core/recognition/dataqr.h"
#include <QFileInfo>
#include "core/common/chyba.h"
#include "core/database/db.h"
#include "core/common/kodovani.h"
#include "core/common/texty.h"
#include "core/recognition/vysledek.h"
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Keys and descriptions in table order. Several keys occur twice: the first block is the
// payment code, the second the invoice data nested in it.
struct KlicPopis {
    const char16_t* klic;
    const char16_t* popis;
};

constexpr KlicPopis tabulka[DataQr::pocet] = {
    {u"ACC", u"Účet"},
    {u"AM", u"Celkem"},
    {u"CC", u"Měna"},
    {u"RF", u"Ident platby"},
    {u"RN", u"Příjemce"},
    {u"DT", u"Splatnost"},
    {u"PT", u"Typ platby = IP hned"},
    {u"MSG", u"Zpráva pro příjemce"},
    {u"NT", u"Notifikace P/E sms/email"},
    {u"NTA", u"Telefon"},
    {u"X-PER", u"Dny opak.neúsp.platby"},
    {u"X-VS", u"Var.symbol"},
    {u"X-SS", u"Spec.symbol"},
    {u"X-KS", u"Kons.symbol"},
    {u"X-ID", u"ID platby"},
    {u"X-URL", u"URL pro vl.potřebu"},
    {u"ID", u"Označení dokladu"},
    {u"DD", u"Datum vyst.dokladu"},
    {u"TP", u"Plněn 0/1/2 běž./PDP/smíš."},
    {u"TD", u"Ident.typu dokladu 0-9"},
    {u"SA", u"Je zúčt.zálohy = 1"},
    {u"ON", u"Číslo objednávky"},
    {u"VS", u"Var.symbol"},
    {u"VII", u"DIČ výstavce"},
    {u"INI", u"IČO výstavce"},
    {u"VIR", u"DIČ příjemce"},
    {u"INR", u"IČO příjemce"},
    {u"DUZP", u"Datum usk.zd.plnění"},
    {u"DPPD", u"Datum povinn.přizn.daň"},
    {u"DT", u"Datum splatnosti"},
    {u"TB0", u"Základ zákl.sazba"},
    {u"T0", u"Daň zákl.sazba"},
    {u"TB1", u"Základ prv.sníž.sazba"},
    {u"T1", u"Daň prv.sníž.sazba"},
    {u"TB2", u"Základ druhá sníž.sazba"},
    {u"T2", u"Daň druhá sníž.sazba"},
    {u"NTB", u"Bez daně"},
    {u"FX", u"Směnný kurz"},
    {u"FXA", u"Celk.v cizí měně"},
    {u"ACC", u"Účet výstavce"},
    {u"X-SW", u"Zdroj.software"},
    {u"X-URL", u"URL další údaje fa"},
};

// "yyyymmdd" -> "dd.mm.yyyy", cut by position.
QString text_data(const QString& v) {
    return right_n(v, 2) + u'.' + v.mid(4, 2) + u'.' + left_n(v, 4);
}

// An amount as the exact decimal number its text reads: sign, digits without leading zeros,
// and the power of ten of the last digit ("-12,50" -> -, "1250", -2).
struct Desetinne {
    bool zaporne = false;
    std::string cislice; // empty for zero
    long long rad = 0;
};

// Reads an amount with a decimal comma ("397,11", "1e-3", "-0,5"); throws ChybaPrevodu when it is
// no number.
Desetinne cislo(const QString& text) {
    static const QRegularExpression vzor(u"^([+-]?)(\\d*)(?:,(\\d*))?(?:[eE]([+-]?\\d{1,9}))?$"_s);
    const QRegularExpressionMatch m = vzor.match(text.trimmed());
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        throw ChybaPrevodu(u"\"%1\" není platné číslo."_s.arg(text));
    Desetinne d;
    d.zaporne = m.captured(1) == u"-";
    const QString cislice = m.captured(2) + m.captured(3);
    d.cislice = cislice.toStdString();
    d.rad = (m.capturedLength(4) ? m.captured(4).toLongLong() : 0) - m.capturedLength(3);
    const auto prvni = d.cislice.find_first_not_of('0');
    d.cislice.erase(0, prvni == std::string::npos ? d.cislice.size() : prvni);
    if (d.cislice.empty())
        d.zaporne = false;
    return d;
}

// Digit strings without leading zeros: comparison, sum and difference (a >= b).
int porovnej(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}
std::string secti(const std::string& a, const std::string& b) {
    std::string v;
    int prenos = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()) || prenos; ++i) {
        const int c = prenos + (i < a.size() ? a[a.size() - 1 - i] - '0' : 0) +
                      (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        v.push_back(char('0' + c % 10));
        prenos = c / 10;
    }
    std::reverse(v.begin(), v.end());
    return v;
}
std::string odecti(const std::string& a, const std::string& b) {
    std::string v;
    int vypujcka = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int c = (a[a.size() - 1 - i] - '0') - vypujcka - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        vypujcka = c < 0;
        v.push_back(char('0' + (c + 10) % 10));
    }
    while (v.size() > 1 && v.back() == '0')
        v.pop_back();
    std::reverse(v.begin(), v.end());
    return v == "0" ? std::string() : v;
}

// Most digits a sum may have (from its first significant digit to its last digit, the zeros
// before the decimal comma included), and most decimal places, to be shown.
constexpr long long k_platnych = 15;
// Amounts whose last digits lie further apart than this are not summed exactly.
constexpr long long k_rozpeti = 400;

// A sum of amounts in exact decimal arithmetic, so no binary rounding noise and no rounding
// to whole numbers ever shows. A sum that needs more than 15 digits or decimal places, or whose
// addends lie too far apart to be summed exactly, has no text: its field is left empty.
class Soucet {
  public:
    void pricti(const QString& text) {
        const Desetinne d = cislo(text);
        if (!d.cislice.empty())
            m_scitance.push_back(d);
    }

    // The sum as a plain decimal number with a decimal comma ("0" when nothing was added);
    // nullopt when it cannot be shown exactly.
    std::optional<QString> text() const {
        if (m_scitance.empty())
            return u"0"_s;
        long long nejnizsi = m_scitance.front().rad;
        long long nejvyssi = nejnizsi;
        for (const Desetinne& d : m_scitance) {
            nejnizsi = std::min(nejnizsi, d.rad);
            nejvyssi = std::max(nejvyssi, d.rad + (long long)d.cislice.size());
        }
        if (nejvyssi - nejnizsi > k_rozpeti)
            return std::nullopt;
        bool zaporne = false;
        std::string soucet; // in units of 10^nejnizsi
        for (const Desetinne& d : m_scitance) {
            const std::string c = d.cislice + std::string(size_t(d.rad - nejnizsi), '0');
            if (zaporne == d.zaporne || soucet.empty()) {
                soucet = secti(soucet, c);
                zaporne = d.zaporne;
            } else if (porovnej(soucet, c) >= 0) {
                soucet = odecti(soucet, c);
            } else {
                soucet = odecti(c, soucet);
                zaporne = d.zaporne;
            }
            if (soucet.empty())
                zaporne = false;
        }
        if (soucet.empty())
            return u"0"_s;
        long long rad = nejnizsi;
        while (soucet.back() == '0') {
            soucet.pop_back();
            ++rad;
        }
        const long long cislic = (long long)soucet.size() + std::max(0LL, rad);
        if (cislic > k_platnych || -rad > k_platnych)
            return std::nullopt;
        std::string t;
        if (rad >= 0) {
            t = soucet + std::string(size_t(rad), '0');
        } else {
            const long long mist = -rad;
            if ((long long)soucet.size() <= mist)
                soucet.insert(0, size_t(mist - (long long)soucet.size() + 1), '0');
            t = soucet.substr(0, soucet.size() - size_t(mist)) + ',' +
                soucet.substr(soucet.size() - size_t(mist));
        }
        return QString::fromLatin1(zaporne ? "-" + t : t);
    }

  private:
    std::vector<Desetinne> m_scitance;
};

} // namespace

DataQr::DataQr() {
    for (int i = 0; i < pocet; ++i) {
        m_polozky[i].klic = QString::fromUtf16(tabulka[i].klic);
        m_polozky[i].popis = QString::fromUtf16(tabulka[i].popis);
    }
}

void DataQr::vyprazdni() {
    for (auto& p : m_polozky)
        p.hodnota.clear();
}

int DataQr::najdi(const QString& klic) const {
    for (int i = 0; i < pocet; ++i)
        if (m_polozky[i].klic == klic)
            return i;
    return -1;
}

bool nacti_qrkod(DataQr& data, const QStringList& retez) {
    QString text = retez.join(u'\n');
    if (!text.contains(u"SPD*1.0*"_s, Qt::CaseSensitive))
        return false;
    // A nested invoice block joins its own fields by "%2A": they become fields of the payment code.
    text = replace_all(text, u"%2A"_s, u"*"_s);
    const QString radek = split_lines(text).value(0);

    QStringList pole = radek.split(u'*');
    if (radek.endsWith(u'*'))
        pole.removeLast();

    bool nalezeno = false;
    for (const QString& p : pole) {
        for (int i = 0; i < DataQr::pocet; ++i) {
            if (p.contains(data[i].klic + u':', Qt::CaseSensitive)) {
                data[i].hodnota = p.mid(p.indexOf(u':') + 1);
                nalezeno = true;
                break;
            }
        }
    }
    return nalezeno;
}

std::optional<QString> dodavatel_z_hla(DbSpojeni& db, const QString& ico) {
    const DbVysledek v = db.dotaz(u"select dodavatel from vorna_hla where ico = ? order by id limit 1"_s,
                                  {DbHodnota::text(ico)});
    if (v.prazdny())
        return std::nullopt;
    return v[0].text(u"dodavatel"_s);
}

void ukaz_dataqr(const DataQr& data, Formular& form, const HledaniDodavatele& dodavatel) {
    Soucet zaklad;
    Soucet dan;
    for (int i = 0; i < DataQr::pocet; ++i) {
        const QString& k = data[i].klic;
        const QString& v = data[i].hodnota;
        if (v.isEmpty())
            continue;
        if (k == u"INI") {
            form.setText(Pole::Ico, v);
            if (dodavatel) {
                if (const auto nazev = dodavatel(form.text(Pole::Ico)))
                    form.setText(Pole::Firma, *nazev);
            }
        } else if (k == u"ID") {
            form.setText(Pole::Evcislo, v);
        } else if (k == u"VII") {
            form.setText(Pole::Dic, v);
        } else if (k == u"X-VS" || k == u"VS") {
            form.setText(Pole::Varsymbol, v);
        } else if (k == u"CC") {
            const QString mena = mena_dokladu(v);
            form.setText(Pole::Mena, mena.isEmpty() ? v : mena);
        } else if (k == u"DUZP") {
            form.setText(Pole::Plneni, text_data(v));
        } else if (k == u"DD") {
            form.setText(Pole::Vystaveno, text_data(v));
        } else if (k == u"DT") {
            form.setText(Pole::Splatnost, text_data(v));
        } else if (k == u"AM") {
            form.setText(Pole::Celkem, QString(v).replace(u'.', u','));
        } else if (k == u"TB0" || k == u"TB1" || k == u"TB2" || k == u"NTB") {
            zaklad.pricti(QString(v).replace(u'.', u','));
        } else if (k == u"T0" || k == u"T1" || k == u"T2") {
            dan.pricti(QString(v).replace(u'.', u','));
        }
    }
    form.setText(Pole::Zaklad, zaklad.text().value_or(QString()));
    form.setText(Pole::Dph, dan.text().value_or(QString()));
}

QStringList text_qdata(const DataQr& data) {
    QStringList radky;
    radky.reserve(DataQr::pocet);
    for (int i = 0; i < DataQr::pocet; ++i) {
        // One line per entry: a value that holds a line break keeps it as a blank.
        QString hodnota = data[i].hodnota;
        hodnota.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        radky << QString(data[i].klic + u':').leftJustified(8, u' ') + hodnota.leftJustified(70, u' ') +
                     data[i].popis;
    }
    return radky;
}

void uloz_qdata(const DataQr& data, const QString& dosouboru) {
    write_text_file(dosouboru, text_qdata(data));
}

QString kod_z_telefonu(DbSpojeni& db, const QString& aktualni_pdf, const QString& messId) {
    // `_nmess` is shared by every workstation: only the row of the document in the window is this
    // workstation's (its batch put it there). A document from a folder or the scanner has none.
    if (messId.isEmpty() || aktualni_pdf.isEmpty())
        return {};
    const DbVysledek v = db.dotaz(u"select android from _nmess where mess_id = ? and nazev_pdf = ? "
                                  u"order by id desc limit 1"_s,
                                  {DbHodnota::text(messId), DbHodnota::text(QFileInfo(aktualni_pdf).fileName())});
    return v.prazdny() ? QString() : v[0].text(u"android"_s);
}

} // namespace vorna
