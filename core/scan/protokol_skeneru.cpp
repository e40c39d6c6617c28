/*
 * Turns scanner settings, results and page descriptions into length-prefixed frames and back.
 * ramec builds a frame, vyjmi cuts one off the front of a receive buffer, and each pair of stream
 * operators keeps the same field order. A page's pixels are not in its frame: hlavicka_stranky
 * describes them and obraz_z_popisu allocates an image of that shape.
 */
#include "core/scan/protokol_skeneru.h"

#include <QtEndian>
#include <cstring>

namespace vorna {

QString ZarizeniSkeneru::popis() const {
    QStringList casti;
    for (const QString& c : {vyrobce, model, typ})
        if (!c.trimmed().isEmpty())
            casti << c.trimmed();
    return casti.join(u' ') + QStringLiteral(" (") + nazev + u')';
}

QDataStream& operator<<(QDataStream& s, const ZarizeniSkeneru& z) {
    return s << z.nazev << z.vyrobce << z.model << z.typ;
}
QDataStream& operator>>(QDataStream& s, ZarizeniSkeneru& z) {
    return s >> z.nazev >> z.vyrobce >> z.model >> z.typ;
}
QDataStream& operator<<(QDataStream& s, const VolbaSkeneru& v) {
    return s << v.nazev << v.dostupna << v.moznosti << qint32(v.min) << qint32(v.max) << v.hodnota;
}
QDataStream& operator>>(QDataStream& s, VolbaSkeneru& v) {
    // The limits cross as fixed 32-bit values, so both operators have to use qint32 here.
    qint32 min = 0, max = 0;
    s >> v.nazev >> v.dostupna >> v.moznosti >> min >> max >> v.hodnota;
    v.min = min;
    v.max = max;
    return s;
}
QDataStream& operator<<(QDataStream& s, const NastaveniSkeneru& n) {
    return s << n.rozliseni << n.rezim << n.zdroj;
}
QDataStream& operator>>(QDataStream& s, NastaveniSkeneru& n) {
    return s >> n.rozliseni >> n.rezim >> n.zdroj;
}

namespace skener_proces {

QByteArray ramec(Zprava druh, const std::function<void(QDataStream&)>& obsah) {
    // Holds four bytes free for the length, known only once the payload is written; Append keeps
    // the stream from overwriting them. With a 6-byte payload b ends at 10 bytes and the prefix
    // says 6.
    QByteArray b(4, '\0');
    {
        QDataStream s(&b, QIODevice::WriteOnly | QIODevice::Append);
        s.setVersion(k_verze_proudu);
        s << quint8(druh);
        if (obsah)
            obsah(s);
    }
    qToBigEndian<quint32>(quint32(b.size() - 4), b.data());
    return b;
}

std::optional<Prijata> vyjmi(QByteArray& buffer, bool& vadna) {
    if (buffer.size() < 4)
        return std::nullopt;
    const quint32 delka = qFromBigEndian<quint32>(buffer.constData());
    if (delka == 0 || delka > k_nejvetsi_zprava) {
        vadna = true;
        return std::nullopt;
    }
    if (quint64(buffer.size()) < 4 + quint64(delka))
        return std::nullopt;
    const Zprava druh = Zprava(quint8(buffer[4]));
    if (quint64(buffer.size()) == 4 + quint64(delka)) { // the whole buffer: taken over, not copied
        Prijata p{druh, std::move(buffer)};
        buffer = QByteArray();
        p.data.remove(0, 5);
        return p;
    }
    // With delka 6 the frame spans 10 bytes: prefix at 0-3, kind at 4, data at 5-9, hence delka -
    // 1. Whatever follows stays in the buffer for the next call.
    Prijata p{druh, buffer.mid(5, qsizetype(delka) - 1)};
    buffer.remove(0, 4 + qsizetype(delka));
    return p;
}

QByteArray hlavicka_stranky(const QString& chyba, bool vSouboru, const QImage& obraz) {
    return ramec(Zprava::Stranka, [&](QDataStream& s) {
        s << chyba << vSouboru << qint32(obraz.format()) << qint32(obraz.width()) << qint32(obraz.height())
          << qint64(obraz.bytesPerLine()) << obraz.colorTable();
    });
}

QImage obraz_z_popisu(QDataStream& s, bool& vadna) {
    qint32 format = 0, sirka = 0, vyska = 0;
    qint64 radek = 0;
    QList<QRgb> barvy;
    s >> format >> sirka >> vyska >> radek >> barvy;
    if (s.status() != QDataStream::Ok) {
        vadna = true;
        return {};
    }
    // Has to precede the range check, which would reject a null page for its zero size.
    if (sirka == 0 && vyska == 0)
        return {}; // no page
    if (sirka <= 0 || vyska <= 0 || format <= QImage::Format_Invalid || format >= QImage::NImageFormats) {
        vadna = true;
        return {};
    }
    QImage obraz(sirka, vyska, QImage::Format(format));
    // The line length must equal the sender's, or the raw bytes would not fit this image's layout.
    // QImage aligns lines to 32 bits, so 101 pixels of 8 bits take 104 bytes.
    if (obraz.isNull() || obraz.bytesPerLine() != radek || obraz.sizeInBytes() > k_nejvetsi_zprava) {
        vadna = true;
        return {};
    }
    if (!barvy.isEmpty())
        obraz.setColorTable(barvy);
    return obraz;
}

} // namespace skener_proces
} // namespace vorna
