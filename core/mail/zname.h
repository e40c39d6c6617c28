#pragma once
// Which messages of the mailbox are known: one look-up in vorna_message per slice of messages,
// and the POP3 unique ids whose header was read before, so a known message costs neither a
// round trip to the mail server nor a statement of its own.
#include <QHash>
#include <QString>
#include <QVector>

namespace vorna {

class DbSpojeni;

// How long a message stored but still in INBOX is left to the run that stored it.
inline constexpr int minutNezPresunuti = 10;

// What the queue knows of one message of the mailbox.
struct ZnamaZprava {
    // vorna_message has a row with its mess_id (whatever its state).
    bool znama = false;
    // ... and the message was taken in (a document, or the whole message, is stored with it) more than
    // minutNezPresunuti minutes ago: an IMAP run moves it out of INBOX when it is still there (the run
    // that stored it ended before its move). One stored just now is left to the run that stored it:
    // two sessions moving one message at once may both copy it. A message only recorded as not stored
    // (too large, refused) stays in the mailbox.
    bool presunout = false;
    // The digest of the content of the message stored under it is known: whether this is the same
    // message, or another one under the same Message-ID, is told by its digest (znamy_obsah). Rows
    // stored before digests were kept have none and count as the same message.
    bool overitObsah = false;
};

// For each identifier: what the queue knows of it. Two statements for the whole list (one for
// each table, every question an index look-up); an empty identifier is never looked up and is
// unknown. The comparison is the server's (`mess_id in (...)`), as a look-up of one message would
// make it: a row whose id this side cannot give back to the list (another case, trailing blanks
// are matched here) has the list asked again id by id.
QVector<ZnamaZprava> zname_zpravy(DbSpojeni& db, const QVector<QString>& identifikatory);

// Whether a message stored under `identifikator` (or under an id derived from it, see prijem.h) has
// the content digest `otisk`.
bool znamy_obsah(DbSpojeni& db, const QString& identifikator, const QString& otisk);

// The identifiers of POP3 messages by their unique id (UIDL) and size, remembered between runs in
// a small file of the user's cache for one mailbox (server, port and user). Only a shortcut: a
// file that is missing, unreadable or stale costs header reads, never a message.
class PametUidl {
public:
    // `slozka`: the cache folder; `schranka`: what names the mailbox ("pop3://user@host:port").
    PametUidl(const QString& slozka, const QString& schranka);
    QString identifikator(const QString& uidl, qint64 velikost) const;
    void zapamatuj(const QString& uidl, qint64 velikost, const QString& identifikator);
    // Writes the ids seen in this run (those of messages no longer in the mailbox are dropped),
    // replacing the file at once; a file that cannot be written is left as it was.
    void uloz() const;
    QString soubor() const { return m_soubor; }

private:
    static QString klic(const QString& uidl, qint64 velikost);
    QString m_soubor;
    QHash<QString, QString> m_nactene;
    QHash<QString, QString> m_videne;
};

// The default cache folder: "vornafpdf" in the user's cache location.
QString vychozi_slozka_pameti();

} // namespace vorna
