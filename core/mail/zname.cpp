/*
 * Answers which messages are already stored, by one joined query, and keeps a per-mailbox text
 * file that maps a POP3 unique id and size to the message identifier. The constructor loads the
 * file into m_nactene, zapamatuj collects this run's entries in m_videne, and uloz writes only the
 * latter back.
 */
#include "core/mail/zname.h"
#include "core/database/db.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vorna {

QVector<bool> zname_zpravy(DbSpojeni& db, const QVector<QString>& identifikatory) {
    QVector<bool> zname(identifikatory.size(), false);
    QStringList casti;
    QVector<DbHodnota> parametry;
    for (int i = 0; i < identifikatory.size(); ++i) {
        if (identifikatory[i].isEmpty())
            continue;
        // Each select returns its own position as i, so rows may come in any order and absent ones
        // mean false. For "a", "", "b" the positions sent are 0 and 2; if only "b" is stored, one
        // row with i = 2 comes back.
        casti.append(QStringLiteral("select ? as i from dual where exists "
                                    "(select 1 from vorna_message where mess_id = ?)"));
        parametry.append(DbHodnota::cele(i));
        parametry.append(DbHodnota::text(identifikatory[i]));
    }
    if (casti.isEmpty())
        return zname;
    const DbVysledek r = db.dotaz(casti.join(QStringLiteral(" union all ")), parametry);
    for (const DbRadek& radek : r.radky) {
        const qint64 i = radek.cele(QStringLiteral("i"));
        if (i >= 0 && i < zname.size())
            zname[i] = true;
    }
    return zname;
}

QString vychozi_slozka_pameti() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vornafpdf");
}

PametUidl::PametUidl(const QString& slozka, const QString& schranka) {
    if (slozka.isEmpty())
        return;
    // The hash turns any mailbox name into 24 hex digits that are valid in a file name, the same
    // ones on each run.
    const QByteArray nazev = QCryptographicHash::hash(schranka.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    m_soubor = QDir(slozka).filePath(QStringLiteral("posta-%1.uidl").arg(QString::fromLatin1(nazev)));
    QFile f(m_soubor);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // One message a line: uidl TAB size TAB identifier (UTF-8).
    while (!f.atEnd()) {
        const QList<QByteArray> pole = f.readLine().trimmed().split('\t');
        if (pole.size() != 3)
            continue;
        bool ok = false;
        const qint64 velikost = pole[1].toLongLong(&ok);
        if (ok && !pole[0].isEmpty() && !pole[2].isEmpty())
            m_nactene.insert(klic(QString::fromLatin1(pole[0]), velikost), QString::fromUtf8(pole[2]));
    }
}

// The tab matches the file's separator: uloz writes the key unchanged, and the constructor splits
// it back into id and size.
QString PametUidl::klic(const QString& uidl, qint64 velikost) {
    return uidl + QLatin1Char('\t') + QString::number(velikost);
}

// A hit from the file is not copied to m_videne; unless the caller passes it to zapamatuj too, the
// next uloz drops it.
QString PametUidl::identifikator(const QString& uidl, qint64 velikost) const {
    if (uidl.isEmpty())
        return {};
    const QString k = klic(uidl, velikost);
    const QString v = m_videne.value(k);
    return v.isEmpty() ? m_nactene.value(k) : v;
}

void PametUidl::zapamatuj(const QString& uidl, qint64 velikost, const QString& identifikator) {
    // An id with a tab or a line break would not read back as written.
    if (uidl.isEmpty() || identifikator.isEmpty() || uidl.contains(QLatin1Char('\t')) ||
        identifikator.contains(QLatin1Char('\t')) || identifikator.contains(QLatin1Char('\n')) ||
        identifikator.contains(QLatin1Char('\r')))
        return;
    m_videne.insert(klic(uidl, velikost), identifikator);
}

void PametUidl::uloz() const {
    // A run that remembered nothing keeps the old file instead of emptying it.
    if (m_soubor.isEmpty() || m_videne.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_soubor).absolutePath());
    QSaveFile f(m_soubor);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (auto it = m_videne.cbegin(); it != m_videne.cend(); ++it)
        f.write(it.key().toLatin1() + '\t' + it.value().toUtf8() + '\n');
    // Without commit, QSaveFile discards what was written and the old file stays.
    f.commit();
}

} // namespace vorna
