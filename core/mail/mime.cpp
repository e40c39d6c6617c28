// GLib names a struct member "signals": its headers come before Qt defines the keyword.
#include <gmime/gmime.h>

#include "core/mail/mime.h"
#include "core/document/vstup_dokladu.h"
#include "core/recognition/efaktura.h"
#include "core/common/chyba.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/recognition/vlozene.h"
#include <QCollator>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPageSize>
#include <QPdfWriter>
#include <QSet>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTimeZone>
#include <mutex>

namespace vorna {

namespace {

// GMime must be initialised before its first use. The parser entry goes through here, and
// call_once makes a second thread wait until a first call in progress has finished.
void inicializujGmime() {
    static std::once_flag jednou;
    std::call_once(jednou, [] { g_mime_init(); });
}

// GMime getters return null for a missing value, so their results can be passed in directly and
// come out as a null string.
QString zUtf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Holds a GObject reference for the scope.
template <typename T> struct Ref {
    T* p = nullptr;
    // Takes over the reference it is given without adding one, so it fits the *_new functions but
    // not the borrowed pointers that GMime getters return.
    explicit Ref(T* x) : p(x) {}
    ~Ref() {
        if (p)
            g_object_unref(p);
    }
    // A copy would release the same reference a second time, so copying is ruled out.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
};

// The result may be null. Otherwise the caller owns it and must unref it, while the stream and
// parser references held here are dropped on return.
GMimeMessage* parsuj(const QByteArray& data) {
    inicializujGmime();
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size())));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.p));
    g_mime_parser_set_format(parser.p, GMIME_FORMAT_MESSAGE);
    return g_mime_parser_construct_message(parser.p, nullptr);
}

// Gives the header as it stands in the message, still encoded. A missing header yields an empty
// string, so the digest in identifikator() can be built from whatever is there.
QString surovaHlavicka(GMimeMessage* m, const char* jmeno) {
    GMimeHeaderList* seznam = g_mime_object_get_header_list(GMIME_OBJECT(m));
    GMimeHeader* h = seznam ? g_mime_header_list_get_header(seznam, jmeno) : nullptr;
    return h ? zUtf8(g_mime_header_get_raw_value(h)).trimmed() : QString();
}

} // namespace

QString do_kodove_stranky(const QString& text);

namespace {

HlavickaZpravy hlavickaZ(GMimeMessage* m) {
    HlavickaZpravy h;
    if (!m)
        return h;
    const QString id = zUtf8(g_mime_message_get_message_id(m)).trimmed();
    if (!id.isEmpty())
        h.messageId = (id.startsWith(QLatin1Char('<')) ? QString() : QStringLiteral("<")) + id +
                      (id.endsWith(QLatin1Char('>')) ? QString() : QStringLiteral(">"));
    if (GDateTime* d = g_mime_message_get_date(m))
        h.datum = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(d)).toLocalTime();
    if (InternetAddressList* od = g_mime_message_get_from(m)) {
        for (int i = 0; i < internet_address_list_length(od) && h.odesilatel.isEmpty(); ++i) {
            InternetAddress* a = internet_address_list_get_address(od, i);
            if (INTERNET_ADDRESS_IS_MAILBOX(a))
                h.odesilatel = zUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
        }
    }
    // The queue's columns are in the code page: Cyrillic is transliterated as in file names, never "?".
    h.predmet = do_kodove_stranky(zUtf8(g_mime_message_get_subject(m)));
    h.odesilatel = do_kodove_stranky(h.odesilatel);
    h.datumText = surovaHlavicka(m, "Date");
    h.odText = surovaHlavicka(m, "From");
    h.predmetText = surovaHlavicka(m, "Subject");
    return h;
}

// Writing the wrapper to a memory stream undoes the transfer encoding (base64, quoted-printable),
// so the result holds the content bytes of the part, still in its own charset.
QByteArray obsahCasti(GMimePart* part) {
    GMimeDataWrapper* w = g_mime_part_get_content(part);
    if (!w)
        return {};
    Ref<GMimeStream> s(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(w, s.p);
    GByteArray* b = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(s.p));
    // The byte array belongs to the stream, which is released on return, so the bytes are copied
    // here.
    return QByteArray(reinterpret_cast<const char*>(b->data), qsizetype(b->len));
}

