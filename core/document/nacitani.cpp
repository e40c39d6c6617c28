#include "core/document/nacitani.h"
#include "core/document/doklad.h"
#include "core/common/chyba.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/register/castka.h"
#include "core/recognition/isdoc.h"
#include "core/recognition/qr_hledani.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorna {

namespace {

// Deletes every span from an `otviraci` character through the first `zaviraci` after it,
// repeatedly from the left. An `otviraci` with no `zaviraci` after it is plain text ("Novák & syn",
// "Cena < 1000 Kč"): it and everything after it are kept.
QString smaz_useky(const QString& text, QChar otviraci, QChar zaviraci) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype od = text.indexOf(otviraci, i);
        if (od < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, od - i);
        const qsizetype po = text.indexOf(zaviraci, od + 1);
        if (po < 0) {
            out += QStringView(text).mid(od);
            break;
        }
        i = po + 1;
    }
    return out;
}

} // namespace

QString clean_mail_text(const QString& text) {
    // 1. One quoting mark at the start of each line (not at the start of the whole text).
    QString s = replace_all(text, QStringLiteral("\n>"), QStringLiteral("\n"));
    // 2. Escaped angle brackets.
    s = replace_all(s, QStringLiteral("&lt;"), QString());
    s = replace_all(s, QStringLiteral("&gt;"), QString());
    // 3. An HTML body: what stands before "<html", then the body without "</html>".
    //    Without "<body" the text from "<html" on stays, so nothing appears twice.
    const qsizetype html = s.indexOf(QStringLiteral("<html"));
    if (html >= 0) {
        const qsizetype body = s.indexOf(QStringLiteral("<body"));
        const QString pred = s.left(html);
        const QString zbytek = body >= 0 ? s.mid(body) : s.mid(html);
        s = pred + replace_all(zbytek, QStringLiteral("</html>"), QString());
    }
    // 4. Tags, 5. character entities.
    s = smaz_useky(s, u'<', u'>');
    s = smaz_useky(s, u'&', u';');
    // 6. "#" shows as "|"; the escaped line breaks become carriage returns.
    s = replace_all(s, QStringLiteral("#"), QStringLiteral("|"));
    s = replace_all(s, QStringLiteral("|$D|$A"), QStringLiteral("\r"));
    s = replace_all(s, QStringLiteral("|$00AD"), QStringLiteral("\r"));
    return s;
}

void over_pdf(const QString& pdffile) {
    const QString nazev = QDir::toNativeSeparators(pdffile);
    // The state of what the path (or the link) leads to; nothing is opened yet, so a named
    // pipe cannot block and a device cannot be read without end.
    const QFileInfo fi(pdffile);
    if (!fi.exists())
        throw Chyba(QStringLiteral("Soubor %1 neexistuje.").arg(nazev));
    if (!fi.isFile())
        throw Chyba(QStringLiteral("%1 není obyčejný soubor (je to složka, pojmenovaná roura nebo zařízení); "
                                   "načíst lze jen soubor PDF.")
                        .arg(nazev));
    QFile f(pdffile);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(nazev, f.errorString()));
    // As PDF readers do: the header may follow up to 1024 bytes of other data.
    if (!f.read(1024).contains("%PDF-"))
        throw Chyba(QStringLiteral("Soubor %1 není dokument PDF; nebyl načten.").arg(nazev));
}

