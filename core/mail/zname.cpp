/*
 * Works out which messages of a list the database already holds, and keeps POP3 identifiers in a
 * file between runs. Ids are grouped under a normalised key, two statements fetch the rows of the
 * whole list, and each row sets flags at the positions it stands for; a row that fits no key sends
 * the list through a query with one select per id. PametUidl reads its file when constructed,
 * looks at this run's ids before those it read, and writes back only this run's, so zapamatuj has
 * to come before uloz.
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

namespace {

// Each identifier asked on its own, in one statement: the server compares every one as a look-up
// of that message would.
QVector<ZnamaZprava> znamePoJednom(DbSpojeni& db, const QVector<QString>& identifikatory) {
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
        // The seven values follow the question marks above in order: the position, the id three
        // times, the minutes, the id twice. A condition moved in the text needs its value moved
        // here.
        parametry << DbHodnota::cele(i) << id << id << id << DbHodnota::cele(minutNezPresunuti) << id << id;
    }
    if (casti.isEmpty())
        return zname;
    const DbVysledek r = db.dotaz(casti.join(QStringLiteral(" union all ")), parametry);
    for (const DbRadek& radek : r.radky) {
        const qint64 i = radek.cele(QStringLiteral("i"));
        // The position comes back as column i, so the order of the rows does not matter.
        if (i < 0 || i >= zname.size())
            continue;
        zname[i].znama = radek.cele(QStringLiteral("znama")) != 0;
        zname[i].presunout = zname[i].znama && radek.cele(QStringLiteral("presun")) != 0;
        zname[i].overitObsah = zname[i].znama && radek.cele(QStringLiteral("overit")) != 0;
    }
    return zname;
}

// How the server's comparison of message ids sees an id, as far as this side can tell: case and
// trailing blanks do not count.
QString klicId(const QString& id) {
    // Example: "<A@Mail> " and "<a@mail>" both give "<a@mail>"; blanks at the front stay and keep
    // two ids apart.
    QString k = id.toLower();
    while (k.endsWith(QLatin1Char(' ')))
        k.chop(1);
    return k;
}

} // namespace

QVector<ZnamaZprava> zname_zpravy(DbSpojeni& db, const QVector<QString>& identifikatory) {
    // Two statements over the whole list (the rows of its messages in vorna_message and in
    // vornafpdf_zprava), each row given back to the identifiers it stands for; a row that names
    // none of them (the server compared otherwise than klicId) leaves the answer to znamePoJednom.
    QVector<ZnamaZprava> zname(identifikatory.size());
    QHash<QString, QVector<int>> pozice;
    QStringList otazniky;
    QVector<DbHodnota> hodnoty;
    for (int i = 0; i < identifikatory.size(); ++i) {
        if (identifikatory[i].isEmpty())
            continue;
        // For the list "<A@x>", "", "<a@x> " the key "<a@x>" gets positions 0 and 2 but one
        // question mark, with the first spelling as its value; the empty id at 1 keeps an answer
        // of all false.
        QVector<int>& p = pozice[klicId(identifikatory[i])];
        if (p.isEmpty()) {
            otazniky << QStringLiteral("?");
            hodnoty << DbHodnota::text(identifikatory[i]);
        }
        p.append(i);
    }
    // Without this a list of empty ids would give `in ()`, which MySQL does not accept.
    if (hodnoty.isEmpty())
        return zname;
    const QString seznam = otazniky.join(QLatin1Char(','));
    QVector<bool> obsah(zname.size()), nedavno(zname.size()), otisk(zname.size());
    const DbVysledek fronta = db.dotaz(QStringLiteral("select mess_id, max(nazev_pdf <> '' or eml is not null) as obsah "
                                                      "from vorna_message where mess_id in (") +
                                           seznam + QStringLiteral(") group by mess_id"),
                                       hodnoty);
    for (const DbRadek& r : fronta.radky) {
        const auto it = pozice.constFind(klicId(r.text(QStringLiteral("mess_id"))));
        // The flags set so far are dropped: the other query builds its answer afresh for the whole
        // list.
        if (it == pozice.constEnd())
            return znamePoJednom(db, identifikatory);
        for (const int i : *it) {
            zname[i].znama = true;
            obsah[i] = obsah[i] || r.cele(QStringLiteral("obsah")) != 0;
        }
    }
    // The minutes are bound first, as their question mark stands in the select list, then the ids
    // twice: three ids make 1 + 3 + 3 = 7 values.
    const DbVysledek zpravy = db.dotaz(
        QStringLiteral("select mess_id, puvodni_id, ulozeno > now() - interval ? minute as nedavno, otisk is not null "
                       "as otisk from vornafpdf_zprava where mess_id in (") +
            seznam + QStringLiteral(") or puvodni_id in (") + seznam + QLatin1Char(')'),
        QVector<DbHodnota>{DbHodnota::cele(minutNezPresunuti)} + hodnoty + hodnoty);
    for (const DbRadek& r : zpravy.radky) {
        const auto podId = pozice.constFind(klicId(r.text(QStringLiteral("mess_id"))));
        const auto podPuvodni =
            r.jeNull(QStringLiteral("puvodni_id")) ? pozice.constEnd()
                                                   : pozice.constFind(klicId(r.text(QStringLiteral("puvodni_id"))));
        if (podId == pozice.constEnd() && podPuvodni == pozice.constEnd())
            return znamePoJednom(db, identifikatory);
        const bool maOtisk = r.cele(QStringLiteral("otisk")) != 0;
        if (podId != pozice.constEnd())
            for (const int i : *podId) {
                // A null age counts as not recent. Recency is taken from mess_id alone while the
                // digest counts through puvodni_id too, as in znamePoJednom; the two ways of
                // asking have to agree.
                nedavno[i] = nedavno[i] || (!r.jeNull(QStringLiteral("nedavno")) && r.cele(QStringLiteral("nedavno")) != 0);
                otisk[i] = otisk[i] || maOtisk;
            }
        if (podPuvodni != pozice.constEnd())
            for (const int i : *podPuvodni)
                otisk[i] = otisk[i] || maOtisk;
    }
    for (int i = 0; i < zname.size(); ++i) {
        // Settled only now, as it needs both results: a row in vornafpdf_zprava without one in
        // vorna_message leaves the message unknown and both answers false.
        zname[i].presunout = zname[i].znama && obsah[i] && !nedavno[i];
        zname[i].overitObsah = zname[i].znama && otisk[i];
    }
    return zname;
}

// One matching row under either column is enough, so the result is only tested for being empty.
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
    // With no folder m_soubor stays empty: nothing is read and uloz writes nothing, but ids are
    // still remembered in memory.
    if (slozka.isEmpty())
        return;
    // The first 24 hex digits of the hash (96 bits) give a name of fixed length, free of the
    // slashes and colons of `schranka`. Another scheme would leave the files already written
    // unread.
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

// The key is also the first two fields of a line in the file, so its form is part of the file's
// format. The same unique id with another size is another key, and so a miss.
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
    // An identifier that came from the file has to be passed here too, or the next uloz drops it.
    m_videne.insert(klic(uidl, velikost), identifikator);
}

void PametUidl::uloz() const {
    // A run that remembered nothing leaves the old file in place instead of emptying it.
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
