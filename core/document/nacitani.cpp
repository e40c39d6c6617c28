#include "core/document/nacitani.h"
#include "core/document/doklad.h"
#include "core/common/chyba.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/database/db.h"
#include "core/register/castka.h"
#include "core/recognition/isdoc.h"
#include "core/recognition/qr_hledani.h"
#include "core/recognition/strukturovana.h"
#include "core/recognition/obsah.h"
#include "core/recognition/vysledek.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <exception>
#include <memory>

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

// An ISDOC found inside the PDF or in an ISDOCX, as a file for the ISDOC reader: written into a
// temporary folder of this load. A file that the reader refuses is reported, not fatal: the
// document has other sources.
class VlozeneIsdoc {
  public:
    VlozeneIsdoc(const StrukturovanaData& obsah, Rozpoznani& r) : m_r(r) {
        if (obsah.isdoc.isEmpty())
            return;
        m_odkud = obsah.isdocOdkud;
        m_slozka = std::make_unique<QTemporaryDir>();
        if (!m_slozka->isValid()) {
            r.upozorneni << QStringLiteral("Vloženou fakturu ISDOC nelze uložit do dočasné složky; nebyla přečtena.");
            return;
        }
        QFile f(m_slozka->filePath(QStringLiteral("vlozena.isdoc")));
        if (f.open(QIODevice::WriteOnly) && f.write(obsah.isdoc) == obsah.isdoc.size() && f.flush()) {
            m_soubor = f.fileName();
            r.isdocVlozeny = obsah.isdoc;
        }
    }
    const QString& soubor() const { return m_soubor; }
    bool precteno() const { return m_precteno; }
    // Runs the reader; for an ISDOC of its own (not a companion) a refusal becomes a message.
    template <class F> void cti(F&& f) const {
        if (m_soubor.isEmpty()) {
            f();
            m_precteno = true;
            return;
        }
        try {
            f();
            m_precteno = true;
        } catch (const Chyba& e) {
            m_r.upozorneni << QStringLiteral("Faktura ISDOC %1 nebyla přečtena: %2").arg(m_odkud, e.zprava());
            m_r.isdocVlozeny.clear();
        }
    }

  private:
    std::unique_ptr<QTemporaryDir> m_slozka; // made only for an ISDOC found inside
    QString m_soubor, m_odkud;
    Rozpoznani& m_r;
    mutable bool m_precteno = false;
};

// The sources after the ISDOC file and the QR code, each applied in the order of trust: the
// e-invoice; and what the content says of itself (embedded files, messages).
void doplnit_z_obsahu(const StrukturovanaData& obsah, Rozpoznani& r, Formular& form, DataQr& data,
                      const HledaniDodavatele& dodavatel, bool skenyBezQr) {
    for (const VlozenySoubor& v : obsah.pdf.soubory)
        r.vlozene << v.nazev;
    r.upozorneni << obsah.upozorneni;
    if (obsah.efaktura) {
        pouzij_vysledek(*obsah.efaktura, form, r.zdroje, &data);
        r.efakturaXml = obsah.efakturaXml;
        r.faktura = true;
    }
    // The text layer and the scanned pages, for what the exact sources did not give: only where
    // there are no structured data.
    if (r.isdoc || obsah.efaktura)
        return;
    // The QR search has read every embedded picture; the pages are read only for what is still empty.
    CteniStran co{r.qr_nalezen, !skenyBezQr, {}};
    for (const Pole p : pole_stran())
        if (!form.text(p).trimmed().isEmpty() && r.zdroje.value(p, Zdroj::Zadny) != Zdroj::Zadny)
            co.vyplneno << p;
    const ObsahStran strany = precti_strany(obsah.pdf, co, vlastni_firma_z_nastaveni());
    const PouzitiStran p = pouzij_strany(strany, form, r.zdroje, data, dodavatel);
    r.qr_nalezen = r.qr_nalezen || p.qr;
    r.faktura = r.faktura || p.faktura;
    r.upozorneni << strany.upozorneni;
}

// The structured data found inside the PDF stay with the document as its companions, which saving
// archives with it: an ISDOC as ".isdoc", an e-invoice as ".xml". A companion that is there already
// is the one that came with the document and stays as it is.
void uloz_strukturovana(const Rozpoznani& r, const QString& pdffile) {
    const auto uloz = [&pdffile](const QByteArray& obsah, const QString& pripona) {
        const QString cil = companion_path(pdffile, pripona);
        if (obsah.isEmpty() || cil == pdffile || QFileInfo::exists(cil))
            return;
        QFile f(cil);
        if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size() || !f.flush()) {
            f.remove();
            throw Chyba(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(cil), f.errorString()));
        }
    };
    uloz(r.isdocVlozeny, QStringLiteral(".isdoc"));
    uloz(r.efakturaXml, QStringLiteral(".xml"));
}

