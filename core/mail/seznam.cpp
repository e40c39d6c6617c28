#include "core/mail/seznam.h"
#include "core/common/ini.h"
#include "core/common/nastaveni.h"
#include "core/common/kodovani.h"
#include "core/common/slozka_behu.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/register/blob.h"
#include "core/register/stavy.h"
#include "core/mail/fronta.h"
#include "core/mail/davka.h"
#include "core/mail/mime.h"
#include "core/platform/platforma.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// `podminka` is appended straight after the table name, so it must be empty or start with a space,
// as " where stav = ?" does. Values belong in `parametry`, not in the text.
qint64 pocet(DbSpojeni& db, const QString& podminka, const QVector<DbHodnota>& parametry = {}) {
    const DbVysledek v = db.dotaz(u"select count(*) as pocet from vorna_message"_s + podminka, parametry);
    return v.prazdny() ? 0 : v[0].cele(u"pocet"_s);
}

QString slozka_programu(const QString& programovaSlozka) {
    return programovaSlozka.isEmpty() ? program_folder() : programovaSlozka;
}

// A stored file name used as a file in "zarchivu": it must name a file there and nothing else
// (it comes from a received message).
bool prosty_nazev(const QString& n) {
    // "." and ".." would mean the folder itself or its parent, not a file in it.
    if (n.isEmpty() || n == u"."_s || n == u".."_s)
        return false;
    // A separator or a colon could lead out of the folder: "a/b.pdf" and "C:x.pdf" are refused,
    // "smlouva 1.pdf" passes.
    for (const QChar c : n)
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write leaves
// an earlier file of that name as it was. A short write counts as a failure and skips the commit.
void zapis_soubor(const QString& cesta, const QByteArray& obsah) {
    QSaveFile f(cesta);
    if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size() || !f.commit())
        throw Chyba(u"Soubor %1 nelze zapsat: %2"_s.arg(QDir::toNativeSeparators(cesta), f.errorString()));
}

// Deletes every file in the folder and its subfolders but the run folder's lock; the subfolders stay.
void vyprazdni_slozku(const QString& slozka) {
    const QString zamek = QDir(slozka).filePath(QString::fromUtf16(k_zamekBehu));
    QDirIterator it(slozka, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f == zamek)
            continue;
        if (!QFile::remove(f))
            throw Chyba(u"Soubor %1 nelze smazat; dávku dokladů nelze připravit."_s.arg(QDir::toNativeSeparators(f)));
    }
}

} // namespace

// ---------------------------------------------------------------- counters

PoctyZprav pocty_zprav(DbSpojeni& db) {
    // The total is a count without a condition, not the sum of the three others, so rows in any
    // further state are in it too.
    PoctyZprav p;
    const QString podle = u" where stav = ?"_s;
    p.odmitnuto = pocet(db, podle, {DbHodnota::text(StavZpravy::odmitnut.toString())});
    p.prijato = pocet(db, podle, {DbHodnota::text(StavZpravy::zpracovan.toString())});
    p.ceka = pocet(db, podle, {DbHodnota::text(StavZpravy::ceka.toString())});
    p.celkem = pocet(db, QString());
    return p;
}

QString text_celkem(const PoctyZprav& p) {
    return u"Celkem: "_s + QString::number(p.celkem);
}

QString text_prijato(const PoctyZprav& p) {
    return u"Přijato: %1, čeká na zpracování: %2"_s.arg(p.prijato).arg(p.ceka);
}

QString text_odmitnuto(const PoctyZprav& p) {
    return u"Odmítnuto: "_s + QString::number(p.odmitnuto);
}

// ---------------------------------------------------------------- the list and its order

const QStringList& pole_seznamu() {
    // Serves both as the select list and as the set of columns the list may be sorted by. The
    // document itself (pdf) is left out; it is read by id when a batch or a preview needs it.
    static const QStringList pole{u"id"_s,    u"mess_id"_s,   u"doslo_dne"_s, u"adresa"_s,  u"stav"_s,
                                  u"duvod"_s, u"predmet"_s,   u"nazev_pdf"_s, u"datumcas"_s};
    return pole;
}

