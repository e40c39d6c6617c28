#pragma once
// Received messages (GMime) and the attachment savers that turn one message into documents in
// its folder of the batch.
#include "core/common/chyba.h"
#include "core/mail/prubeh.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vorna {

// The header fields a retrieval run needs to know whether a message is new.
struct HlavickaZpravy {
    QString messageId;   // "<...>" as the message has it, angle brackets added; empty when missing
    QDateTime datum;     // the Date header in local time; invalid when missing or unreadable
    QString odesilatel;  // the address part of From
    QString predmet;     // Subject, decoded
    QString datumText, odText, predmetText; // the raw header values (for the stand-in identifier)

    // The message's identifier in the queue: the Message-ID, or for a message without one a
    // stand-in made from a digest of Date, From, Subject and the message size, in angle brackets
    // ("<40 hex digits@bez-message-id>"). A Message-ID longer than delkaIdentifikatoru characters,
    // or with a character other than printable ASCII, is replaced by the same form made from it.
    QString identifikator(qint64 velikost) const;
};

// The length of the column `mess_id`.
inline constexpr int delkaIdentifikatoru = 255;

// One part of a parsed message, in the order of the message.
struct CastZpravy {
    bool priloha = false;   // has a file name
    QString nazev;          // the declared file name (RFC 2047/2231 decoded)
    QString kodovani;       // charset of a text part
    QByteArray obsah;       // decoded content of an attachment
    bool text = false;      // a text part (text/*) that is not an attachment
    QString textCasti;      // its text in Unicode
};

struct PrijataZprava {
    HlavickaZpravy hlavicka;
    QVector<CastZpravy> casti;
    bool vicedilna = false; // multipart
    QString telo;           // the body of a message that is not multipart (empty otherwise)
};

HlavickaZpravy rozloz_hlavicku(const QByteArray& hlavicka);
// Parses a whole message; broken MIME gives what can be read (never an error).
PrijataZprava rozloz_zpravu(const QByteArray& zprava);

// An attachment's declared name made safe for a file in the batch folder: no folder part,
// drive, ".." or control character, at most 200 bytes in UTF-8 (the extension kept);
// characters Windows does not allow in file names become "_"; format characters (bidi controls,
// zero-width characters) are dropped. Every character of the result is one of Windows-1250, so the
// file, the protocol file and the queue row carry the same name: Cyrillic is transliterated, a
// letter with a mark the code page lacks keeps its base letter, anything else becomes "_". A name
// that reduces to nothing becomes "priloha" with its declared extension ("...pdf" -> "priloha.pdf").
QString bezpecny_nazev(const QString& nazev);

// Text in characters of Windows-1250 by the same rules (the Subject and the sender, which the queue's
// columns keep in that code page): Cyrillic transliterated, other marks dropped to the base letter,
// what has no likeness "_"; control and format characters dropped.
QString do_kodove_stranky(const QString& text);

// A file of this computer could not be written or read back (a full disk, no right, a name the file
// system refuses): no fault of the message. The message names the file, the reason and the space left
// in its folder; the retrieval run ends and leaves the message in the mailbox for the next run.
class ChybaZapisu : public Chyba {
public:
    ChybaZapisu(const QString& soubor, const QString& proc);
};

// The bytes are a PDF: "%PDF-" within their first 1024 bytes (where readers look for it).
bool je_pdf(const QByteArray& obsah);

// How deep attached messages (message/rfc822) are opened: a forwarded invoice inside a forwarded
// message is found, a message nested deeper is left as it is.
inline constexpr int nejvicVnorenychZprav = 5;

// An attachment that the message offers as a document but that is none (named ".pdf" without being a
// PDF, an empty one, an ISDOCX without its PDF): recorded so that the operator sees it came.
struct OdmitnutaPriloha {
    QString nazev;
    QString duvod; // in Czech, naming the file
};

// What a saver returns: the PDF documents to queue (full paths, queue order), the sender's address,
// the Date as "yyyy-mm-dd hh:nn:ss" in local time, the Subject.
struct UlozenePrilohy {
    QVector<OdmitnutaPriloha> odmitnute;
    QStringList cesty;
    QString adresa;
    QString datum;
    QString predmet;
};

// Which attachment is what: a PDF by its content is a document (named ".pdf" when its name lacks it)
// and is never converted as text; a name with ".pdf" whose bytes are no PDF is no document
// (UlozenePrilohy::odmitnute); an ISDOCX (".isdocx") is a document: its PDF is saved under the
// container's name with ".pdf", its invoice beside it as the ".isdoc" companion; a message without
// a PDF gets the PDF drawn from each e-invoice XML attachment (priprav_doklad). The attachments of
// attached messages count as the message's own (see nejvicVnorenychZprav). Files that cannot be
// written throw ChybaZapisu.
//
// IMAP: PDF, ISDOC, ISDOCX, TXT (converted to PDF) and "SIDUS" XML attachments, invoice first,
// captions and pauses through `prubeh`.
UlozenePrilohy uloz_prilohy_imap(const PrijataZprava& zprava, const QString& slozka, PrubehPosty& prubeh);
// POP3: PDF, ISDOC and ISDOCX attachments only (a message without a PDF: as IMAP, the e-invoices),
// in attachment order, no captions or pauses.
UlozenePrilohy uloz_prilohy_pop3(const PrijataZprava& zprava, const QString& slozka);

// The names in queue order: the first name found at the levels (7 "FAKTURA"), (3 "FAK"), (2 "FA"),
// (1 "F") goes first and the rest follow sorted without regard to case; without such a name
// the order stays.
QStringList faktura_napred(const QStringList& nazvy);

// Converts a text file into a PDF in 8-point type beside it (every ".txt" of the path replaced by
// ".pdf", ignoring case). `kodovani`: the text's charset when known; otherwise UTF-8 when the
// bytes are valid UTF-8, else Windows-1250. Needs a QGuiApplication. Throws Chyba on failure.
// `cil`: the PDF to write instead of that path.
void txt_do_pdf(const QString& cesta, const QString& kodovani = {}, const QString& cil = {});

} // namespace vorna
