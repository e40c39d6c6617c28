#pragma once
// "připojit k fakturám": the menu entry of the overview over the document being worked on. With
// "jiný doklad k faktuře" the document's pages are appended to the chosen invoices (after the
// operator's confirmation), its e-mail queue row is written back and an e-mail batch moves on;
// on an empty window the overview's current record is opened for a replacement PDF; with
// "přijatá faktura" it only refuses.
//
// The flow asks through the dialogs seam and tells the window through its signals what to do
// and what changed; the overview's rows come in as the ids of the chosen invoices.
#include "core/register/pripojeni.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace vorna {

class DbSpojeni;
class Doklad;

class PripojeniDokladu : public QObject {
    Q_OBJECT

  public:
    // `doklad` is the window's document (read for its state, its replacement mode set);
    // `soubory` the working files of the run (by default those of this run's folder in the
    // program folder, taken anew for every attach run: a folder deleted meanwhile is made again).
    PripojeniDokladu(DbSpojeni& db, Doklad& doklad, std::optional<SouboryPripojeni> soubory = std::nullopt,
                     QObject* parent = nullptr);

    // The menu entry (novpipojenPDFfaktury1Click) with the ids of the overview's selected rows.
    void pripojit(const QList<quint32>& idFaktur);
    // The attach run over the invoices `idFaktur` (pripoj_pdf_kfakture): refuses an empty list,
    // asks, attaches, writes the queue row back, then the window is cleared and the batch moves on.
    // A declined question writes the row back as waiting and clears. A failure throws its Chyba:
    // nothing is changed and the document stays.
    void pripojKFakturam(const QList<quint32>& idFaktur);

  signals:
    // The run over the invoices starts (true) and ends, also by a failure (false).
    void zaneprazdneno(bool bezi);
    // The invoice of that id is being handled now.
    void naFakture(quint32 id);
    // The window opens the overview's current record (as "zobrazit, nebo opravit záznam") and
    // writes what it opened into the document (Doklad::setZaznam).
    void otevritZaznam();
    // "ze složky" and "ze skenu" may be used (for the replacement PDF).
    void vstupPovolen();
    // The status line's text.
    void stav(const QString& text);
    // The window is cleared as "vyčistit" does.
    void vycistit();
    // The e-mail batch moves on after the decided document and opens its next one.
    void dalsiZFronty();

  private:
    void nahradaPdf();

    DbSpojeni& m_db;
    Doklad& m_doklad;
    std::optional<SouboryPripojeni> m_soubory;
};

} // namespace vorna