// A click on the current column turns the direction round; a click on another column keeps the
// direction. From "datumcas" descending, "adresa" gives descending, and a second click on "adresa"
// gives ascending. A name outside pole_seznamu() changes nothing.
void RazeniSeznamu::klik(const QString& pole) {
    if (!pole_seznamu().contains(pole))
        return;
    if (pole == m_sloupec)
        m_sestupne = !m_sestupne;
    else
        m_sloupec = pole;
}

// Waiting rows only, sorted by "adresa" ascending, end in "where stav = ? order by adresa asc, id
// asc" with one parameter. An unknown column falls back to "datumcas".
DotazSeznamu dotaz_seznamu(bool jennezpracovane, const RazeniSeznamu& razeni) {
    // The column name goes into the text, so it is taken from the program's own list only.
    const qsizetype i = pole_seznamu().indexOf(razeni.sloupec());
    const QString sloupec = pole_seznamu().at(i < 0 ? pole_seznamu().indexOf(u"datumcas"_s) : i);
    DotazSeznamu d;
    d.sql = u"select "_s + pole_seznamu().join(u", "_s) + u" from vorna_message"_s;
    if (jennezpracovane) {
        d.sql += u" where stav = ?"_s;
        d.parametry << DbHodnota::text(StavZpravy::ceka.toString());
    }
    // The id keeps rows of the same value in one order, so the remembered row is found again.
    d.sql += u" order by "_s + sloupec + (razeni.sestupne() ? u" desc, id desc"_s : u" asc, id asc"_s);
    return d;
}

DbVysledek otevri_seznam(DbSpojeni& db, bool jennezpracovane, const RazeniSeznamu& razeni) {
    const DotazSeznamu d = dotaz_seznamu(jennezpracovane, razeni);
    return db.dotaz(d.sql, d.parametry);
}

// ---------------------------------------------------------------- preparing a batch

QString chyba_stavu_dokladu(const QString& stav) {
    // An empty result means the document may be processed; any state but the waiting one gives a
    // message to show.
    if (stav == StavZpravy::ceka)
        return {};
    return u"Nelze zpracovat doklad.\rDoklad ve stavu: "_s + stav.toUpper() + u"!"_s;
}

QString zadny_nezpracovany() {
    return u"Nebyly nalezeny nezpracované doklady!"_s;
}

QString slozka_davky(const QString& programovaSlozka) {
    return slozka_behu_programu(u"zarchivu"_s, programovaSlozka);
}

QString protokol_davky(const QString& programovaSlozka) {
    return QDir(slozka_davky(programovaSlozka)).filePath(u"protokol.txt"_s);
}