// Text in Unicode from bytes in `charset`; unknown or missing: UTF-8 when valid, else Windows-1250.
QString dekoduj(const QByteArray& bajty, const QString& charset) {
    // A declared charset is believed only if the bytes decode without an error. Bytes E8 61 6A
    // declared as UTF-8 fail here and again in the UTF-8 attempt below, then come out of
    // Windows-1250 as "čaj".
    if (!charset.isEmpty()) {
        QStringDecoder d(charset.toLatin1().constData());
        if (d.isValid()) {
            const QString t = d.decode(bajty);
            if (!d.hasError())
                return t;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString t = utf8.decode(bajty);
    if (!utf8.hasError())
        return t;
    return from_cp1250(bajty);
}

// Multiparts nested deeper than this are not opened (a hostile message cannot exhaust the stack).
constexpr int nejvicVnorenychCasti = 32;

void navstivCast(GMimeObject* obj, PrijataZprava* z, int castiHloubka, int zpravHloubka) {
    if (!obj || castiHloubka > nejvicVnorenychCasti)
        return;
    if (GMIME_IS_MULTIPART(obj)) {
        // The preamble before the first part counts as a text part (usually the "multi-part" notice).
        GMimeMultipart* mp = GMIME_MULTIPART(obj);
        const char* prolog = g_mime_multipart_get_prologue(mp);
        if (prolog && *prolog) {
            CastZpravy c;
            c.text = true;
            c.textCasti = zUtf8(prolog);
            z->casti.append(c);
        }
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i)
            navstivCast(g_mime_multipart_get_part(mp, i), z, castiHloubka + 1, zpravHloubka);
        return;
    }
    if (GMIME_IS_MESSAGE_PART(obj)) {
        // An attached message (a forwarded invoice): its parts are the message's own, to a bounded depth.
        if (zpravHloubka >= nejvicVnorenychZprav)
            return;
        GMimeMessage* vnitrni = g_mime_message_part_get_message(GMIME_MESSAGE_PART(obj));
        if (vnitrni)
            navstivCast(g_mime_message_get_mime_part(vnitrni), z, castiHloubka + 1, zpravHloubka + 1);
        return;
    }
    if (!GMIME_IS_PART(obj))
        return;
    GMimePart* part = GMIME_PART(obj);
    CastZpravy c;
    c.nazev = zUtf8(g_mime_part_get_filename(part));
    GMimeContentType* typ = g_mime_object_get_content_type(obj);
    c.kodovani = typ ? zUtf8(g_mime_content_type_get_parameter(typ, "charset")) : QString();
    if (!c.nazev.isEmpty()) {
        c.priloha = true;
        c.obsah = obsahCasti(part);
    } else if (typ && g_mime_content_type_is_type(typ, "text", "*")) {
        c.text = true;
        c.textCasti = dekoduj(obsahCasti(part), c.kodovani);
    }
    z->casti.append(c);
}

} // namespace

