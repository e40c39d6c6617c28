#pragma once
// Record opening ("zobrazit, nebo opravit záznam", a double-click in the overview): the record of
// the inbox becomes the document being worked on. The record is read once (its row with the PDF),
// its values fill the form as Zdroj::Zaznam, the Doklad names the record (Doklad::setZaznam), its
// PDF is written into the run's work file for the viewer and the status line tells what was
// opened. No pause, no dialog: what the window shows of the record follows from the result.
#include "core/database/db.h"
#include "core/register/zaznam.h"

#include <QObject>
#include <QString>

namespace vorna {

class Doklad;

// What record opening gives the window.
struct OtevrenyDoklad {
    ZaznamZasobniku zaznam; // the record's values as read
    QString pdf;            // its PDF, written into the work file
};

class OtevreniZaznamu : public QObject {
    Q_OBJECT

  public:
    OtevreniZaznamu(Doklad& doklad, DbSpojeni& db, QObject* parent = nullptr);

    // Opens the record `porsken` into the document. Throws Chyba when the record cannot be read
    // or its PDF not written (the document then names the record, its form perhaps filled).
    OtevrenyDoklad otevri(qint64 porsken);
    // The row of the record opened last (empty before the first opening).
    const DbRadek& zaznam() const { return m_zaznam; }
    // Writes the pdf column of that row into `soubor`.
    void zblobu(const QString& soubor) const;
    const Doklad& doklad() const { return m_doklad; }

  private:
    Doklad& m_doklad;
    DbSpojeni& m_db;
    DbRadek m_zaznam;
};

} // namespace vorna