QDate datum_prijeti(const QString& edatm) {
    const QDate d = QDate::fromString(edatm.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        throw ChybaPrevodu(QStringLiteral("\u201E") + edatm + QStringLiteral("\u201C není platné datum."));
    return d;
}

const QString& vychozi_mena() {
    static const QString mena = QStringLiteral("Kč");
    return mena;
}

void ukaz_castky(Formular& form) {
    for (const Pole p : {Pole::Zaklad, Pole::Dph, Pole::Celkem}) {
        const std::optional<Castka> c = Castka::zTextu(form.text(p));
        if (c && c->proFormular() != form.text(p))
            form.setText(p, c->proFormular());
    }
}

namespace {

// The recognition steps, each writing the form through its own view: the ISDOC file, the QR
// table, the amounts shown with two decimals.
Rozpoznani rozpoznej(const QString& pdffile, const QString& isdoc, Formular& zIsdoc, Formular& zQr,
                     Formular& castky, DataQr& data, const HledaniDodavatele& dodavatel, const QString& vyber) {
    const auto hledej = [&] {
        return vyber.isEmpty() ? Prohledat_fa(pdffile, data) : Prohledat_fa(pdffile, data, vyber);
    };
    Rozpoznani r;
    data.vyprazdni();
    if (!isdoc.isEmpty()) {
        CtiXmlIsdoc(isdoc, zIsdoc, data);
        r.isdoc = true;
        r.qr_nalezen = hledej();
        ukaz_dataqr(data, zQr, dodavatel);
        r.faktura = true;
    } else {
        r.qr_nalezen = hledej();
        if (r.qr_nalezen) {
            ukaz_dataqr(data, zQr, dodavatel);
            r.faktura = true;
        }
    }
    if (r.faktura)
        ukaz_castky(castky);
    return r;
}

// The recognition's writes into the document: a value with the source of its step (none: the
// source the field has), a value the document holds already with the source it came with, a value
// that an earlier step wrote with that step's source (the QR table carries the ISDOC file's
// values too), and the supplier's name that the address book gave with Zdroj::Adresar.
class ZapisRozpoznani : public Formular {
  public:
    ZapisRozpoznani(Doklad& d, std::optional<Zdroj> z, const ZapisRozpoznani* predchozi = nullptr)
        : m_d(d), m_z(z), m_predchozi(predchozi) {}
    QString text(Pole p) const override { return m_d.text(p); }
    void setText(Pole p, const QString& v) override {
        Zdroj z = m_z.value_or(m_d.zdroj(p));
        if (p == Pole::Firma && m_adresar && *m_adresar == v)
            z = Zdroj::Adresar;
        else if (v == m_d.text(p) && m_d.zdroj(p) != Zdroj::Zadny)
            z = m_d.zdroj(p);
        else if (m_predchozi && m_predchozi->m_zapsano.contains(p) && m_predchozi->m_zapsano.value(p) == v)
            z = *m_predchozi->m_z;
        m_zapsano.insert(p, v);
        m_d.nastav(p, v, z);
    }
    // The name the address book gave last.
    std::optional<QString> m_adresar;

  private:
    Doklad& m_d;
    std::optional<Zdroj> m_z;
    const ZapisRozpoznani* m_predchozi;
    QMap<Pole, QString> m_zapsano; // the last value this step wrote into each field
};

} // namespace

Rozpoznani rozpoznej_doklad(const QString& pdffile, const QString& isdoc, Formular& form, DataQr& data,
                            const HledaniDodavatele& dodavatel, const QString& vyber) {
    return rozpoznej(pdffile, isdoc, form, form, form, data, dodavatel, vyber);
}

Rozpoznani rozpoznej_doklad(const QString& pdffile, const QString& isdoc, Doklad& d,
                            const HledaniDodavatele& dodavatel, const QString& vyber) {
    ZapisRozpoznani zIsdoc(d, Zdroj::Isdoc);
    ZapisRozpoznani zQr(d, Zdroj::Qr, &zIsdoc);
    ZapisRozpoznani castky(d, std::nullopt);
    HledaniDodavatele adresar;
    if (dodavatel)
        adresar = [&](const QString& ico) {
            zQr.m_adresar = dodavatel(ico);
            return zQr.m_adresar;
        };
    return rozpoznej(pdffile, isdoc, zIsdoc, zQr, castky, d.dataqr(), adresar, vyber);
}

QMap<Pole, QString> vychozi_formular(const QString& rada) {
    QMap<Pole, QString> v{{Pole::Doslodne, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))},
                          {Pole::Mena, vychozi_mena()}};
    if (!rada.isEmpty())
        v.insert(Pole::Rada, rada);
    return v;
}

void NacistPDF(Doklad& d, const QString& pdffile, const QString& edatm, const QString& emessid,
               const HledaniDodavatele& dodavatel, const QString& vyber) {
    // Before anything in the document changes or any file is written.
    over_pdf(pdffile);
    d.otevri(pdffile, emessid);
    d.setStav(QStringLiteral("Zpracovávám: ") + QFileInfo(pdffile).fileName());

    const QString isdoc = companion_path(pdffile, QStringLiteral(".isdoc"));
    const QString nalezeny = QFileInfo::exists(isdoc) ? isdoc : QString();
    const Rozpoznani r = rozpoznej_doklad(pdffile, nalezeny, d, dodavatel, vyber);
    if (r.faktura)
        d.setTyp(TypDokladu::Faktura);

    uloz_qdata(d.dataqr(), companion_path(pdffile, QStringLiteral(".txq")));

    QStringList text;
    const QString eml = companion_path(pdffile, QStringLiteral(".eml"));
    if (QFileInfo::exists(eml))
        text = split_lines(clean_mail_text(read_text_file(eml)));
    d.nacti(pdffile, emessid, text, nalezeny);

    if (!edatm.isEmpty())
        d.nastav(Pole::Doslodne, datum_prijeti(edatm).toString(QStringLiteral("dd.MM.yyyy")), Zdroj::Zadny);

    d.setNeulozen(true);
}

void nacti_nahradu_pdf(Doklad& d, const QString& pdffile) {
    over_pdf(pdffile);
    d.nahradPdf(pdffile);
    d.setStav(QStringLiteral("Náhrada PDF záznamu %1: %2").arg(d.zaznam(), QFileInfo(pdffile).fileName()));
}

} // namespace vorna
