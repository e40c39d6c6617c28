/*
 * Converts between QString and Windows-1250 bytes, and reads and writes whole text files on top of
 * that. Both directions share one table built on first use; characters below 0x80 bypass it.
 * Reading honours a byte-order mark, but writing here is in the code page without a mark, so a
 * UTF-8 file read and saved through these functions changes its encoding.
 */
#include "core/common/kodovani.h"
#include "core/common/chyba.h"
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <array>
#include <iconv.h>

namespace vorna {

namespace {

// The upper half of Windows-1250, built once from the system's converter.
// Bytes the code page leaves undefined map to the C1 control of the same value,
// so bytes read and written back stay the same.
struct Tabulka {
    std::array<char16_t, 128> znak{};
    QHash<char16_t, char> bajt;

    Tabulka() {
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1250");
        for (int b = 0x80; b <= 0xFF; ++b) {
            // The byte's own value is the fallback: it stays when the converter cannot be opened
            // or rejects the byte, so each of the 128 slots is filled.
            char16_t u = char16_t(b);
            if (cd != iconv_t(-1)) {
                char in = char(b);
                char out[4] = {};
                char* pin = &in;
                char* pout = out;
                size_t nin = 1, nout = sizeof out;
                // Exactly two output bytes mean one UTF-16 unit, low byte first: 0x8A gives 60 01,
                // which joins to U+0160.
                if (iconv(cd, &pin, &nin, &pout, &nout) != size_t(-1) && nout == 2)
                    u = char16_t(uchar(out[0]) | (uchar(out[1]) << 8));
                // Resets the converter so that a rejected byte leaves no state behind for the next
                // one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
            znak[b - 0x80] = u;
            bajt.insert(u, char(b));
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }
};

const Tabulka& tabulka() {
    static const Tabulka t;
    return t;
}

} // namespace

QByteArray to_cp1250(const QString& text) {
    const Tabulka& t = tabulka();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page, one "?"
        const auto it = t.bajt.constFind(c);
        out.append(it == t.bajt.cend() ? '?' : it.value());
    }
    return out;
}

QString from_cp1250(const QByteArray& bytes) {
    const Tabulka& t = tabulka();
    QString out;
    out.reserve(bytes.size());
    // char may be signed; without the cast to uchar, bytes from 0x80 up would be negative, pass as
    // ASCII and never reach the table.
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        out.append(b < 0x80 ? QChar(char16_t(b)) : QChar(t.znak[b - 0x80]));
    }
    return out;
}

QString read_text_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Nelze otevřít soubor ") + path + QStringLiteral(": ") + f.errorString());
    const QByteArray data = f.readAll();
    // readAll reports no failure in its result, so a read broken off midway shows only in the
    // file's error state.
    if (f.error() != QFileDevice::NoError)
        throw Chyba(QStringLiteral("Nelze číst soubor ") + path + QStringLiteral(": ") + f.errorString());
    if (const auto enc = QStringConverter::encodingForData(data)) {
        QStringDecoder dec(*enc, QStringDecoder::Flag::ConvertInitialBom);
        QString s = dec.decode(data);
        // ConvertInitialBom passes the mark on as U+FEFF, which would otherwise stick to the first
        // line.
        if (s.startsWith(QChar(0xFEFF)))
            s.remove(0, 1);
        return s;
    }
    return from_cp1250(data);
}

// A line end closes a line rather than opening a new one: "a\r\n\nb\n" gives "a", "" and "b", and
// empty text gives no lines.
QStringList split_lines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

void write_text_raw(const QString& path, const QString& text) {
    QSaveFile f(path);
    f.setDirectWriteFallback(true);
    const QByteArray data = to_cp1250(text);
    // QSaveFile replaces the target only at commit, so a failed open or short write stops before
    // that; only the direct write fallback works on the file itself.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw Chyba(QStringLiteral("Nelze zapsat soubor ") + path + QStringLiteral(": ") + f.errorString());
}

void write_text_file(const QString& path, const QStringList& lines) {
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    write_text_raw(path, text);
}

} // namespace vorna
