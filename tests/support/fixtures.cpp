/*
 * Gives the tests real things to work on: a temporary program folder, files, PDFs, QR pictures,
 * child processes and a free port. ProgramovaSlozka changes state of the whole process, the
 * program folder and the working folder, and puts the previous program folder back at its end, so
 * such objects must be nested and not overlap otherwise. The picture helpers go through spust and
 * the PDF writer through zapis. Both throw on failure, so a broken set-up does not pass for a test
 * result.
 */
#include "tests/support/fixtures.h"
#include "core/common/soubory.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorna::test {

// The previous folder is read in the initializer list, before the body sets the new one.
ProgramovaSlozka::ProgramovaSlozka() : m_predchozi(program_folder()) {
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    set_program_folder(m_dir.path());
    QDir::setCurrent(m_dir.path());
}

// The body runs before the members are destroyed, so the process has left the temporary folder
// when m_dir removes it.
ProgramovaSlozka::~ProgramovaSlozka() {
    set_program_folder(m_predchozi);
    QDir::setCurrent(m_predchozi);
}

QString ProgramovaSlozka::slozka() const { return program_folder(); }
// Plain joining: the folder already ends in "/", so the relative path starts without one.
QString ProgramovaSlozka::cesta(const QString& relativni) const { return slozka() + relativni; }

bool proces_ukoncen(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = f.readAll();
    // The state letter stands two characters after the last parenthesis: in "12 (a) b) Z 1" that
    // is "Z". Without any parenthesis, as in an empty read, the process counts as ended.
    const qsizetype z = s.lastIndexOf(')'); // the name may hold blanks and parentheses
    return z < 0 || s.mid(z + 2, 1) == "Z";
}

QByteArray spust(const QString& program, const QStringList& args, const QByteArray& vstup) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error(QString(QStringLiteral("cannot start ") + program).toStdString());
    if (!vstup.isEmpty())
        p.write(vstup);
    // Sends end of file; a program that reads its input to the end would otherwise wait.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(
            QString(program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError())).toStdString());
    return p.readAllStandardOutput();
}

void qr_png(const QByteArray& bytes, const QString& path, int modul) {
    // -8: the input is taken as 8-bit data, so UTF-8 text reaches the symbol unchanged.
    spust(QStringLiteral("qrencode"),
          {QStringLiteral("-8"), QStringLiteral("-s"), QString::number(modul), QStringLiteral("-o"), path}, bytes);
}

void pdf_z_obrazku(const QStringList& obrazky, const QString& path) {
    QStringList a = obrazky;
    a << QStringLiteral("-o") << path;
    spust(QStringLiteral("img2pdf"), a);
}

void zapis(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error(QString(QStringLiteral("cannot write ") + path).toStdString());
}

int volny_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays 0 from the initializer, which lets the system choose the port; getsockname
    // then reads the choice back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l) != 0) {
        if (s >= 0)
            ::close(s);
        throw std::runtime_error("no free port");
    }
    ::close(s);
    return ntohs(a.sin_port);
}

void zapis_pdf_objekty(const QString& path, const QList<QByteArray>& objekty) {
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> posuny;
    for (int i = 0; i < objekty.size(); ++i) {
        // The table needs the byte offset of each object. The header takes 9 + 6 bytes, so object
        // 1 is at 15 and its entry reads "0000000015 00000 n ", 20 bytes with the line end.
        posuny << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objekty[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // One more than the objects, because entry 0 is the head of the free list.
    pdf += "xref\n0 " + QByteArray::number(objekty.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posuny)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objekty.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    zapis(path, pdf);
}

} // namespace vorna::test
