#pragma once
// Documents for the intake tests, made at test time.
#include <QByteArray>
#include <QString>
#include <ostream>

// Readable values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vorna::test {

// A payment code: account, amount 480.50, CZK, variable symbol 222, due date 20.03.2024.
QByteArray platebni_kod();
// An ISDOC invoice: number FV2024001 (for the VS 111, else "FV" + VS), IČ 12345678, DIČ CZ12345678, supplier "Dodavatel ISDOC s.r.o.",
// issued 2024-03-01, taxable supply 2024-02-29, due 2024-03-15, VS `vs`, 21 % base 1000.00 tax 210.00,
// total 1210.00.
QByteArray isdoc_text(const QString& vs = QStringLiteral("111"));
// A PDF whose only picture is the QR code of `kod` (qrencode, img2pdf); the PNG is made beside it.
void pdf_s_qr(const QString& path, const QByteArray& kod = platebni_kod());
// A PDF whose only picture holds no code.
void pdf_bez_qr(const QString& path);
// The whole content of a file (empty when unreadable).
QByteArray obsah(const QString& path);

} // namespace vorna::test