// The fields of the form that the QR data fill, each by the keys whose values it shows: the last
// non-empty one of them in table order (ukaz_dataqr writes them in that order), or for the two
// sums every one.
struct PoleKodu {
    Pole pole;
    QStringList klice;
    bool soucet = false;
};

// After an ISDOC and a QR code both filled the QR data (`zIsdoc` before the code, `data` after it):
// a field shows the QR code's value where the key it shows was replaced by the code, the ISDOC's
// otherwise; its source says so. The supplier's name from the address book keeps its own.
void zdroje_kodu(const DataQr& zIsdoc, const DataQr& data, QMap<Pole, Zdroj>& zdroje) {
    static const QList<PoleKodu> k_pole{
        {Pole::Ico, {QStringLiteral("INI")}},
        {Pole::Evcislo, {QStringLiteral("ID")}},
        {Pole::Dic, {QStringLiteral("VII")}},
        {Pole::Varsymbol, {QStringLiteral("X-VS"), QStringLiteral("VS")}},
        {Pole::Mena, {QStringLiteral("CC")}},
        {Pole::Plneni, {QStringLiteral("DUZP")}},
        {Pole::Vystaveno, {QStringLiteral("DD")}},
        {Pole::Splatnost, {QStringLiteral("DT")}},
        {Pole::Celkem, {QStringLiteral("AM")}},
        {Pole::Zaklad, {QStringLiteral("TB0"), QStringLiteral("TB1"), QStringLiteral("TB2"), QStringLiteral("NTB")}, true},
        {Pole::Dph, {QStringLiteral("T0"), QStringLiteral("T1"), QStringLiteral("T2")}, true},
    };
    for (const PoleKodu& p : k_pole) {
        if (zdroje.value(p.pole, Zdroj::Zadny) != Zdroj::Isdoc)
            continue;
        bool zKodu = false;
        for (int i = 0; i < DataQr::pocet; ++i) {
            if (!p.klice.contains(data[i].klic) || data[i].hodnota.isEmpty())
                continue;
            const bool nahrazen = data[i].hodnota != zIsdoc[i].hodnota;
            zKodu = p.soucet ? zKodu || nahrazen : nahrazen;
        }
        if (zKodu)
            zdroje[p.pole] = Zdroj::Qr;
    }
}

// The values of the recognition written into the document, each field keeping its source until
// the recognition has decided it.
class ZapisHodnot : public Formular {
  public:
    explicit ZapisHodnot(Doklad& d) : m_d(d) {}
    QString text(Pole p) const override { return m_d.text(p); }
    void setText(Pole p, const QString& v) override { m_d.nastav(p, v, m_d.zdroj(p)); }

  private:
    Doklad& m_d;
};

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
    static const QString mena = QStringLiteral("CZK");
    return mena;
}

void ukaz_castky(Formular& form) {
    for (const Pole p : {Pole::Zaklad, Pole::Dph, Pole::Celkem}) {
        const std::optional<Castka> c = Castka::zTextu(form.text(p));
        if (c && c->proFormular() != form.text(p))
            form.setText(p, c->proFormular());
    }
}

Rozpoznani rozpoznej_doklad(const QString& pdffile, const QString& isdoc, Formular& form, DataQr& data,
                            const HledaniDodavatele& dodavatel, const QString& vyber) {
    const auto hledej = [&] {
        return vyber.isEmpty() ? Prohledat_fa(pdffile, data) : Prohledat_fa(pdffile, data, vyber);
    };
    Rozpoznani r;
    data.vyprazdni();
    // Structured data inside the PDF or beside it; an ISDOC found there is read as a companion is.
    const StrukturovanaData obsah = najdi_strukturovana(pdffile, !isdoc.isEmpty());
    const VlozeneIsdoc vlozene(obsah, r);
    if (form.text(Pole::Mena) == vychozi_mena())
        r.zdroje[Pole::Mena] = Zdroj::Zadny;
    ZaznamZdroju zapis(form, r.zdroje);
    const QString isdocSoubor = isdoc.isEmpty() ? vlozene.soubor() : isdoc;
    if (!isdocSoubor.isEmpty()) {
        zapis.setZdroj(Zdroj::Isdoc);
        vlozene.cti([&] { CtiXmlIsdoc(isdocSoubor, zapis, data); });
        r.isdoc = vlozene.precteno();
    }
    // What the ISDOC put into the QR data, to tell afterwards which values the QR code replaced.
    const DataQr zIsdoc = data;
    bool skenyBezQr = false; // the QR search left the scanned pages' pictures to the pages' reading
    std::optional<QList<int>> objekty;
    if (isdocSoubor.isEmpty() && !obsah.efaktura)
        objekty = obrazky_mimo_skeny(obsah.pdf);
    if (objekty) {
        // The scanned pages' pictures are read for a code once, on the rendered pages beside their text.
        r.qr_nalezen = vyber.isEmpty() ? Prohledat_fa(pdffile, data, *objekty) : Prohledat_fa(pdffile, data, vyber, *objekty);
        skenyBezQr = true;
    } else {
        r.qr_nalezen = hledej();
    }
    if (r.isdoc) {
        zapis.setZdroj(Zdroj::Isdoc);
        zapis.setZdrojPole(Pole::Firma, Zdroj::Adresar);
        ukaz_dataqr(data, zapis, dodavatel);
        if (r.qr_nalezen)
            zdroje_kodu(zIsdoc, data, r.zdroje);
    } else if (r.qr_nalezen) {
        // Also a document whose own ISDOC was refused: its QR code makes it a received invoice.
        zapis.setZdroj(Zdroj::Qr);
        zapis.setZdrojPole(Pole::Firma, Zdroj::Adresar);
        ukaz_dataqr(data, zapis, dodavatel);
        bez_castek_kodu(data, r.zdroje);
    }
    r.faktura = r.isdoc || r.qr_nalezen;
    doplnit_z_obsahu(obsah, r, form, data, dodavatel, skenyBezQr);
    if (r.faktura)
        ukaz_castky(form);
    return r;
}