namespace {

// The identifier the queue can hold as it is: plain printable ASCII (any other character would
// come back from the cp1250 column changed) that fits the column `mess_id`.
bool ulozitelneId(const QString& id) {
    if (id.size() > delkaIdentifikatoru)
        return false;
    // The lower bound 0x21 also excludes the blank. With ASCII alone accepted, the length checked
    // above equals the number of bytes.
    for (const QChar c : id)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Keeps 40 of the 64 hex digits. With the brackets and suffix the result has 57 characters, plain
// ASCII, so it meets the conditions of ulozitelneId itself.
QString otisk(const QString& vstup) {
    return QStringLiteral("<") +
           QString::fromLatin1(QCryptographicHash::hash(vstup.toUtf8(), QCryptographicHash::Sha256).toHex().left(40)) +
           QStringLiteral("@bez-message-id>");
}

} // namespace

QString HlavickaZpravy::identifikator(qint64 velikost) const {
    if (!messageId.isEmpty())
        return ulozitelneId(messageId) ? messageId : otisk(messageId);
    // The line breaks keep the fields apart, so text moving from the end of one field to the start
    // of the next gives another digest. The size enters only here, when there is no Message-ID.
    return otisk(datumText + QLatin1Char('\n') + odText + QLatin1Char('\n') + predmetText + QLatin1Char('\n') +
                 QString::number(velikost));
}

HlavickaZpravy rozloz_hlavicku(const QByteArray& hlavicka) {
    QByteArray data = hlavicka;
    // Supplies the blank line that ends a header block when the server's text lacks it: "Subject:
    // x\r\n" becomes "Subject: x\r\n\r\n".
    if (!data.endsWith("\n\n") && !data.endsWith("\r\n\r\n"))
        data.append("\r\n");
    GMimeMessage* m = parsuj(data);
    // The fields are copied into Qt values here, before the message that owns the originals is
    // released.
    const HlavickaZpravy h = hlavickaZ(m);
    if (m)
        g_object_unref(m);
    return h;
}

PrijataZprava rozloz_zpravu(const QByteArray& zprava) {
    PrijataZprava z;
    GMimeMessage* m = parsuj(zprava);
    if (!m)
        return z;
    z.hlavicka = hlavickaZ(m);
    GMimeObject* telo = g_mime_message_get_mime_part(m);
    z.vicedilna = telo && GMIME_IS_MULTIPART(telo);
    if (telo && GMIME_IS_PART(telo) && !z.vicedilna) {
        GMimeContentType* typ = g_mime_object_get_content_type(telo);
        if (!typ || g_mime_content_type_is_type(typ, "text", "*"))
            z.telo = dekoduj(obsahCasti(GMIME_PART(telo)),
                             typ ? zUtf8(g_mime_content_type_get_parameter(typ, "charset")) : QString());
    }
    if (telo)
        navstivCast(telo, &z, 0, 0);
    g_object_unref(m);
    return z;
}

namespace {

// Russian, Ukrainian and Belarusian letters in Czech transliteration (the code page has č, š, ž).
const QHash<char16_t, QString>& cyrilice() {
    // Built on first use and constant afterwards. The keys are lower case only; doKodoveStranky
    // lowers a letter before the lookup and restores the capital. Hard and soft signs map to an
    // empty string, so they vanish from the name.
    static const QHash<char16_t, QString> t = [] {
        static const struct {
            char16_t pismeno;
            const char16_t* latinkou;
        } tabulka[] = {{u'а', u"a"},  {u'б', u"b"},  {u'в', u"v"},  {u'г', u"g"},   {u'д', u"d"},  {u'е', u"e"},
                       {u'ё', u"ë"},  {u'ж', u"ž"},  {u'з', u"z"},  {u'и', u"i"},   {u'й', u"j"},  {u'к', u"k"},
                       {u'л', u"l"},  {u'м', u"m"},  {u'н', u"n"},  {u'о', u"o"},   {u'п', u"p"},  {u'р', u"r"},
                       {u'с', u"s"},  {u'т', u"t"},  {u'у', u"u"},  {u'ф', u"f"},   {u'х', u"ch"}, {u'ц', u"c"},
                       {u'ч', u"č"},  {u'ш', u"š"},  {u'щ', u"šč"}, {u'ъ', u""},    {u'ы', u"y"},  {u'ь', u""},
                       {u'э', u"e"},  {u'ю', u"ju"}, {u'я', u"ja"}, {u'є', u"je"},  {u'і', u"i"},  {u'ї', u"ji"},
                       {u'ґ', u"g"},  {u'ў', u"u"}};
        QHash<char16_t, QString> m;
        for (const auto& p : tabulka)
            m.insert(p.pismeno, QString::fromUtf16(p.latinkou));
        return m;
    }();
    return t;
}

bool vKodoveStrance(char32_t c) {
    if (c < 0x80)
        return true;
    // The cast to char16_t below would cut such a character down to an unrelated one.
    if (c > 0xffff)
        return false;
    const QString s{QChar(char16_t(c))};
    // A character belongs to the code page only if the conversion there and back returns it
    // unchanged.
    return from_cp1250(to_cp1250(s)) == s;
}

// The character in letters of the code page: itself, its Cyrillic transliteration, its base letter
// without the marks the code page lacks ("ñ" -> "n"), otherwise "_".
QString doKodoveStranky(char32_t c) {
    if (vKodoveStrance(c))
        return QString::fromUcs4(&c, 1);
    const QChar mala = c <= 0xffff ? QChar(char16_t(c)).toLower() : QChar();
    const auto t = cyrilice().constFind(mala.unicode());
    if (c <= 0xffff && t != cyrilice().constEnd()) {
        QString l = *t;
        // Only the first Latin letter is raised: "Щ" gives "Šč", not "ŠČ". The check for an empty
        // string covers the hard and soft signs, which have no first letter.
        if (mala != QChar(char16_t(c)) && !l.isEmpty())
            l[0] = l[0].toUpper();
        return l;
    }
    // Compatibility decomposition splits a character into simpler ones, and those the code page
    // has are kept. One character may give several: the ligature "ﬁ" becomes "fi".
    QString zaklad;
    for (const char32_t d : QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD).toUcs4())
        if (QChar::category(d) != QChar::Mark_NonSpacing && vKodoveStrance(d))
            zaklad += QString::fromUcs4(&d, 1);
    return zaklad.isEmpty() ? QStringLiteral("_") : zaklad;
}

// The caller drops these characters instead of replacing them, so "a", tab, "b" becomes "ab" with
// no underscore.
bool jeRidici(char32_t c) {
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
        return true;
    // Format characters: the bidi controls (U+202A..202E, U+2066..2069), zero-width characters,
    // the byte-order mark, the soft hyphen.
    return QChar::category(c) == QChar::Other_Format;
}

} // namespace

