#pragma once
// The built import run as a program from a program folder of its own.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vorna::test {

struct Beh {
    int kod = -1;
    QList<QJsonObject> radky; // standard output, one JSON object a line
    QString chyby;            // standard error
    QByteArray vystup;        // standard output as written
};

// A program folder with the import and the stamping program in it.
class Slozka {
  public:
    Slozka();
    QString cesta(const QString& r = {}) const { return m_dir.filePath(r); }
    // vorna.ini with the test database.
    void nastaveni() const;
    // Starts the import in `pracovni`; the caller finishes it with dokonci().
    QProcess* spust(const QStringList& argumenty, const QString& pracovni,
                    const QProcessEnvironment& prostredi = QProcessEnvironment::systemEnvironment()) const;

  private:
    QTemporaryDir m_dir;
};

// Waits for the import and reads what it wrote; the process is deleted.
Beh dokonci(QProcess* p);

} // namespace vorna::test