QString priprav_davku(DbSpojeni& db, const QVector<DbRadek>& radky, const PripravaDavky& p) {
    for (const DbRadek& r : radky)
        if (!prosty_nazev(r.text(u"nazev_pdf"_s)))
            throw Chyba(u"Doklad „%1“ nelze připravit ke zpracování: jeho název není název souboru."_s.arg(
                r.text(u"nazev_pdf"_s)));

    // The working table is shared by every workstation: only this batch's documents are replaced.
    zajisti_tabulky_fronty(db);
    uklid_pracovni_tabulku(db);
    // This run's own batch folder: another workstation's batch in the shared program folder stays.
    const QDir zarchivu(slozka_davky(p.programovaSlozka));
    vyprazdni_slozku(zarchivu.path());

    // The copies in _nmess are one change: a failure leaves none.
    DbTransakce kopie(db);
    QHash<QString, int> zpravy; // message id -> its number in the batch (its subfolder)
    QStringList protokol;
    for (const DbRadek& r : radky) {
        const DbHodnota id = DbHodnota::cele(r.cele(u"id"_s));
        const QString nazev = r.text(u"nazev_pdf"_s);
        const DbVysledek bloby = db.dotaz(u"select pdf from vorna_message where id = ?"_s, {id});
        if (bloby.prazdny())
            throw Chyba(u"Doklad „%1“ už ve frontě e-mailů není (nejspíš ho mezitím zpracovala jiná stanice); dávku "
                        "nelze připravit."_s.arg(nazev));
        const QByteArray eml = zprava_radku(db, r.cele(u"id"_s));
        zapis_soubor(zarchivu.filePath(u"zprava.eml"_s), eml);

        const QString messId = r.text(u"mess_id"_s);
        if (!zpravy.contains(messId))
            zpravy.insert(messId, int(zpravy.size()) + 1);
        const QString slozka = zarchivu.filePath(QString::number(zpravy.value(messId)));
        if (!QDir().mkpath(slozka))
            throw Chyba(u"Složku %1 nelze vytvořit."_s.arg(QDir::toNativeSeparators(slozka)));
        const QString pdf = QDir(slozka).filePath(nazev);
        zapis_soubor(pdf, bloby[0].bajty(u"pdf"_s));

        // Each text part replaces the companion, so the last one stays.
        for (const CastZpravy& c : rozloz_zpravu(eml).casti)
            if (c.text && !c.textCasti.contains(u"multi-part"_s))
                write_text_file(companion_path(pdf, u".eml"_s), split_lines(c.textCasti));

        const QDateTime doslo = r.datumCas(u"doslo_dne"_s);
        protokol << slozeny_radek({QDir::toNativeSeparators(pdf),
                                   doslo.isValid() ? doslo.toString(u"dd.MM.yyyy"_s) : QString(), messId,
                                   r.text(u"adresa"_s)});
        // An older working copy of the same document (an earlier batch that kept it) gives way.
        db.prikaz(u"delete from _nmess where mess_id = ? and nazev_pdf = ?"_s,
                  {DbHodnota::text(messId), DbHodnota::text(nazev)});
        kopiruj_do_pracovni(db, r.cele(u"id"_s));
    }
    kopie.potvrd();
    const QString cesta = zarchivu.filePath(u"protokol.txt"_s);
    zapis_protokol(cesta, protokol);
    return cesta;
}

PripravaNaPozadi::PripravaNaPozadi(QObject* parent) : QObject(parent), m_prace(new PraceVeVlakne(this)) {
    connect(m_prace, &PraceVeVlakne::skoncila, this, &PripravaNaPozadi::skoncila);
}

PripravaNaPozadi::~PripravaNaPozadi() {
    // Deleted here and not left to the QObject parent, which would delete it only after m_protokol
    // is destroyed, while the work still refers to this object.
    delete m_prace;
}

// Returns false while an earlier batch is running. The path is cleared before the start and set
// only after priprav_davku succeeds, so an empty m_protokol at the end means that no batch was
// prepared.
bool PripravaNaPozadi::spust(const DbNastaveni& db, const QString& trace, const QVector<DbRadek>& radky,
                             const QString& programovaSlozka) {
    if (m_prace->bezi())
        return false;
    m_protokol.clear();
    // The arguments are captured by value because the work outlives this call. The connection is
    // created inside the work, so the caller's own is not used from another thread.
    return m_prace->spust([this, db, trace, radky, programovaSlozka] {
        DbSpojeni spojeni;
        spojeni.nastav(db);
        spojeni.nastavTrace(trace);
        const QString protokol = priprav_davku(spojeni, radky, {programovaSlozka});
        m_prace->posli([this, protokol] { m_protokol = protokol; });
    });
}

// ---------------------------------------------------------------- the window's own settings

namespace {
const QString sekcePolohy = u"Tseznam"_s;
QString soubor_rozlozeni(const QString& programovaSlozka) {
    return QDir(slozka_programu(programovaSlozka)).filePath(u"seznam.ini"_s);
}
} // namespace

// The layout is binary, so it is kept as Base64 text to fit an ini value. Without the file the
// result is empty.
QByteArray rozlozeni_seznamu(const QString& programovaSlozka) {
    const QString soubor = soubor_rozlozeni(programovaSlozka);
    if (!QFileInfo::exists(soubor))
        return {};
    return QByteArray::fromBase64(IniSoubor(soubor).readString(u"DBGrid1"_s, u"Sloupce"_s).toLatin1());
}