Rozpoznani rozpoznej_doklad(const QString& pdffile, const QString& isdoc, Doklad& d,
                            const HledaniDodavatele& dodavatel, const QString& vyber) {
    // The recognition decides the source of every field as it writes; the values go into the
    // document as they come, their sources are set once it has ended.
    ZapisHodnot zapis(d);
    const Rozpoznani r = rozpoznej_doklad(pdffile, isdoc, zapis, d.dataqr(), dodavatel, vyber);
    for (auto it = r.zdroje.begin(); it != r.zdroje.end(); ++it)
        d.nastav(it.key(), d.text(it.key()), it.value());
    return r;
}

QMap<Pole, QString> vychozi_formular(const QString& rada) {
    QMap<Pole, QString> v{{Pole::Doslodne, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))},
                          {Pole::Mena, vychozi_mena()}};
    if (!rada.isEmpty())
        v.insert(Pole::Rada, rada);
    return v;
}

void zacni_nacteni(Doklad& d, const QString& pdffile, const QString& emessid) {
    // Before anything in the document changes or any file is written.
    over_pdf(pdffile);
    d.otevri(pdffile, emessid);
    d.setStav(QStringLiteral("Zpracovávám: ") + QFileInfo(pdffile).fileName());
}

FormularMapa formular_dokladu(const Doklad& d) {
    FormularMapa f;
    for (const Pole p : k_vsechnaPole)
        f.setText(p, d.text(p));
    return f;
}

NacteniPdf precti_pdf(const QString& pdffile, const FormularMapa& formular, const HledaniDodavatele& dodavatel,
                      const std::function<bool()>& zruseno, const QString& vyber) {
    NacteniPdf n;
    n.pdf = pdffile;
    n.form = formular;
    const QString isdoc = companion_path(pdffile, QStringLiteral(".isdoc"));
    n.rozpoznani = rozpoznej_doklad(pdffile, QFileInfo::exists(isdoc) ? isdoc : QString(), n.form, n.data,
                                    dodavatel, vyber);
    // A cancelled load leaves no file of its own beside the document.
    if (zruseno && zruseno()) {
        n.zruseno = true;
        return n;
    }
    uloz_strukturovana(n.rozpoznani, pdffile);
    uloz_qdata(n.data, companion_path(pdffile, QStringLiteral(".txq")));
    const QString eml = companion_path(pdffile, QStringLiteral(".eml"));
    if (QFileInfo::exists(eml))
        n.textEmailu = split_lines(clean_mail_text(read_text_file(eml)));
    // The ISDOC file of the document: the one beside it, or the one found inside and kept beside it.
    n.isdoc = QFileInfo::exists(isdoc) ? isdoc : QString();
    return n;
}

VysledekCteni precti_pdf_na_pozadi(const QString& pdffile, const FormularMapa& formular,
                                   const HledaniDodavatele& dodavatel, const std::function<bool()>& zruseno) {
    VysledekCteni v;
    try {
        v.nacteni = precti_pdf(pdffile, formular, dodavatel, zruseno);
    } catch (const Chyba& e) {
        v.chyba = e.zprava();
    } catch (const std::exception& e) {
        v.chyba = QString::fromLocal8Bit(e.what());
    } catch (...) {
        v.chyba = QStringLiteral("Neočekávaná chyba programu.");
    }
    return v;
}

