#pragma once
// The end of a scan: the scanned PDF (SkenovaniDokladu::hotovo) becomes the document being worked
// on, not saved yet, and is read (OCR, QR codes of the pages) in the background. What was found
// fills the form where the operator has typed nothing meanwhile; a document replaced meanwhile
// takes nothing of it. The status line (Doklad::stav) says that the text is being read.
#include <QObject>
#include <QString>

namespace vorna {

class DbSpojeni;
class Doklad;

class RozpoznaniSkenu : public QObject {
    Q_OBJECT

  public:
    RozpoznaniSkenu(Doklad& doklad, DbSpojeni& db, QObject* parent = nullptr);

    // The scanned `pdf` loaded into the document and its reading started.
    void nacti(const QString& pdf);
    // A reading started by nacti has not ended yet.
    bool bezi() const { return m_bezi > 0; }

  signals:
    // The scanned document is in the Doklad (the window enables its form).
    void nacten(const QString& pdf);
    // The reading has ended (also for a document replaced meanwhile).
    void precteno();

  private:
    Doklad& m_doklad;
    DbSpojeni& m_db;
    int m_bezi = 0;
};

} // namespace vorna
