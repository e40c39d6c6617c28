/*
 * Collects the ISDOC and the e-invoice that belong to a PDF, from the files beside it and then
 * from those embedded in it. Each kind has one slot in StrukturovanaData and the first source that
 * fills it wins, so a companion goes before an embedded file. A Chyba thrown while a source is
 * parsed becomes a message in upozorneni and leaves the slot free for the next source.
 */
#include "core/recognition/strukturovana.h"
#include "core/common/chyba.h"
#include "core/common/texty.h"
#include "core/recognition/efaktura.h"
#include "core/recognition/isdoc.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// A companion file's bytes, or nothing when there is none; one over the limit is refused.
std::optional<QByteArray> spolecnik(const QString& soubor, qint64 limit, StrukturovanaData& s) {
    const QFileInfo fi(soubor);
    if (!fi.exists() || !fi.isFile())
        return std::nullopt;
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly)) {
        s.upozorneni << u"Soubor %1 nelze otevřít: %2"_s.arg(QDir::toNativeSeparators(soubor), f.errorString());
        return std::nullopt;
    }
    // One byte past the limit is enough to tell an oversized file without loading all of it; a
    // file of exactly limit bytes passes.
    QByteArray b = f.read(limit + 1);
    if (b.size() > limit) {
        s.upozorneni << u"Soubor %1 je větší než %2 MB; nebyl přečten."_s.arg(
            QDir::toNativeSeparators(soubor), QString::number(limit / (1024 * 1024)));
        return std::nullopt;
    }
    return b;
}

void vezmi_isdocx(const QByteArray& zip, const QString& odkud, StrukturovanaData& s) {
    try {
        s.isdoc = isdoc_z_isdocx(zip, u"ISDOCX "_s + odkud);
        s.isdocOdkud = odkud;
    } catch (const Chyba& e) {
        s.upozorneni << e.zprava();
    }
}

void vezmi_efakturu(const QByteArray& xml, const QString& odkud, StrukturovanaData& s) {
    // XML of no known e-invoice kind is passed over without a message, and so is every one after
    // the first that was accepted.
    if (s.efaktura || druh_efaktury(xml) == DruhEFaktury::Zadna)
        return;
    try {
        s.efaktura = cti_efakturu(xml, u"E-faktura "_s + odkud);
        s.efakturaXml = xml;
        s.efakturaOdkud = odkud;
    } catch (const Chyba& e) {
        s.upozorneni << e.zprava();
    }
}

} // namespace

StrukturovanaData najdi_strukturovana(const QString& pdf, bool maIsdoc) {
    StrukturovanaData s;
    const QString isdocx = companion_path(pdf, u".isdocx"_s);
    // The companion path can be the document itself, which must not be read as its own companion.
    if (!maIsdoc && isdocx != pdf)
        if (const auto b = spolecnik(isdocx, 64 * 1024 * 1024, s))
            vezmi_isdocx(*b, QDir::toNativeSeparators(isdocx), s);
    const QString xml = companion_path(pdf, u".xml"_s);
    if (xml != pdf)
        if (const auto b = spolecnik(xml, k_nejvetsi_xml, s))
            vezmi_efakturu(*b, QDir::toNativeSeparators(xml), s);

    s.pdf = obsah_pdf(pdf);
    s.upozorneni << s.pdf.upozorneni;
    for (const VlozenySoubor& v : s.pdf.soubory) {
        const QString n = v.nazev.toLower();
        const QString odkud = u"„%1“ v PDF"_s.arg(v.nazev);
        // maIsdoc shuts out both ISDOC forms here, while XML attachments are still tried.
        if (n.endsWith(u".isdoc"_s) && !maIsdoc && s.isdoc.isEmpty()) {
            s.isdoc = v.obsah;
            s.isdocOdkud = odkud;
        } else if (n.endsWith(u".isdocx"_s) && !maIsdoc && s.isdoc.isEmpty()) {
            vezmi_isdocx(v.obsah, odkud, s);
        } else if (n.endsWith(u".xml"_s)) {
            vezmi_efakturu(v.obsah, odkud, s);
        }
    }
    return s;
}

} // namespace vorna