HledaniDodavatele hledani_vlastnim_spojenim(const DbNastaveni& nastaveni, const QString& trace) {
    if (nastaveni.host.trimmed().isEmpty())
        return {};
    auto db = std::make_shared<std::unique_ptr<DbSpojeni>>();
    return [db, nastaveni, trace](const QString& ico) {
        if (!*db) {
            *db = std::make_unique<DbSpojeni>();
            (*db)->nastavTrace(trace);
            (*db)->nastav(nastaveni);
        }
        return dodavatel_z_hla(**db, ico);
    };
}

void pouzij_nacteni(Doklad& d, const NacteniPdf& n, const QString& edatm, const QString& emessid) {
    // As the recognition writes into the document: a changed value keeps its field's source until
    // the recognition's sources are set.
    for (const Pole p : k_vsechnaPole)
        if (n.form.text(p) != d.text(p))
            d.nastav(p, n.form.text(p), d.zdroj(p));
    for (auto it = n.rozpoznani.zdroje.begin(); it != n.rozpoznani.zdroje.end(); ++it)
        d.nastav(it.key(), d.text(it.key()), it.value());
    d.dataqr() = n.data;
    if (n.rozpoznani.faktura)
        d.setTyp(TypDokladu::Faktura);
    d.nacti(n.pdf, emessid, n.textEmailu, n.isdoc);

    if (!edatm.isEmpty())
        d.nastav(Pole::Doslodne, datum_prijeti(edatm).toString(QStringLiteral("dd.MM.yyyy")), Zdroj::Zadny);

    d.setNeulozen(true);
}

QStringList NacistPDF(Doklad& d, const QString& pdffile, const QString& edatm, const QString& emessid,
               const HledaniDodavatele& dodavatel, const QString& vyber) {
    zacni_nacteni(d, pdffile, emessid);

    // The recognition writes into the document step by step (the form shows each value as it
    // comes); precti_pdf and pouzij_nacteni do the same work off the window's thread.
    const QString isdoc = companion_path(pdffile, QStringLiteral(".isdoc"));
    const Rozpoznani r =
        rozpoznej_doklad(pdffile, QFileInfo::exists(isdoc) ? isdoc : QString(), d, dodavatel, vyber);
    if (r.faktura)
        d.setTyp(TypDokladu::Faktura);
    uloz_strukturovana(r, pdffile);

    uloz_qdata(d.dataqr(), companion_path(pdffile, QStringLiteral(".txq")));

    QStringList text;
    const QString eml = companion_path(pdffile, QStringLiteral(".eml"));
    if (QFileInfo::exists(eml))
        text = split_lines(clean_mail_text(read_text_file(eml)));
    // The ISDOC file of the document: the one beside it, or the one found inside and kept beside it.
    d.nacti(pdffile, emessid, text, QFileInfo::exists(isdoc) ? isdoc : QString());

    if (!edatm.isEmpty())
        d.nastav(Pole::Doslodne, datum_prijeti(edatm).toString(QStringLiteral("dd.MM.yyyy")), Zdroj::Zadny);

    d.setNeulozen(true);
    return r.upozorneni;
}

void nacti_nahradu_pdf(Doklad& d, const QString& pdffile) {
    over_pdf(pdffile);
    d.nahradPdf(pdffile);
    d.setStav(QStringLiteral("Náhrada PDF záznamu %1: %2").arg(d.zaznam(), QFileInfo(pdffile).fileName()));
}

bool pouzij_sken(Doklad& d, const ObsahStran& o, const HledaniDodavatele& dodavatel) {
    // The recognition works on a copy; only what may replace the document's value goes back.
    FormularMapa form;
    QMap<Pole, Zdroj> zdroje;
    for (const Pole p : k_vsechnaPole) {
        form.setText(p, d.text(p));
        if (!d.text(p).trimmed().isEmpty())
            zdroje[p] = d.zdroj(p);
    }
    DataQr data = d.dataqr();
    const PouzitiStran u = pouzij_strany(o, form, zdroje, data, dodavatel);
    bool zapsano = false;
    for (const Pole p : k_vsechnaPole) {
        const Zdroj novy = zdroje.value(p, Zdroj::Zadny);
        if (form.text(p) == d.text(p) || novy == Zdroj::Zadny)
            continue;
        const Zdroj stary = d.text(p).trimmed().isEmpty() ? Zdroj::Zadny : d.zdroj(p);
        if (!smi_nahradit_zdroj(stary, novy))
            continue;
        d.nastav(p, form.text(p), novy);
        zapsano = true;
    }
    if (u.qr)
        d.dataqr() = data;
    if (u.faktura && d.typ() == TypDokladu::Nezvolen)
        d.setTyp(TypDokladu::Faktura);
    return zapsano;
}

} // namespace vorna
