/*
 * Reads the pages of a PDF in one step and applies the result in another. precti_strany gathers
 * the text layer, OCR text and QR codes into an ObsahStran without touching the form, which lets
 * precti_strany_na_pozadi run it on a worker thread; pouzij_strany then writes to the form, using
 * `zdroje` to track where each value came from.
 */
#include "core/recognition/obsah.h"
#include "core/common/chyba.h"
#include "core/recognition/ocr.h"
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

namespace vorna {

ObsahStran precti_strany(const ObsahPdf& pdf, bool qrNalezen, const VlastniFirma& vlastni) {
    ObsahStran o;
    try {
        // When the PDF could not be examined, its page flags say nothing, so the text layer is
        // tried anyway.
        if (!pdf.precten || pdf.textNaStrance.contains(true))
            o.text = najdi_pole_v_textu(text_pdf(pdf.cesta), vlastni, Zdroj::Text);
        QList<int> skeny, kresby;
        // Scans and drawn pages share one limit, counted in page order; the lists hold page
        // numbers from 1.
        for (int i = 0; i < pdf.stran && skeny.size() + kresby.size() < k_nejvicStranOcr; ++i) {
            if (pdf.sken.value(i))
                skeny << i + 1;
            else if (pdf.kresbaKodu.value(i) && !qrNalezen)
                kresby << i + 1;
        }
        if (skeny.isEmpty() && kresby.isEmpty())
            return o;
        // A folder of this run alone: two workstations, or two loads, never share rendered pages.
        const QTemporaryDir slozka;
        if (!slozka.isValid())
            throw Chyba(QStringLiteral("Dočasnou složku pro vykreslené strany nelze vytvořit: ") + slozka.errorString());
        QList<RadekTextu> precteno;
        for (int strana : skeny + kresby) {
            const QString png = vykresli_stranu(pdf.cesta, strana, slozka.path());
            if (!qrNalezen && o.kody.isEmpty())
                o.kody = qr_na_obrazku(png);
            if (skeny.contains(strana))
                precteno << ocr_obrazku(png, strana);
        }
        if (!precteno.isEmpty())
            o.ocr = najdi_pole_v_textu(precteno, vlastni, Zdroj::Ocr);
    } catch (const Chyba& e) {
        // Results already stored in `o` survive, such as the text layer when OCR fails. Lines in
        // `precteno` are lost, as `o.ocr` is set only after the last page.
        o.upozorneni << e.zprava();
    }
    return o;
}

QFuture<ObsahStran> precti_strany_na_pozadi(const QString& pdf, bool qrNalezen, const VlastniFirma& vlastni) {
    // The lambda captures copies, because the caller's arguments may be gone when it runs.
    return QtConcurrent::run([pdf, qrNalezen, vlastni] { return precti_strany(obsah_pdf(pdf), qrNalezen, vlastni); });
}

// One non-empty key is enough to keep both fields credited to the code.
void bez_castek_kodu(const DataQr& data, QMap<Pole, Zdroj>& zdroje) {
    for (const char* k : {"TB0", "T0", "TB1", "T1", "TB2", "T2", "NTB"})
        if (!data[data.najdi(QString::fromLatin1(k))].hodnota.isEmpty())
            return;
    zdroje[Pole::Zaklad] = Zdroj::Zadny;
    zdroje[Pole::Dph] = Zdroj::Zadny;
}

PouzitiStran pouzij_strany(const ObsahStran& o, Formular& form, QMap<Pole, Zdroj>& zdroje, DataQr& data,
                           const HledaniDodavatele& dodavatel) {
    PouzitiStran p;
    // The first code that nacti_qrkod accepts is used; the rest are ignored.
    for (const QStringList& kod : o.kody)
        if (nacti_qrkod(data, kod)) {
            p.qr = p.faktura = true;
            ZaznamZdroju zapis(form, zdroje);
            zapis.setZdroj(Zdroj::Qr);
            zapis.setZdrojPole(Pole::Firma, Zdroj::Adresar);
            ukaz_dataqr(data, zapis, dodavatel);
            // Must follow ukaz_dataqr, which writes the fields whose source is reset here, and
            // precede the text and OCR results.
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
