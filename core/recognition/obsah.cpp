/*
 * Turns the pages of a PDF into invoice fields in two phases. The reading phase picks pages from
 * the facts in ObsahPdf, runs text and OCR reading and gathers fields, codes and messages in an
 * ObsahStran without touching the form, so it can run on a worker thread. The applying phase then
 * writes that result into the form, with the map of sources deciding between competing values.
 * Page numbers are counted from 1, while the lists in ObsahPdf are indexed from 0.
 */
#include "core/recognition/obsah.h"
#include "core/common/chyba.h"
#include "core/recognition/ocr.h"
#include <QSet>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <future>
#include <vector>

namespace vorna {

// precti_strany skips its work once every field listed here is filled, so a field left out of the
// list would not keep the pages from being skipped.
const QList<Pole>& pole_stran() {
    static const QList<Pole> p{Pole::Ico,       Pole::Dic,    Pole::Firma,     Pole::Varsymbol,
                               Pole::Evcislo,   Pole::Vystaveno, Pole::Plneni, Pole::Splatnost,
                               Pole::Zaklad,    Pole::Dph,    Pole::Celkem,    Pole::Mena};
    return p;
}

QList<int> ctene_skeny(const ObsahPdf& pdf) {
    QList<int> v;
    for (int i = 0; i < pdf.stran && v.size() < k_nejvicStranOcr; ++i)
        if (pdf.sken.value(i))
            v << i + 1;
    return v;
}

// An empty list means that no picture is left to read, while no value means that no selection
// could be made.
std::optional<QList<int>> obrazky_mimo_skeny(const ObsahPdf& pdf) {
    const QList<int> skeny = ctene_skeny(pdf);
    if (skeny.isEmpty() || pdf.obrazkyStrany.size() != pdf.stran)
        return std::nullopt;
    // A picture shared with a page outside the read scans stays in the result. With object 5 on
    // scan 1 and objects 5 and 7 on text page 2, both 5 and 7 are kept.
    QSet<int> vynechat, jinde;
    for (int i = 0; i < pdf.stran; ++i)
        for (const int o : pdf.obrazkyStrany[i])
            (skeny.contains(i + 1) ? vynechat : jinde) << o;
    QList<int> v;
    for (const int o : pdf.obrazky)
        if (!vynechat.contains(o) || jinde.contains(o))
            v << o;
    // A command line of the extractor that stays short on every platform; otherwise all are read.
    if (v.size() > 2000)
        return std::nullopt;
    return v;
}

ObsahStran precti_strany(const ObsahPdf& pdf, const CteniStran& co, const VlastniFirma& vlastni) {
    ObsahStran o;
    bool nicNechybi = true;
    for (const Pole p : pole_stran())
        nicNechybi = nicNechybi && co.vyplneno.contains(p);
    if (nicNechybi)
        return o;
    try {
        if (!pdf.precten || pdf.textNaStrance.contains(true))
            o.text = najdi_pole_v_textu(text_pdf(pdf.cesta), vlastni, Zdroj::Text);
        // The scans first, then pages whose code may be drawn.
        const QList<int> skeny = ctene_skeny(pdf);
        // Drawn pages get just the places the scans left under the limit.
        QList<int> kresby;
        for (int i = 0; i < pdf.stran && skeny.size() + kresby.size() < k_nejvicStranOcr; ++i)
            if (!pdf.sken.value(i) && pdf.kresbaKodu.value(i) && !co.qrNalezen)
                kresby << i + 1;
        if (skeny.isEmpty() && kresby.isEmpty())
            return o;
        // A folder of this run alone: two workstations, or two loads, never share rendered pages.
        const QTemporaryDir slozka;
        if (!slozka.isValid())
            throw Chyba(QStringLiteral("Dočasnou složku pro vykreslené strany nelze vytvořit: ") + slozka.errorString());
        // The pages at once, each in its own tool runs.
        QList<int> strany = skeny + kresby;
        // Results are collected in this order, so the text lines follow the pages and the lowest
        // page with a code wins.
        std::sort(strany.begin(), strany.end());
        // Declared after slozka, so on any exit these futures are destroyed first. Their
        // destructors wait for the running tasks, and the folder is not removed under them.
        std::vector<std::future<PrectenySken>> cteni;
        for (int strana : strany) {
            const bool jeSken = skeny.contains(strana);
            // A scan's picture was read for a code by the QR search already; a code drawn as
            // vector graphics exists only on the rendered page.
            const bool kody = !co.qrNalezen && (!jeSken || !co.obrazkyPrecteny);
            // An unknown page size falls back to A4 in points.
            const QSizeF velikost = pdf.velikost.value(strana - 1, QSizeF(595, 842));
            const QString cesta = pdf.cesta, kam = slozka.path();
            cteni.push_back(std::async(std::launch::async, [=] {
                return precti_sken(cesta, strana, velikost, kam, kody, jeSken);
            }));
        }
        QList<RadekTextu> precteno;
        QStringList chyby;
        for (auto& f : cteni) {
            // Caught for each page, so one failing page costs a message and the others keep their
            // results.
            try {
                PrectenySken s = f.get();
                if (o.kody.isEmpty())
                    o.kody = s.kody;
                precteno << s.radky;
                o.upozorneni << s.upozorneni;
            } catch (const Chyba& e) {
                chyby << e.zprava();
            }
        }
        o.upozorneni << chyby;
        if (!precteno.isEmpty()) {
            o.ocr = najdi_pole_v_textu(precteno, vlastni, Zdroj::Ocr);
            // A number of one to three characters read by OCR is more often a speck or a piece of
            // a misread line than an invoice's number: left empty.
            for (const Pole p : {Pole::Varsymbol, Pole::Evcislo})
                if (o.ocr->pole.contains(p) && o.ocr->pole.value(p).text.size() < 4) {
                    o.ocr->pole.remove(p);
                    // Without its variable symbol the OCR result no longer counts as an invoice;
                    // the text layer's own flag is unaffected.
                    if (p == Pole::Varsymbol)
                        o.ocr->faktura = false;
                }
        }
    } catch (const Chyba& e) {
        o.upozorneni << e.zprava();
    }
    return o;
}

ObsahStran precti_strany(const ObsahPdf& pdf, bool qrNalezen, const VlastniFirma& vlastni) {
    return precti_strany(pdf, CteniStran{qrNalezen, false, {}}, vlastni);
}

QFuture<ObsahStran> precti_strany_na_pozadi(const QString& pdf, bool qrNalezen, const VlastniFirma& vlastni) {
    // Captured by value, because the caller's arguments may be gone when the worker runs.
    return QtConcurrent::run([pdf, qrNalezen, vlastni] { return precti_strany(obsah_pdf(pdf), qrNalezen, vlastni); });
}

void bez_castek_kodu(const DataQr& data, QMap<Pole, Zdroj>& zdroje) {
    // One filled amount is enough to keep the sources as they are.
    for (const char* k : {"TB0", "T0", "TB1", "T1", "TB2", "T2", "NTB"})
        if (!data[data.najdi(QString::fromLatin1(k))].hodnota.isEmpty())
            return;
    zdroje[Pole::Zaklad] = Zdroj::Zadny;
    zdroje[Pole::Dph] = Zdroj::Zadny;
}

PouzitiStran pouzij_strany(const ObsahStran& o, Formular& form, QMap<Pole, Zdroj>& zdroje, DataQr& data,
                           const HledaniDodavatele& dodavatel) {
    PouzitiStran p;
    // The first code that nacti_qrkod accepts ends the search.
    for (const QStringList& kod : o.kody)
        if (nacti_qrkod(data, kod)) {
            p.qr = p.faktura = true;
            ZaznamZdroju zapis(form, zdroje);
            zapis.setZdroj(Zdroj::Qr);
            zapis.setZdrojPole(Pole::Firma, Zdroj::Adresar);
            ukaz_dataqr(data, zapis, dodavatel);
            // Must follow ukaz_dataqr, which shows the zeros whose source is cleared here.
            bez_castek_kodu(data, zdroje);
            break;
        }
    for (const std::optional<Nalez>* n : {&o.text, &o.ocr})
        if (*n) {
            pouzij_vysledek(**n, form, zdroje);
            p.faktura = p.faktura || (*n)->faktura;
        }
    return p;
}

} // namespace vorna
