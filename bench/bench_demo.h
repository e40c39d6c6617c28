#pragma once
// The benchmarks' demo database (core/register/schema.sql and demo.sql loaded by the mariadb
// client) and a program folder of its own whose vorna.ini names it.
#include "core/common/soubory.h"
#include "core/database/db.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <stdexcept>

namespace vorna::bench {

using namespace Qt::StringLiterals;

inline QByteArray obsah(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(cesta + u" is not readable"_s).toStdString());
    return f.readAll();
}

// Runs SQL text with the mariadb client; the password goes through the environment, not the
// command line.
inline void klient(const DbNastaveni& n, const QByteArray& vstup) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!n.password.isEmpty())
        env.insert(u"MYSQL_PWD"_s, n.password);
    p.setProcessEnvironment(env);
    p.start(u"mariadb"_s,
            {u"--no-defaults"_s, u"--protocol=tcp"_s, u"-h"_s + n.host, u"-P"_s + QString::number(n.port),
             u"-u"_s + n.user, u"--default-character-set=utf8mb4"_s});
    if (!p.waitForStarted(10000))
        throw std::runtime_error("the mariadb client did not start");
    p.write(vstup);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("mariadb client failed: " + p.readAllStandardError().toStdString());
}

// The demo database `n.database` made afresh from core/register/schema.sql and demo.sql.
inline void priprav_demo(const DbNastaveni& n) {
    const QByteArray db = n.database.toLatin1();
    klient(n, "DROP DATABASE IF EXISTS " + db + "; CREATE DATABASE " + db + " DEFAULT CHARACTER SET cp1250; USE " +
                  db + ";\n" + obsah(QStringLiteral(VORNA_SOURCE_DIR "/core/register/schema.sql")) + "\n" +
                  obsah(QStringLiteral(VORNA_SOURCE_DIR "/core/register/demo.sql")));
}

// A program folder of its own holding "vorna.ini" for the demo database.
class Slozka {
  public:
    explicit Slozka(const DbNastaveni& n) : m_predchozi(program_folder()) {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        set_program_folder(m_dir.path());
        QDir::setCurrent(m_dir.path());
        QFile f(program_folder() + u"vorna.ini"_s);
        const QByteArray ini =
            u"[LogOn]\r\nIP=%1\r\nUser=%2\r\nPassword=%3\r\nSQLport=%4\r\nDatabase=%5\r\n"_s
                .arg(n.host, n.user, n.password, QString::number(n.port), n.database)
                .toLatin1();
        if (!f.open(QIODevice::WriteOnly) || f.write(ini) != ini.size())
            throw std::runtime_error("cannot write vorna.ini");
    }
    ~Slozka() {
        set_program_folder(m_predchozi);
        QDir::setCurrent(m_predchozi);
    }

  private:
    QTemporaryDir m_dir;
    QString m_predchozi;
};

} // namespace vorna::bench
