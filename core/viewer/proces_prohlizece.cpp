#include "core/viewer/proces_prohlizece.h"
#include "core/common/chyba.h"
#include "core/common/soubory.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <vector>

namespace vorna {

namespace {

constexpr int k_cekaniNaOkno = 2000;

// Trims blanks and control characters at both ends.
QString orizni(const QString& s) {
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s.at(a).unicode() <= 0x20)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}

// One line of the record: the viewer and the program that started it, each as id and identity.
struct Zaznam {
    qint64 pid = 0;
    QString identita;
    qint64 vlastnik = 0;
    QString identitaVlastnika;
};

std::vector<Zaznam> precti(const QString& soubor) {
    std::vector<Zaznam> z;
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        return z;
    for (const QByteArray& radek : f.readAll().split('\n')) {
        const QList<QByteArray> pole = radek.split('\t');
        if (pole.size() != 4)
            continue;
        Zaznam r{pole[0].toLongLong(), QString::fromUtf8(pole[1]), pole[2].toLongLong(), QString::fromUtf8(pole[3])};
        if (r.pid > 0 && r.vlastnik > 0 && !r.identita.isEmpty())
            z.push_back(r);
    }
    return z;
}

void zapis(const QString& soubor, const std::vector<Zaznam>& z) {
    QSaveFile f(soubor);
    if (!f.open(QIODevice::WriteOnly))
        return; // without the record a later start ends nothing: no harm done here
    for (const Zaznam& r : z)
        f.write(QByteArray::number(r.pid) + '\t' + r.identita.toUtf8() + '\t' + QByteArray::number(r.vlastnik) +
                '\t' + r.identitaVlastnika.toUtf8() + '\n');
    f.commit();
}

bool stejny_proces(qint64 pid, const QString& identita) {
    return !identita.isEmpty() && platforma().identitaProcesu(pid) == identita;
}

// Holds the lock of the record while it is read and written (other instances of the program
// use the same file).
class ZamekZaznamu {
  public:
    explicit ZamekZaznamu(const QString& soubor) : m_zamek(soubor + QStringLiteral(".lock")) {
        m_zamek.setStaleLockTime(10000);
        m_ok = m_zamek.tryLock(2000);
    }
    bool ok() const { return m_ok; }

  private:
    QLockFile m_zamek;
    bool m_ok = false;
};

} // namespace

QString soubor_spustenych_prohlizecu(const QString& programovaSlozka) {
    QString slozka = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (slozka.isEmpty())
        slozka = QDir::tempPath();
    const QString cesta = QDir::cleanPath(QDir(programovaSlozka).absolutePath());
    const QByteArray otisk = QCryptographicHash::hash(QFile::encodeName(cesta), QCryptographicHash::Sha256).toHex();
    return slozka + QStringLiteral("/vornafpdf-prohlizece-") + QString::fromLatin1(otisk.left(16));
}

SpusteneProhlizece::SpusteneProhlizece() : m_soubor(soubor_spustenych_prohlizecu(program_folder())) {}

SpusteneProhlizece::SpusteneProhlizece(QString soubor) : m_soubor(std::move(soubor)) {}

void SpusteneProhlizece::pridej(qint64 pid, qint64 vlastnik) {
    if (pid <= 0)
        return;
    if (vlastnik <= 0)
        vlastnik = QCoreApplication::applicationPid();
    const QString identita = platforma().identitaProcesu(pid);
    const QString identitaVlastnika = platforma().identitaProcesu(vlastnik);
    ZamekZaznamu zamek(m_soubor);
    if (!zamek.ok())
        return;
    std::vector<Zaznam> zustava;
    for (const Zaznam& r : precti(m_soubor))
        if (r.pid != pid && stejny_proces(r.pid, r.identita))
            zustava.push_back(r);
    if (!identita.isEmpty())
        zustava.push_back({pid, identita, vlastnik, identitaVlastnika});
    zapis(m_soubor, zustava);
}

int SpusteneProhlizece::ukonciOpustene() {
    ZamekZaznamu zamek(m_soubor);
    if (!zamek.ok())
        return 0;
    int ukonceno = 0;
    std::vector<Zaznam> zustava;
    for (const Zaznam& r : precti(m_soubor)) {
        if (!stejny_proces(r.pid, r.identita))
            continue; // ended, or the id now belongs to another program
        if (stejny_proces(r.vlastnik, r.identitaVlastnika)) {
            zustava.push_back(r); // the program that started it still runs
            continue;
        }
        if (platforma().ukonciProces(r.pid))
            ++ukonceno;
        else
            zustava.push_back(r);
    }
    zapis(m_soubor, zustava);
    return ukonceno;
}

int ukonci_stare_prohlizece() {
    return SpusteneProhlizece().ukonciOpustene();
}

OknoId find_process_window(qint64 pid) {
    return platforma().oknoProcesu(pid);
}

OknoId start_viewer(const Proces& p, qint64& pid) {
    pid = platforma().spust(p);
    if (pid <= 0) {
        pid = 0;
        return 0;
    }
    SpusteneProhlizece zaznam;
    zaznam.pridej(pid);
    // The viewer keeps running; it gets up to two seconds to show its window.
    QElapsedTimer t;
    t.start();
    OknoId okno = 0;
    while (true) {
        okno = find_process_window(pid);
        if (okno != 0 && platforma().oknoZobrazeno(okno))
            break;
        if (t.elapsed() >= k_cekaniNaOkno || platforma().cekej(pid, 0))
            break;
        QThread::msleep(20);
    }
    if (okno == 0 && !platforma().cekej(pid, 0))
        okno = find_process_window(pid);
    // By now a viewer started through a script runs as the viewer itself.
    if (!platforma().cekej(pid, 0))
        zaznam.pridej(pid);
    return okno;
}

QString read_page_count(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Nelze otevřít soubor ") + pdf + QStringLiteral(": ") + f.errorString());
    return page_count_of(f.readAll());
}

QString page_count_of(const QByteArray& obsah) {
    const qsizetype kde = obsah.indexOf("/Count");
    if (kde < 0)
        return {};
    QString s = QString::fromLatin1(obsah.mid(kde, 12));
    s.remove(QStringLiteral("/Count"));
    const qsizetype lomitko = s.indexOf(u'/');
    if (lomitko >= 0)
        s.truncate(lomitko);
    s = orizni(s);
    // The number ends where the next token begins: a blank or a delimiter. Without this
    // cut, "/Count 3>>" followed by a bare line feed would show as "3e" once ">" is deleted.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isSpace() || QStringView(u"<>[](){}%").contains(c)) {
            s.truncate(i);
            break;
        }
    }
    s.remove(u'\r');
    s.remove(u'\n');
    s.remove(u'<');
    s.remove(u'>');
    return s;
}

} // namespace vorna
