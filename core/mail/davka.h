#pragma once
// The services of the e-mail batch worked through one document at a time: its protocol file
// "protokol.txt", the queue state (`fronta_emailu`, `pozice_fronty`), the copy of the document for
// attaching, recording a decision, and the retrieval run in the background. The interaction over
// them is the flow TokEmailu (flows/davka).
#include "core/database/db.h"
#include "core/register/pripojeni.h"
#include "core/mail/prijem.h"
#include "core/mail/prubeh.h"
#include "core/mail/vlakno.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <atomic>
#include <exception>
#include <optional>

namespace vorna {

// Caption of the queue's questions and of the window's other boxes.
inline const QString titulekFronty = QStringLiteral("Zásobník PDF dokladů");
// Caption of the error box of the two list commands while a batch is open.
inline const QString titulekPrikazuFronty = QStringLiteral("Vorna - zasobnik PDF");

// ---------------------------------------------------------------- the protocol file

// One line of the protocol file: the PDF's full path | the sending date (dd.mm.yyyy) | the message
// id | the sender's address. Missing fields are empty.
struct RadekProtokolu {
    QString pdf, datum, messId, adresa;
};
RadekProtokolu rozloz_radek(const QString& radek);
// The line of the protocol file for the document (the fields joined by "|").
QString slozeny_radek(const RadekProtokolu& r);

// The lines of a protocol file (Windows-1250, CR LF); empty lines are no documents. Throws Chyba
// when the file cannot be read.
QStringList cti_protokol(const QString& cesta);
// Writes the lines as the protocol file (Windows-1250, CR LF). Throws Chyba on failure.
void zapis_protokol(const QString& cesta, const QStringList& radky);

// ---------------------------------------------------------------- the queue state

// The batch being worked through: the lines of its protocol file and the index of the current line.
class DavkaEmailu {
  public:
    // Loads the protocol file; the position is 0. Throws Chyba when it cannot be read.
    void nacti(const QString& protokol);
    void nastav(const QStringList& radky);
    // Ends the batch: no lines, position 0.
    void vyprazdni();

    bool prazdna() const { return fronta_emailu.isEmpty(); }
    int pocet() const { return int(fronta_emailu.size()); }
    int pozice() const { return pozice_fronty; }
    const QStringList& radky() const { return fronta_emailu; }

    // What the window shows for the current position.
    RadekProtokolu aktualni() const;
    // Label17: the position + 1, " / ", the number of lines.
    QString textPozice() const;
    // Label16: the sender, " ", the file name of the PDF.
    QString textDokladu() const;

    // Step 3 of "další z emailu" after a decided document: the position moves on (when there are
    // lines); true when a next document is to be opened. Otherwise the batch is reset (no lines,
    // position 0) and false comes back.
    bool posun();

  private:
    QStringList fronta_emailu;
    int pozice_fronty = 0;
};

// The copy of the document that attaching works on: "_doklad.pdf" in this run's folder below
// "propojeni" of the program folder (made anew: an old copy deleted; a missing document yields none).
// Returns the path of the copy.
QString kopie_dokladu(const QString& pdf, const QString& programovaSlozka = QString());

// ---------------------------------------------------------------- recording a decision

// Writes the document's queue row back from `_nmess` into `vorna_message` with the state and the
// reason, in one transaction (the waiting row of a document taken back is replaced, the row gets a
// new id). Throws Chyba/DbChyba; nothing is changed then.
// `d`: the document on screen as its queue row knows it (doklad_fronty).
void zaznamenej_rozhodnuti(DbSpojeni& db, const DokladFronty& d, const QString& stav, const QString& duvod);

// The error box's text after a retrieval run that could not store some messages: one line per
// message (sender, subject, date, reason).
QString text_neprijatych(const QVector<NeprijataZprava>& neprijate);

// ---------------------------------------------------------------- the retrieval run in the background

// A message the run could not move to the read folder (the run went on): `titulek` empty, a plain
// message box without a caption ("Chyba E-Mail: ..."); otherwise an error box with that caption.
struct ChybaPresunu {
    QString zprava, titulek;
};

// One retrieval run ("z e-mailu") on a thread of its own over a connection of its own, so the
// window's connection stays free and the window keeps painting. Its progress comes as signals on
// the object's thread, in the order the run reports it; its end once as `skoncil`, after which
// vysledek(), chyba() and chybyPresunu() tell how it went.
class PrijemNaPozadi : public QObject {
    Q_OBJECT

  public:
    struct Zadani {
        DbNastaveni db; // the connection of the run (the window's settings)
        QString trace;  // its statement trace
        QString ini;    // vornafpdf.ini
        QString slozka; // the program folder (the batch folder is made below it)
    };

    explicit PrijemNaPozadi(QObject* parent = nullptr);
    // Cancels a running run and waits for its thread; nothing of it is reported any more.
    ~PrijemNaPozadi() override;

    // Starts the run; false (and nothing started) while another one runs.
    bool spust(const Zadani& z);
    bool bezi() const { return m_prace->bezi(); }
    // The run ends as soon as it can (what was stored stays stored and waiting); its end comes
    // as usual, with SchrankaChyba::Druh::Zruseno.
    void zrus() { m_zrus = true; }

    const VysledekPrijmu& vysledek() const { return m_vysledek; }
    // The error that ended the run; null when it ended normally.
    std::exception_ptr chyba() const { return m_prace->chyba(); }
    const QVector<ChybaPresunu>& chybyPresunu() const { return m_chybyPresunu; }

  signals:
    void text(const QString& t);    // the progress bar's text
    void rozsah(int n);             // the bar runs from 0 to n
    void pozice(int i);             // the bar's position
    void titulek(const QString& t); // the busy panel's caption
    void cekani(int s);             // the server keeps the run waiting s seconds; 0: it answered
    void skoncil();

  private:
    class Prubeh;
    std::atomic<bool> m_zrus{false};
    VysledekPrijmu m_vysledek;
    QVector<ChybaPresunu> m_chybyPresunu;
    PraceVeVlakne* m_prace; // a child; its thread ends before the members above go
};

} // namespace vorna
