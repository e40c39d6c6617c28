#pragma once
// Fixtures made at test time: a temporary program folder, QR images, PDFs.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vorna::test {

// A temporary folder that is the program folder while the object lives.
class ProgramovaSlozka {
public:
    ProgramovaSlozka();
    ~ProgramovaSlozka();
    QString cesta(const QString& relativni = {}) const; // path below the folder
    QString slozka() const;                             // ends with "/"

private:
    QTemporaryDir m_dir;
    QString m_predchozi;
};

// Runs a program and returns its standard output; throws when it fails.
QByteArray spust(const QString& program, const QStringList& args, const QByteArray& vstup = {});
// A PNG holding the QR code of `bytes` (UTF-8 text kept byte for byte), made by qrencode.
void qr_png(const QByteArray& bytes, const QString& path, int modul = 4);
// A PDF made of the given images, one page each (img2pdf).
void pdf_z_obrazku(const QStringList& obrazky, const QString& path);
// Whether the process has ended: it is gone, or a zombie not reaped yet.
bool proces_ukoncen(qint64 pid);
// A loopback port nobody listens on: bound once by the system's choice and released.
int volny_port();
// Writes bytes to a file (throws on failure).
void zapis(const QString& path, const QByteArray& bytes);
// Writes a PDF of `objekty` (numbered from 1, object 1 the catalog) with a correct
// cross-reference table.
void zapis_pdf_objekty(const QString& path, const QList<QByteArray>& objekty);

} // namespace vorna::test
