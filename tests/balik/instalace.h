#pragma once
// An installation made by the build's install rules in a temporary folder (prefix <folder>/usr),
// with a home folder of its own for the installed programs' runs.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vorna::test {

struct Vysledek {
    int kod = -1;
    QByteArray vystup; // standard output
    QString chyby;     // standard error
};

class Instalace {
  public:
    Instalace(); // installs; throws std::runtime_error when the install fails
    // A path below the installation's prefix ("bin/vornafpdf-import").
    QString cesta(const QString& relativni) const;
    // Every file and folder below the prefix, relative to it: what runs of the installed programs
    // must leave unchanged (the installation is read-only to them).
    QStringList obsahPrefixu() const;
    // A path in the test's own folder (home folder, documents, program folders).
    QString mimo(const QString& relativni) const;
    QString domov() const { return mimo(QStringLiteral("domov")); }
    // The environment of the installed programs: the home folder above, no program folder named,
    // no display, the system's configuration folder inside the test's folder.
    QProcessEnvironment prostredi() const;
    // Runs an installed program (relative to the prefix) in `pracovni` and waits for its end.
    Vysledek spust(const QString& program, const QStringList& argumenty, const QProcessEnvironment& prostredi,
                   const QString& pracovni = {}) const;

  private:
    QTemporaryDir m_dir;
};

// The reference settings of the sources (packaging/vornafpdf.ini).
QByteArray referencni_nastaveni();

} // namespace vorna::test