QString do_kodove_stranky(const QString& text) {
    QString t;
    for (const char32_t c : text.toUcs4())
        t += jeRidici(c) && c != U'\t' ? QString() : doKodoveStranky(c);
    return t;
}

QString bezpecny_nazev(const QString& nazev) {
    // Conversion has to come before the checks below because it can itself produce reserved
    // characters: the fullwidth solidus U+FF0F decomposes to "/". Checked earlier, it would not
    // yet be recognised as a separator.
    QString n;
    for (const char32_t c : nazev.toUcs4())
        if (!jeRidici(c))
            n += doKodoveStranky(c);
    // Only the last component of a path counts; a drive in front is dropped.
    n = n.mid(qMax(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\'))) + 1);
    // Must run before ":" is replaced below: "C:fak.pdf" becomes "fak.pdf", whereas the other
    // order would give "C_fak.pdf".
    if (n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter())
        n = n.mid(2);
    for (QChar& c : n)
        if (QStringLiteral("<>:\"|?*").contains(c))
            c = QLatin1Char('_');
    // Windows drops trailing dots and blanks; leading dots would make "..", "." or a hidden file.
    while (!n.isEmpty() && (n.endsWith(QLatin1Char('.')) || n.endsWith(QLatin1Char(' '))))
        n.chop(1);
    // The declared extension survives a name that reduces to nothing ("...pdf", ".pdf").
    const int teckaPripony = n.lastIndexOf(QLatin1Char('.'));
    // Remembered before the leading dots go. The limit of 20 characters includes the dot; a longer
    // tail is not treated as an extension.
    const QString deklarovana = teckaPripony >= 0 && n.size() - teckaPripony <= 20 ? n.mid(teckaPripony) : QString();
    while (!n.isEmpty() && (n.startsWith(QLatin1Char('.')) || n.startsWith(QLatin1Char(' '))))
        n.remove(0, 1);
    // For "...pdf" the remembered extension is ".pdf" and stripping leaves "pdf", which does not
    // end with it, so the name becomes "priloha.pdf". "fak.pdf" still ends with its extension and
    // stays.
    if (deklarovana.size() > 1 && !n.endsWith(deklarovana))
        n = QStringLiteral("priloha") + deklarovana;
    static const QStringList vyhrazene = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                          QStringLiteral("NUL")};
    // Windows reserves device names whatever extension follows, so the part before the first dot
    // is compared: "con.tar.gz" becomes "_con.tar.gz" and "com1.pdf" becomes "_com1.pdf", while
    // "COM10.pdf" stays.
    const QString zaklad = n.section(QLatin1Char('.'), 0, 0).toUpper();
    if (vyhrazene.contains(zaklad) ||
        ((zaklad.startsWith(QStringLiteral("COM")) || zaklad.startsWith(QStringLiteral("LPT"))) && zaklad.size() == 4 &&
         zaklad[3].isDigit()))
        n.prepend(QLatin1Char('_'));
    if (n.isEmpty())
        n = QStringLiteral("priloha");
    // The limit is in bytes, so "č" counts twice. The stem is shortened and an extension of up to
    // 20 bytes kept: 250 ASCII letters with ".pdf" end as 196 letters plus ".pdf". Each character
    // fits one UTF-16 unit after the conversion above, so chop(1) cannot split one.
    if (n.toUtf8().size() > 200) {
        const int tecka = n.lastIndexOf(QLatin1Char('.'));
        QString pripona = tecka > 0 ? n.mid(tecka) : QString();
        if (pripona.toUtf8().size() > 20)
            pripona.clear();
        QString kmen = tecka > 0 && !pripona.isEmpty() ? n.left(tecka) : n;
        while (!kmen.isEmpty() && (kmen + pripona).toUtf8().size() > 200)
            kmen.chop(1);
        n = kmen + pripona;
    }
    return n;
}

QStringList faktura_napred(const QStringList& nazvy) {
    static const QVector<QPair<int, QString>> urovne = {
        {7, QStringLiteral("FAKTURA")}, {3, QStringLiteral("FAK")}, {2, QStringLiteral("FA")}, {1, QStringLiteral("F")}};
    int oznaceny = -1;
    // The levels outrank the order of the names: for "f1.pdf", "Faktura2.pdf" the first level
    // already matches the second name, and the "F" of the first is never tried.
    for (const auto& [k, slovo] : urovne) {
        for (int i = 0; i < nazvy.size() && oznaceny < 0; ++i)
            if (nazvy[i].left(k).trimmed().toUpper().contains(slovo))
                oznaceny = i;
        if (oznaceny >= 0)
            break;
    }
    QStringList vysledek;
    // Trimming keeps the count and order, so the index found in nazvy is valid in this list too.
    for (const QString& n : nazvy)
        vysledek.append(n.trimmed());
    if (oznaceny < 0)
        return vysledek;
    const QString prvni = vysledek.takeAt(oznaceny);
    QCollator porovnani;
    porovnani.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort leaves names that compare equal, such as those differing only in case, in
    // attachment order.
    std::stable_sort(vysledek.begin(), vysledek.end(),
                     [&](const QString& a, const QString& b) { return porovnani.compare(a, b) < 0; });
    vysledek.prepend(prvni);
    return vysledek;
}

namespace {

void zapisSoubor(const QString& cesta, const QByteArray& obsah) {
    QFile::remove(cesta);
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly))
        throw ChybaZapisu(cesta, f.errorString());
    if (f.write(obsah) != obsah.size() || !f.flush()) {
        const QString proc = f.errorString();
        f.close();
        QFile::remove(cesta); // no cut-off document stays behind
        throw ChybaZapisu(cesta, proc);
    }
    f.close();
    if (QFileInfo(cesta).size() != obsah.size()) {
        QFile::remove(cesta);
        throw ChybaZapisu(cesta, QStringLiteral("zapsalo se jen %1 z %2 bajtů").arg(QFileInfo(cesta).size()).arg(obsah.size()));
    }
}

