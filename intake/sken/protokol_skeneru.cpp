/*
 * Turns scanner descriptions, options, settings and images into bytes and back, and splits a byte
 * stream into messages. ramec builds a message from a four-byte big-endian length, a type byte and
 * the content; vyjmi takes the first complete one off a buffer. Nothing in the stream names its
 * fields, so each pair of operators must keep the same order and types.
 */
#include "intake/sken/protokol_skeneru.h"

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
    // The bounds travel as qint32, so they are read into variables of exactly that type first.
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
    QByteArray b(4, '\0');
    {
        // Append makes the stream start after the four reserved bytes; without it the type byte
        // would overwrite them.
        QDataStream s(&b, QIODevice::WriteOnly | QIODevice::Append);
        s.setVersion(k_verze_proudu);
        s << quint8(druh);
        if (obsah)
            obsah(s);
    }
    // The length counts the type byte but not itself: 10 bytes of content give 11, in a message of
    // 15 bytes.
    qToBigEndian<quint32>(quint32(b.size() - 4), b.data());
    return b;
}

// An empty result with vadna untouched means more bytes are needed. vadna set to true means the
// length is out of range, so the start of the next message cannot be found.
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
    // For a length of 11 the content is the 10 bytes from offset 5, and 15 bytes leave the buffer;
    // the rest belongs to the next message.
    Prijata p{Zprava(quint8(buffer[4])), buffer.mid(5, qsizetype(delka) - 1)};
    buffer.remove(0, 4 + qsizetype(delka));
    return p;
}

void zapis_obraz(QDataStream& s, const QImage& obraz) {
    s << qint32(obraz.format()) << qint32(obraz.width()) << qint32(obraz.height())
      << qint64(obraz.bytesPerLine()) << obraz.colorTable();
    if (!obraz.isNull())
        s.writeRawData(reinterpret_cast<const char*>(obraz.constBits()), int(obraz.sizeInBytes()));
}

// Returns a null image when a header field or the amount of data does not fit. A null image was
// written without pixels and comes back null because its width is 0.
QImage cti_obraz(QDataStream& s) {
    qint32 format = 0, sirka = 0, vyska = 0;
    qint64 radek = 0;
    QList<QRgb> barvy;
    s >> format >> sirka >> vyska >> radek >> barvy;
    if (s.status() != QDataStream::Ok || sirka <= 0 || vyska <= 0 || format <= QImage::Format_Invalid ||
        format >= QImage::NImageFormats)
        return {};
    QImage obraz(sirka, vyska, QImage::Format(format));
    // Pixels are copied as one block including line padding, so both sides must have the same line
    // length.
    if (obraz.isNull() || obraz.bytesPerLine() != radek)
        return {};
    if (!barvy.isEmpty())
        obraz.setColorTable(barvy);
    if (s.readRawData(reinterpret_cast<char*>(obraz.bits()), int(obraz.sizeInBytes())) != obraz.sizeInBytes())
        return {};
    return obraz;
}

} // namespace skener_proces
} // namespace vorna
