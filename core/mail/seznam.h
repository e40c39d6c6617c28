#pragma once
// The list of documents received by e-mail (`vorna_message`) behind the e-mail documents window:
// its counters, its query and sort order, the preview of a stored PDF, and preparing a batch of
// waiting documents in the folder "zarchivu" for queue processing.
#include "core/database/db.h"
#include "core/mail/vlakno.h"
#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace vorna {

// Caption of the window's boxes.
inline const QString titulekSeznamu = QStringLiteral("Vorna - zasobník PDF");

// ---------------------------------------------------------------- counters

struct PoctyZprav {
    qint64 odmitnuto = 0; // stav "odmítnut"
    qint64 prijato = 0;   // stav "zpracován"
    qint64 ceka = 0;      // empty stav
    qint64 celkem = 0;
};
// Counts the whole table, whatever the list shows.
PoctyZprav pocty_zprav(DbSpojeni& db);
// Label1 "Celkem: T", Label2 "Přijato: P, čeká na zpracování: W", Label3 "Odmítnuto: R".
QString text_celkem(const PoctyZprav& p);
QString text_prijato(const PoctyZprav& p);
QString text_odmitnuto(const PoctyZprav& p);

// ---------------------------------------------------------------- the list and its order

// The nine fields of the list query, in its column order.
const QStringList& pole_seznamu();

// The list's sort order: one of the nine fields, descending or ascending. At first `datumcas`
// descending.
class RazeniSeznamu {
  public:
    const QString& sloupec() const { return m_sloupec; }
    bool sestupne() const { return m_sestupne; }
    // A click on the title of the column showing `pole`: another field becomes the sort column
    // with the direction kept; the sort column again flips the direction. A field outside the
    // nine changes nothing.
    void klik(const QString& pole);

  private:
    QString m_sloupec = QStringLiteral("datumcas");
    bool m_sestupne = true;
};

struct DotazSeznamu {
    QString sql;
    QVector<DbHodnota> parametry;
};
// The list query: the nine fields of all rows, or (`jennezpracovane`) of the waiting rows only,
// in the sort order. The sort column is put into the text only from the list of nine fields.
DotazSeznamu dotaz_seznamu(bool jennezpracovane, const RazeniSeznamu& razeni);
DbVysledek otevri_seznam(DbSpojeni& db, bool jennezpracovane, const RazeniSeznamu& razeni);

// ---------------------------------------------------------------- preparing a batch

// The error box's text for a row that cannot be queued ("Nelze zpracovat doklad." and, on a new
// line, "Doklad ve stavu: " with the state in upper case and "!"); empty for a waiting row.
QString chyba_stavu_dokladu(const QString& stav);
// The error box's text when no waiting document was collected.
QString zadny_nezpracovany();

// The rows of the list to prepare, in the list's order: the current row (`vsechny` false; none when
// there is no current row), or every waiting row (`vsechny`). The current row's state is checked by
// the caller (chyba_stavu_dokladu).
QVector<int> radky_davky(const DbVysledek& seznam, int aktualni, bool vsechny);

// What preparing needs besides the rows.
struct PripravaDavky {
    QString programovaSlozka; // empty: the program folder
};

// The batch folder of this run: its run folder below "zarchivu" of the program folder
// ("zarchivu/<computer>-<process>-<mark>", core/common/slozka_behu.h), so that workstations sharing
// the program folder each work through their own batch. Throws Chyba when it cannot be made.
QString slozka_davky(const QString& programovaSlozka = QString());
// The protocol file of this run's batch: "protokol.txt" in slozka_davky.
QString protokol_davky(const QString& programovaSlozka = QString());

// Prepares the rows (each with at least `id`, `mess_id`, `nazev_pdf`, `doslo_dne`, `adresa`) as one
// batch, in their order: `_nmess` (made when missing, shared by the workstations) receives a copy of each row
// in place of any older copy of the same document (all or none), this run's batch folder
// (slozka_davky) is emptied (its files, also in subfolders), each document's stored PDF goes to
// "<batch folder>/<n>/<nazev_pdf>" — n counting the messages of the batch, so two documents of the
// same name from different messages keep their own files — with the last text part of its message
// (one not containing "multi-part") beside it as the ".eml" companion, and "protokol.txt" there
// lists them. Another run's batch folder is never touched. Returns the path of the protocol file.
// Throws Chyba (a file name that is no plain file name, a file that cannot be written or deleted,
// a row gone from the table) or DbChyba; no batch is ready then.
QString priprav_davku(DbSpojeni& db, const QVector<DbRadek>& radky, const PripravaDavky& p);

// The preparation on a thread of its own over a connection of its own, so the window keeps
// painting meanwhile; `skoncila` comes once it has ended, then protokol() or chyba() tell how.
class PripravaNaPozadi : public QObject {
    Q_OBJECT

  public:
    explicit PripravaNaPozadi(QObject* parent = nullptr);
    // Waits for a preparation still running; nothing of it is reported any more.
    ~PripravaNaPozadi() override;
    // `db`: the window connection's settings and trace; the rows as for priprav_davku.
    bool spust(const DbNastaveni& db, const QString& trace, const QVector<DbRadek>& radky,
               const QString& programovaSlozka = QString());
    bool bezi() const { return m_prace->bezi(); }
    // The protocol file of the prepared batch; empty after an error.
    const QString& protokol() const { return m_protokol; }
    // The error that ended the preparation (no batch is ready); null when it succeeded.
    std::exception_ptr chyba() const { return m_prace->chyba(); }

  signals:
    void skoncila();

  private:
    QString m_protokol;
    PraceVeVlakne* m_prace; // a child; its thread ends before the members above go
};

// ---------------------------------------------------------------- the window's own settings

// The grid's column layout as the window saved it ("seznam.ini" in the program folder); empty
// when there is none.
QByteArray rozlozeni_seznamu(const QString& programovaSlozka = QString());
void uloz_rozlozeni_seznamu(const QByteArray& rozlozeni, const QString& programovaSlozka = QString());
// Where the window stood at the end of its last run (section [Tseznam] of the program's settings);
// nothing before the first one.
std::optional<QPoint> poloha_seznamu();
// A settings file that cannot be written costs only the remembered position.
void uloz_polohu_seznamu(const QPoint& poloha);

// ---------------------------------------------------------------- the preview

// The preview file "nahled.pdf" in this run's folder below "nahled_pdf" of the program folder.
QString soubor_nahledu(const QString& programovaSlozka = QString());
// Whether another program holds the preview file open (the desktop's viewer of an earlier preview):
// a new preview must not replace it then.
bool nahled_otevren_jinde(const QString& programovaSlozka = QString());
// "zobrazit PDF dokladu" (the e-mail documents window's flow, flows/davka/nahled.h, asks
// nahled_otevren_jinde first): writes the stored PDF of the row `id` into the preview file and
// opens it with the desktop's PDF program. Throws Chyba when the row is gone or has no stored PDF
// (the row of a message that could not be stored: the message then names its reason), the file
// cannot be written or no program starts.
void otevri_nahled(DbSpojeni& db, qint64 id, const QString& programovaSlozka = QString());

} // namespace vorna