// A text companion in the code page, CR LF line ends, written as the documents are: the batch
// folder's files are the operator's copies, the database holds what counts, so no file is forced
// to the disk on its own (a full disk still shows as a short file).
void zapisText(const QString& cesta, const QStringList& radky) {
    QString text;
    for (const QString& r : radky)
        text += r + QStringLiteral("\r\n");
    zapisSoubor(cesta, to_cp1250(text));
}

// Looks anywhere in the name, not just at its end, so "a.isdocx" counts as ".isdoc" and
// "vypis.txt.pdf" as both ".txt" and ".pdf". The savers test each kind separately, and several
// branches may run for one attachment.
bool obsahuje(const QString& nazev, const char* pripona) {
    return nazev.contains(QLatin1String(pripona), Qt::CaseInsensitive);
}

// A file name not yet used by another attachment of the same message.
QString volnyNazev(const QString& nazev, QSet<QString>& pouzite) {
    QString n = nazev;
    const int tecka = nazev.lastIndexOf(QLatin1Char('.'));
    // Names are compared in lower case because a Windows folder does not tell them apart: after
    // "a.pdf", "A.PDF" becomes "A_2.PDF". The number goes before the last dot to keep the
    // extension.
    for (int i = 2; pouzite.contains(n.toLower()); ++i)
        n = tecka > 0 ? QString(nazev.left(tecka) + QStringLiteral("_%1").arg(i) + nazev.mid(tecka))
                      : QString(nazev + QStringLiteral("_%1").arg(i));
    pouzite.insert(n.toLower());
    return n;
}

