#pragma once
// The received-date stamp of a saved document: its picture ("stamp.png"), its place on the first
// page, and the stamping program that puts it there.
#include "core/common/chyba.h"
#include "core/platform/platforma.h"
#include <QColor>
#include <QDate>
#include <QImage>
#include <QString>
#include <memory>

class QProcess;

namespace vorna {

// The stamp's font: "Tahoma" where it is installed, otherwise a sans of similar metrics
// ("Liberation Sans", then "DejaVu Sans"); the default sans when none of them is there.
QString pismo_razitka();

// "blue" gives blue (0, 0, 255), "red" and every other name red (255, 0, 0).
QColor barva_razitka(const QString& barva);

// The stamp text of a date: dd.mm.yyyy.
QString text_razitka(const QDate& datum);

// The stamp picture: the text in the stamp's font, `velikost` points at 96 dpi, regular; the
// picture is the measured text width w and height h plus 4 pixels each way, white, with a solid
// frame 2 pixels wide from (1, 1) to (w + 4, h + 4) and the text's top left corner at (2, 2),
// frame and text in the colour. Needs a QGuiApplication (fonts).
QImage obrazek_razitka(const QString& text, const QString& barva, int velikost);

// Draws the stamp picture and saves it as the PNG `soubor` (a relative name lies in the program
// folder); an existing file of that name is deleted first. False when it could not be written:
// then there is no file of that name.
bool uloz_razitko(const QString& soubor, const QString& text, const QString& barva, int velikost);

// Where the stamp goes on the first page: X = page width − 130, Y = page height − 30, whole
// points (the integer parts of width and height), measured from the lower left corner of the
// page as it is shown (its crop box, turned by its rotation), as the stamping program takes them.
struct PoziceRazitka {
    int x = 0;
    int y = 0;
};
PoziceRazitka pozice_razitka(const QString& pdf); // throws Chyba when the PDF cannot be read

// Runs the stamping program of the tool table on `pdf` with "stamp.png" of the program folder at
// `pozice`, hidden, in the program folder, and waits for its end within the tool's time limit
// (no window events run meanwhile: the stamping program ends in moments).
// An older stamped copy is deleted first. Returns the stamped copy (cesta_orazitkovaneho);
// throws Chyba when the program did not start or left no readable copy with the pages of `pdf`.
QString orazitkuj(const QString& pdf, const PoziceRazitka& pozice);

// The stamping program kept running for a run of many saves (an import): one worker process
// "razitko --sluzba" in the program folder stamps document after document, so a save does not pay
// for a program start. Each document is stamped within the tool's time limit (from the request
// to the answer, the worker's start included); a worker that outlives it is ended, one that
// ends unasked is noticed at once, and the document then fails with a Czech message while the
// next document starts a new worker. Where the stamper is "pdfstamp.jar" (razitko_pres_javu)
// every document is stamped by a process of its own, as orazitkuj does. Used from one thread;
// the waits process no window events.
class PracovnikRazitka {
  public:
    // `lhuta_ms`: the time limit of one document (< 0: the tool table's).
    explicit PracovnikRazitka(int lhuta_ms = -1);
    ~PracovnikRazitka(); // the worker is asked to end, and ended when it does not
    PracovnikRazitka(const PracovnikRazitka&) = delete;
    PracovnikRazitka& operator=(const PracovnikRazitka&) = delete;

    // orazitkuj through the worker: the same arguments, the same stamped copy, the same checks
    // of it; throws Chyba as orazitkuj does, with the stamping program's own message when it
    // refused the document.
    QString orazitkuj(const QString& pdf, const PoziceRazitka& pozice);
    // The process id of the running worker; 0 when none runs.
    qint64 pid() const;

  private:
    void spust(const Proces& p);
    void ukonci();
    // The answer to the request just sent: the exit code and the messages.
    int odpoved(const Proces& p, qint64 zbyva_ms, QString& zpravy);

    int m_lhuta;
    std::unique_ptr<QProcess> m_proces;
    QString m_program, m_slozka; // of the running worker
};

} // namespace vorna
