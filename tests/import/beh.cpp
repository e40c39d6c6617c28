/*
 * Gives each run its own temporary program folder and turns the exit code and output of the import
 * into a Beh. Slozka::spust() returns without waiting and dokonci() collects the result, so a test
 * can start two imports before waiting for either.
 */
#include "tests/import/beh.h"
#include "tests/support/testdb.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace vorna::test {

Slozka::Slozka() {
    // Throws because the fatal gtest assertions cannot be used in a constructor.
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    for (const char* program : {VORNA_IMPORT, VORNA_BIN_DIR "/razitko", VORNA_BIN_DIR "/vornafpdf-pdf.so"}) {
        const QString z = QString::fromUtf8(program);
        const QString cil = m_dir.filePath(QFileInfo(z).fileName());
        if (!QFile::copy(z, cil))
            throw std::runtime_error("program not copied");
        QFile::setPermissions(cil, QFile::permissions(z));
    }
}

void Slozka::nastaveni() const { zapis_nastaveni_testdb(cesta(QStringLiteral("vorna.ini"))); }

QProcess* Slozka::spust(const QStringList& argumenty, const QString& pracovni, const QProcessEnvironment& prostredi) const {
    auto* p = new QProcess;
    p->setWorkingDirectory(pracovni);
    p->setProcessEnvironment(prostredi);
    p->start(cesta(QStringLiteral("vornafpdf-import")), argumenty);
    return p;
}

Beh dokonci(QProcess* p) {
    std::unique_ptr<QProcess> hlidany(p);
    Beh b;
    // Allows 10 s to start and 300 s to finish; on failure the caller gets kod -1 and no rows.
    if (!p->waitForStarted(10000) || !p->waitForFinished(300000)) {
        ADD_FAILURE() << "the import did not run";
        p->kill();
        p->waitForFinished();
        return b;
    }
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    b.kod = p->exitCode();
    b.chyby = QString::fromUtf8(p->readAllStandardError());
    b.vystup = p->readAllStandardOutput();
    // Output "x\ny\n" splits into "x", "y" and an empty piece, which is skipped.
    for (const QByteArray& r : b.vystup.split('\n')) {
        if (r.isEmpty())
            continue;
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(r, &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << r.toStdString();
        // An unparsable line still adds an empty object, so radky keeps one entry per non-empty
        // line.
        b.radky << d.object();
    }
    return b;
}

} // namespace vorna::test
