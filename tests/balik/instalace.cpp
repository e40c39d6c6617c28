/*
 * Runs the build's install step into a temporary folder and starts the installed programs from
 * there. The constructor fills the folder, and the other methods build their paths from that one
 * root. A test takes the environment from prostredi(), may change it, and passes it to spust(),
 * which hands back exit code and output.
 */
#include "tests/balik/instalace.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <stdexcept>

namespace vorna::test {

Instalace::Instalace() {
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    QProcess p;
    // With error output merged in, readAll() below puts cmake's own complaint into the exception
    // text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(VORNA_BUILD_DIR),
                                      QStringLiteral("--prefix"), m_dir.filePath(QStringLiteral("usr"))});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("cmake --install failed: " + p.readAll().toStdString());
    QDir().mkpath(domov());
    QDir().mkpath(mimo(QStringLiteral("etc/xdg")));
}

QString Instalace::cesta(const QString& relativni) const { return m_dir.filePath(QStringLiteral("usr/") + relativni); }
QStringList Instalace::obsahPrefixu() const {
    const QDir prefix(cesta({}));
    QStringList vse;
    // Hidden and System also list dot files and broken links, so a stray one left by a run shows
    // up.
    QDirIterator it(prefix.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        vse << prefix.relativeFilePath(it.next());
    // The iterator promises no order; sorting lets two listings be compared with ==.
    vse.sort();
    return vse;
}

QString Instalace::mimo(const QString& relativni) const { return m_dir.filePath(relativni); }

QProcessEnvironment Instalace::prostredi() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Values from the session running the tests would otherwise decide the program folder or the
    // display; a test inserts its own afterwards.
    for (const char* jmeno : {"VORNA_SLOZKA", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY",
                              "QT_QPA_PLATFORM"})
        e.remove(QString::fromLatin1(jmeno));
    e.insert(QStringLiteral("HOME"), domov());
    e.insert(QStringLiteral("XDG_CONFIG_DIRS"), mimo(QStringLiteral("etc/xdg")));
    return e;
}

Vysledek Instalace::spust(const QString& program, const QStringList& argumenty, const QProcessEnvironment& prostredi,
                          const QString& pracovni) const {
    QProcess p;
    p.setProcessEnvironment(prostredi);
    p.setWorkingDirectory(pracovni.isEmpty() ? m_dir.path() : pracovni);
    p.start(cesta(program), argumenty);
    Vysledek v;
    // On a failed start or a timeout the test is marked failed but goes on, with kod still -1.
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not run";
        p.kill();
        p.waitForFinished();
        return v;
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << program.toStdString();
    v.kod = p.exitCode();
    v.vystup = p.readAllStandardOutput();
    v.chyby = QString::fromUtf8(p.readAllStandardError());
    return v;
}

QByteArray referencni_nastaveni() {
    QFile f(QStringLiteral(VORNA_SOURCE_DIR "/packaging/vornafpdf.ini"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("packaging/vornafpdf.ini not readable");
    return f.readAll();
}

} // namespace vorna::test
