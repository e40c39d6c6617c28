#pragma once
// The stand-ins of the VAT register and ARES (tests/support/registry_stub.py) for one test.
#include "core/registry/overeni.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <stdexcept>

namespace vorna::test {

using namespace Qt::StringLiterals;

// The stand-in server: HTTPS with a self-signed certificate for 127.0.0.1, or plain HTTP.
class Registry {
  public:
    explicit Registry(bool tls) {
        if (tls) {
            QProcess o;
            o.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                                   m_dir.filePath(u"klic.pem"_s), u"-out"_s, m_dir.filePath(u"ca.pem"_s),
                                   u"-days"_s, u"1"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                                   u"subjectAltName=IP:127.0.0.1"_s});
            if (!o.waitForFinished(30000) || o.exitCode() != 0)
                throw std::runtime_error("openssl could not make the test certificate");
        }
        QStringList a{QStringLiteral(VORNA_SOURCE_DIR "/tests/support/registry_stub.py"), m_dir.filePath(u"port"_s)};
        if (tls)
            a << m_dir.filePath(u"ca.pem"_s) << m_dir.filePath(u"klic.pem"_s);
        m_server.start(u"python3"_s, a);
        if (!m_server.waitForStarted(10000))
            throw std::runtime_error("python3 did not start");
        for (int i = 0; i < 200 && !QFile::exists(m_dir.filePath(u"port"_s)); ++i)
            QThread::msleep(25);
        QFile f(m_dir.filePath(u"port"_s));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("the registry stand-in did not start");
        m_port = f.readAll().trimmed().toInt();
        m_zaklad = (tls ? u"https://127.0.0.1:"_s : u"http://127.0.0.1:"_s) + QString::number(m_port);
    }
    ~Registry() {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    NastaveniRegistru nastaveni() const {
        NastaveniRegistru n;
        n.dphUrl = m_zaklad + u"/dph"_s;
        n.aresUrl = m_zaklad + u"/ares/ekonomicke-subjekty"_s;
        n.ca = QFile::exists(m_dir.filePath(u"ca.pem"_s)) ? m_dir.filePath(u"ca.pem"_s) : QString();
        n.limitMs = 1500;
        return n;
    }
    // How many requests the stand-in got for "dph:DIC" or "ares:ICO".
    int pocet(const QString& klic) const {
        QProcess c;
        QStringList a{u"-sS"_s, m_zaklad + u"/pocet"_s};
        if (!nastaveni().ca.isEmpty())
            a << u"--cacert"_s << nastaveni().ca;
        c.start(u"curl"_s, a);
        c.waitForFinished(10000);
        return QJsonDocument::fromJson(c.readAllStandardOutput()).object().value(klic).toInt();
    }
    const QString& zaklad() const { return m_zaklad; }
    QString slozka() const { return m_dir.path(); }

  private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    QString m_zaklad;
};

} // namespace vorna::test
