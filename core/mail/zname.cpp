#include "core/mail/zname.h"
#include "core/database/db.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vorna {

QVector<ZnamaZprava> zname_zpravy(DbSpojeni& db, const QVector<QString>& identifikatory) {
    QVector<ZnamaZprava> zname(identifikatory.size());
    QStringList casti;
    QVector<DbHodnota> parametry;
    for (int i = 0; i < identifikatory.size(); ++i) {
        if (identifikatory[i].isEmpty())
            continue;
        const DbHodnota id = DbHodnota::text(identifikatory[i]);
        // Each question an index look-up: vorna_message by mess_id, vornafpdf_zprava by mess_id
        // and by puvodni_id (the two asked apart, as one condition with "or" scans the table).
        casti.append(QStringLiteral(
            "select ? as i, exists(select 1 from vorna_message where mess_id = ?) as znama, "
            "(exists(select 1 from vorna_message where mess_id = ? and (nazev_pdf <> '' or eml is not null)) and not "
            "exists(select 1 from vornafpdf_zprava where mess_id = ? and ulozeno > now() - interval ? minute)) as presun, "
            "(exists(select 1 from vornafpdf_zprava where mess_id = ? and otisk is not null) or "
            "exists(select 1 from vornafpdf_zprava where puvodni_id = ? and otisk is not null)) as overit from dual"));
        parametry << DbHodnota::cele(i) << id << id << id << DbHodnota::cele(minutNezPresunuti) << id << id;
    }
    if (casti.isEmpty())
        return zname;
    const DbVysledek r = db.dotaz(casti.join(QStringLiteral(" union all ")), parametry);
    for (const DbRadek& radek : r.radky) {
        const qint64 i = radek.cele(QStringLiteral("i"));
        if (i < 0 || i >= zname.size())
            continue;
        zname[i].znama = radek.cele(QStringLiteral("znama")) != 0;
        zname[i].presunout = zname[i].znama && radek.cele(QStringLiteral("presun")) != 0;
        zname[i].overitObsah = zname[i].znama && radek.cele(QStringLiteral("overit")) != 0;
    }
    return zname;
}

bool znamy_obsah(DbSpojeni& db, const QString& identifikator, const QString& otisk) {
    return !db.dotaz(QStringLiteral("select 1 as j from vornafpdf_zprava where mess_id = ? and otisk = ? union all "
                                    "select 1 from vornafpdf_zprava where puvodni_id = ? and otisk = ? limit 1"),
                     {DbHodnota::text(identifikator), DbHodnota::text(otisk), DbHodnota::text(identifikator),
                      DbHodnota::text(otisk)})
                .prazdny();
}

QString vychozi_slozka_pameti() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vornafpdf");
}

PametUidl::PametUidl(const QString& slozka, const QString& schranka) {
    if (slozka.isEmpty())
        return;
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

QString PametUidl::klic(const QString& uidl, qint64 velikost) {
    return uidl + QLatin1Char('\t') + QString::number(velikost);
}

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
    if (m_soubor.isEmpty() || m_videne.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_soubor).absolutePath());
    QSaveFile f(m_soubor);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (auto it = m_videne.cbegin(); it != m_videne.cend(); ++it)
        f.write(it.key().toLatin1() + '\t' + it.value().toUtf8() + '\n');
    f.commit();
}

} // namespace vorna
