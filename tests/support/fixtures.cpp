#include "tests/support/fixtures.h"
#include "common/soubory.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace vorna::test {

ProgramovaSlozka::ProgramovaSlozka() : m_predchozi(program_folder()) {
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    set_program_folder(m_dir.path());
    QDir::setCurrent(m_dir.path());
}

ProgramovaSlozka::~ProgramovaSlozka() {
    set_program_folder(m_predchozi);
    QDir::setCurrent(m_predchozi);
}

QString ProgramovaSlozka::slozka() const { return program_folder(); }
QString ProgramovaSlozka::cesta(const QString& relativni) const { return slozka() + relativni; }

bool proces_ukoncen(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = f.readAll();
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

} // namespace vorna::test