// The name of a document: the declared one, with ".pdf" added when it names no PDF.
QString nazevPdf(const QString& f) {
    return obsahuje(f, ".pdf") ? f : f + QStringLiteral(".pdf");
}

// The name an ISDOCX's PDF takes: the container's with ".pdf" in place of ".isdocx".
QString nazevZIsdocx(const QString& f) {
    return f.endsWith(QStringLiteral(".isdocx"), Qt::CaseInsensitive) ? f.left(f.size() - 7) + QStringLiteral(".pdf")
                                                                       : f + QStringLiteral(".pdf");
}

QString popisNePdf(const QString& f, const QByteArray& obsah) {
    if (obsah.isEmpty())
        return QStringLiteral("Příloha „%1“ je prázdná (0 bajtů), není to dokument PDF.").arg(f);
    return QStringLiteral("Příloha „%1“ (%2 bajtů) není dokument PDF, ačkoli se tak jmenuje.").arg(f).arg(obsah.size());
}

struct Ukladani {
    const PrijataZprava& zprava;
    QString slozka;
    QStringList textEmailu;
    QSet<QString> pouzite;
    QVector<OdmitnutaPriloha> odmitnute;

    QString cesta(const QString& nazev) const { return QDir(slozka).filePath(nazev); }

    UlozenePrilohy zaklad() const {
        UlozenePrilohy u;
        u.adresa = zprava.hlavicka.odesilatel;
        u.datum = zprava.hlavicka.datum.isValid()
                      ? zprava.hlavicka.datum.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                      : QString();
        u.predmet = zprava.hlavicka.predmet;
        return u;
    }
    void textCasti(const CastZpravy& c) {
        if (c.text && !c.textCasti.contains(QStringLiteral("multi-part")))
            textEmailu.append(split_lines(c.textCasti));
    }
    void ulozPdf(const QString& f, const QByteArray& obsah) {
        zapisSoubor(cesta(f), obsah);
        const QString txt = cesta(replace_all(f, QStringLiteral(".pdf"), QStringLiteral(".txt")));
        zapisText(txt, zprava.vicedilna ? QStringList() : split_lines(zprava.telo));
    }
    // An ISDOCX: its PDF under the container's name, its invoice beside it. Returns the PDF's
    // name; empty when the container holds no readable PDF or invoice (then recorded as refused).
    QString ulozIsdocx(const QString& f, const QByteArray& obsah) {
        QByteArray pdf, isdoc;
        try {
            const ObsahIsdocx o = obsah_isdocx(obsah, QStringLiteral("Příloha „%1“").arg(f));
            if (o.pdf.isEmpty()) {
                odmitnute.append({f, QStringLiteral("Příloha „%1“: archiv ISDOCX neobsahuje soubor .pdf dokladu.").arg(f)});
                return {};
            }
            pdf = o.pdf;
            isdoc = o.isdoc;
        } catch (const Chyba& e) {
            odmitnute.append({f, e.zprava()});
            return {};
        }
        if (!je_pdf(pdf)) {
            odmitnute.append({f, QStringLiteral("Příloha „%1“: PDF v archivu ISDOCX není dokument PDF.").arg(f)});
            return {};
        }
        const QString n = volnyNazev(nazevZIsdocx(f), pouzite);
        ulozPdf(n, pdf);
        const QString i = replace_all(n, QStringLiteral(".pdf"), QStringLiteral(".isdoc"));
        pouzite.insert(i.toLower());
        zapisSoubor(cesta(i), isdoc);
        return n;
    }
    // A message whose invoice came as e-invoice XML alone (UBL, CII, ZUGFeRD 1.0, an ISDOC without
    // a PDF): the PDF drawn from each such attachment is its document, the XML its companion
    // (priprav_doklad). Only when the message brought no PDF; returns the PDFs' file names.
    QStringList efakturyBezPdf() {
        QStringList pdf;
        for (const CastZpravy& c : zprava.casti) {
            const DruhVstupu druh = c.priloha ? druh_vstupu(c.obsah) : DruhVstupu::Jiny;
            if (druh != DruhVstupu::EFaktura && druh != DruhVstupu::Isdoc)
                continue;
            const QString f = bezpecny_nazev(c.nazev);
            // An XML the hardened reader refuses is no document (it stays out of the queue); a
            // file that cannot be written fails the message as any attachment does.
            try {
                precti_fakturu(c.obsah, f);
            } catch (const Chyba&) {
                continue;
            }
            // An ISDOC kept as it came gives way to the one beside its drawn PDF.
            if (druh == DruhVstupu::Isdoc)
                QFile::remove(cesta(f));
            const PripravenyDoklad d = priprav_doklad(c.obsah, f, slozka);
            pouzite.insert(QFileInfo(d.pdf).fileName().toLower());
            pdf.append(QFileInfo(d.pdf).fileName());
        }
        return pdf;
    }
    void ulozEml(const QStringList& cesty) const {
        if (textEmailu.isEmpty())
            return;
        for (const QString& p : cesty)
            zapisText(replace_all(p, QStringLiteral(".pdf"), QStringLiteral(".eml")), textEmailu);
    }
};