void uloz_rozlozeni_seznamu(const QByteArray& rozlozeni, const QString& programovaSlozka) {
    IniSoubor ini(soubor_rozlozeni(programovaSlozka));
    ini.writeString(u"DBGrid1"_s, u"Sloupce"_s, QString::fromLatin1(rozlozeni.toBase64()));
}

// Both keys must exist; this tells a window stored at 0,0 from one whose position was never
// stored.
std::optional<QPoint> poloha_seznamu() {
    const IniSoubor ini(soubor_nastaveni());
    if (!ini.hasKey(sekcePolohy, u"Left"_s) || !ini.hasKey(sekcePolohy, u"Top"_s))
        return std::nullopt;
    return QPoint(ini.readInteger(sekcePolohy, u"Left"_s, 0), ini.readInteger(sekcePolohy, u"Top"_s, 0));
}

// A Chyba during the save is swallowed, so a lost position does not disturb the caller;
// uloz_rozlozeni_seznamu lets its errors through.
void uloz_polohu_seznamu(const QPoint& poloha) {
    try {
        IniSoubor ini(soubor_nastaveni());
        ini.writeInteger(sekcePolohy, u"Left"_s, poloha.x());
        ini.writeInteger(sekcePolohy, u"Top"_s, poloha.y());
    } catch (const Chyba&) {
    }
}

// ---------------------------------------------------------------- the preview

QString soubor_nahledu(const QString& programovaSlozka) {
    // The desktop's viewer may reload a file that changes: another workstation's preview must not
    // replace the one shown here.
    return QDir(slozka_behu_programu(u"nahled_pdf"_s, programovaSlozka)).filePath(u"nahled.pdf"_s);
}

bool nahled_otevren_jinde(const QString& programovaSlozka) {
    const QString nahled = soubor_nahledu(programovaSlozka);
    return QFileInfo::exists(nahled) && platforma().souborOtevrenJinde(nahled);
}

void otevri_nahled(DbSpojeni& db, qint64 id, const QString& programovaSlozka) {
    const QString nahled = soubor_nahledu(programovaSlozka);
    const DbVysledek v = db.dotaz(u"select pdf, duvod from vorna_message where id = ?"_s, {DbHodnota::cele(id)});
    if (v.prazdny())
        throw Chyba(u"Doklad už ve frontě e-mailů není; náhled nelze ukázat."_s);
    // The row of a message that could not be stored has no document.
    if (v[0].jeNull(u"pdf"_s))
        throw Chyba(u"Zpráva nemá uložený doklad, náhled nelze ukázat: "_s + v[0].text(u"duvod"_s));
    QDir().mkpath(QFileInfo(nahled).path());
    if (QFileInfo::exists(nahled) && !QFile::remove(nahled))
        throw Chyba(u"Soubor %1 nelze smazat; náhled nelze ukázat."_s.arg(QDir::toNativeSeparators(nahled)));
    zblobu(v[0], nahled);
    if (platforma().otevriVychozimProgramem(nahled) == 0)
        throw Chyba(u"Náhled %1 nelze otevřít: program pro otevírání dokumentů (xdg-open) se nepodařilo spustit."_s.arg(
            QDir::toNativeSeparators(nahled)));
}

// Returns row indexes into `seznam`. With `vsechny`, a list whose rows 0 and 3 are waiting gives
// {0, 3}. Otherwise the current row is returned whatever its state, or nothing when the index is
// out of range, such as -1.
QVector<int> radky_davky(const DbVysledek& seznam, int aktualni, bool vsechny) {
    QVector<int> radky;
    if (!vsechny) {
        if (aktualni >= 0 && aktualni < seznam.pocet())
            radky << aktualni;
        return radky;
    }
    for (int i = 0; i < seznam.pocet(); ++i)
        if (seznam[i].text(u"stav"_s) == StavZpravy::ceka)
            radky << i;
    return radky;
}

} // namespace vorna