void ukazPrubeh(PrubehPosty& prubeh, const QString& f) {
    prubeh.titulek(QStringLiteral("...") + left_n(QFileInfo(f).fileName(), 19) + QStringLiteral("..."));
    prubeh.udalosti();
    // The half second also counts towards pauzMs of the run, as the progress object passed in by
    // spust() adds up the pauses.
    prubeh.pauza(500);
}

} // namespace

bool je_pdf(const QByteArray& obsah) {
    return obsah.left(1024).contains("%PDF-");
}

ChybaZapisu::ChybaZapisu(const QString& soubor, const QString& proc)
    : Chyba(QStringLiteral("Soubor %1 nelze zapsat (%2). %3 Příjem pošty skončil; zpráva zůstala ve schránce a "
                           "přijde s dalším příjmem.")
                .arg(QDir::toNativeSeparators(soubor), proc, volne_misto(QFileInfo(soubor).absolutePath()))) {}

UlozenePrilohy uloz_prilohy_imap(const PrijataZprava& zprava, const QString& slozka, PrubehPosty& prubeh) {
    Ukladani u{zprava, slozka, {}, {}, {}};
    UlozenePrilohy vysledek = u.zaklad();
    QStringList nazvy;
    prubeh.udalosti();
    for (const CastZpravy& c : zprava.casti) {
        if (c.priloha) {
            const QString f = bezpecny_nazev(c.nazev);
            const bool pdf = je_pdf(c.obsah);
            if (obsahuje(f, ".isdocx")) {
                ukazPrubeh(prubeh, f);
                const QString n = u.ulozIsdocx(f, c.obsah);
                if (!n.isEmpty())
                    nazvy.append(n);
            } else if (pdf) {
                ukazPrubeh(prubeh, f);
                const QString n = volnyNazev(nazevPdf(f), u.pouzite);
                u.ulozPdf(n, c.obsah);
                nazvy.append(n);
            } else {
                if (obsahuje(f, ".pdf"))
                    u.odmitnute.append({f, popisNePdf(f, c.obsah)});
                if (obsahuje(f, ".isdoc")) {
                    ukazPrubeh(prubeh, f);
                    zapisSoubor(u.cesta(volnyNazev(f, u.pouzite)), c.obsah);
                }
                if (obsahuje(f, ".txt")) {
                    ukazPrubeh(prubeh, f);
                    // The converted PDF never replaces a PDF attachment of the same name ("a.pdf"
                    // beside "a.txt"): it gets a free name, and the text is saved under the matching
                    // ".txt" name.
                    const QString pdfNazev =
                        volnyNazev(replace_all(f, QStringLiteral(".txt"), QStringLiteral(".pdf")), u.pouzite);
                    const QString txt = replace_all(pdfNazev, QStringLiteral(".pdf"), QStringLiteral(".txt"));
                    zapisSoubor(u.cesta(txt), c.obsah);
                    QFile::remove(u.cesta(pdfNazev));
                    // Converted into exactly the queued name ("VYPIS.TXT" gives "VYPIS.pdf").
                    txt_do_pdf(u.cesta(txt), c.kodovani, u.cesta(pdfNazev));
                    QFile::remove(u.cesta(txt));
                    nazvy.append(pdfNazev);
                }
                if (obsahuje(f, ".xml") && f.contains(QStringLiteral("SIDUS"))) {
                    ukazPrubeh(prubeh, f);
                    zapisSoubor(u.cesta(volnyNazev(f, u.pouzite)), c.obsah);
                }
            }
        }
        prubeh.udalosti();
        u.textCasti(c);
    }
    if (nazvy.isEmpty())
        nazvy = u.efakturyBezPdf();
    if (!nazvy.isEmpty()) {
        QStringList cesty;
        for (const QString& n : faktura_napred(nazvy))
            cesty.append(u.cesta(n));
        u.ulozEml(cesty);
        vysledek.cesty = cesty;
    }
    vysledek.odmitnute = u.odmitnute;
    prubeh.titulek(QStringLiteral("...zpracování, strpení..."));
    prubeh.udalosti();
    prubeh.pauza(500);
    return vysledek;
}

UlozenePrilohy uloz_prilohy_pop3(const PrijataZprava& zprava, const QString& slozka) {
    Ukladani u{zprava, slozka, {}, {}, {}};
    UlozenePrilohy vysledek = u.zaklad();
    for (const CastZpravy& c : zprava.casti) {
        if (c.priloha) {
            const QString f = bezpecny_nazev(c.nazev);
            if (obsahuje(f, ".isdocx")) {
                const QString n = u.ulozIsdocx(f, c.obsah);
                if (!n.isEmpty())
                    vysledek.cesty.append(u.cesta(n));
            } else if (je_pdf(c.obsah)) {
                const QString n = volnyNazev(nazevPdf(f), u.pouzite);
                u.ulozPdf(n, c.obsah);
                vysledek.cesty.append(u.cesta(n));
            } else {
                if (obsahuje(f, ".pdf"))
                    u.odmitnute.append({f, popisNePdf(f, c.obsah)});
                if (obsahuje(f, ".isdoc"))
                    zapisSoubor(u.cesta(volnyNazev(f, u.pouzite)), c.obsah);
            }
        }
        u.textCasti(c);
    }
    if (vysledek.cesty.isEmpty())
        for (const QString& n : u.efakturyBezPdf())
            vysledek.cesty.append(u.cesta(n));
    u.ulozEml(vysledek.cesty);
    vysledek.odmitnute = u.odmitnute;
    return vysledek;
}

void txt_do_pdf(const QString& cesta, const QString& kodovani, const QString& cilovy) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw ChybaZapisu(cesta, f.errorString());
    QString text = dekoduj(f.readAll(), kodovani);
    f.close();
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    const QString cil = cilovy.isEmpty() ? replace_all(cesta, QStringLiteral(".txt"), QStringLiteral(".pdf")) : cilovy;
    QFile::remove(cil);
    {
        QPdfWriter pdf(cil);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Vorna - zásobník PDF"));
        QTextDocument doc;
        QFont pismo = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        pismo.setPointSizeF(8);
        doc.setDefaultFont(pismo);
        doc.setPlainText(text);
        doc.print(&pdf);
    }
    // QPdfWriter reports no write error: a PDF without its end was cut off (a full disk).
    QFile vysledek(cil);
    bool cely = vysledek.open(QIODevice::ReadOnly) && vysledek.size() >= 8;
    if (cely && vysledek.seek(vysledek.size() - qMin<qint64>(64, vysledek.size())))
        cely = vysledek.readAll().contains("%%EOF");
    vysledek.close();
    if (!cely) {
        QFile::remove(cil);
        throw ChybaZapisu(cil, QStringLiteral("převod textové přílohy do PDF se nezapsal celý"));
    }
}

} // namespace vorna
