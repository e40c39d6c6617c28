#pragma once
// The document being worked on: the loaded PDF and what came with it (the e-mail's message id and
// text, the ISDOC file), its type, its QR data, the form's values with the source of each, the
// record it belongs to and whether it is saved. Intake fills it, saving takes it, the window shows
// it: every change is signalled, the window sets its controls from the signals and writes what the
// operator types back with Zdroj::Rucne.
#include "core/common/formular.h"
#include "core/recognition/dataqr.h"
#include "core/registry/overeni.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vorna {

// The document type chosen by the two boxes of the window.
enum class TypDokladu {
    Nezvolen,   // neither box ticked
    Faktura,    // "přijatá faktura"
    JinyDoklad, // "jiný doklad k faktuře"
};

class Doklad : public QObject, public Formular {
    Q_OBJECT

  public:
    explicit Doklad(QObject* parent = nullptr);

    // ---- the form (Formular): text() reads a value; setText() is a value typed by the operator.
    QString text(Pole p) const override;
    void setText(Pole p, const QString& v) override;
    // A value with its source; signals zmenaPole when the value or its source changes.
    void nastav(Pole p, const QString& v, Zdroj z);
    Zdroj zdroj(Pole p) const;
    // A view of the form whose setText records every value with the source `z` (for the
    // recognition steps, which write through Formular).
    class Zapis;

    // ---- the loaded document
    // The loaded PDF (aktualni_pdf); a document is loaded when it is not empty.
    const QString& pdf() const { return m_pdf; }
    bool nacten() const { return !m_pdf.isEmpty(); }
    const QString& messId() const { return m_messId; }
    const QStringList& textEmailu() const { return m_textEmailu; }
    const QString& isdoc() const { return m_isdoc; }
    DataQr& dataqr() { return m_dataqr; }
    const DataQr& dataqr() const { return m_dataqr; }
    TypDokladu typ() const { return m_typ; }
    // The note to an attached document (Memo3).
    const QString& poznamka() const { return m_poznamka; }

    // Loading begins here: the PDF being loaded and the message it came with, shown at once,
    // before the recognition runs; signals zmenaPdf when the PDF changes.
    void otevri(const QString& pdffile, const QString& messId = QString());
    // Loading ends here: the PDF, the message id and the e-mail text of the document; signals
    // zmenaPdf when the PDF changes, then nacten. The form and the QR data are filled before by
    // the recognition.
    void nacti(const QString& pdffile, const QString& messId, const QStringList& textEmailu,
               const QString& isdoc = QString());
    // The PDF alone changes (the PDF replacement of an opened record, a scan); signals zmenaPdf.
    void nahradPdf(const QString& pdffile);
    void setTyp(TypDokladu t);
    // The note and the e-mail text; signal zmenaTextu when they change.
    void setPoznamka(const QString& text);
    void setTextEmailu(const QStringList& radky);
    // The status line of the document ("Zpracovávám: …", "Náhrada PDF záznamu …"); signals
    // zmenaStavu.
    const QString& stav() const { return m_stav; }
    void setStav(const QString& text);
    // The save is about to stamp and move the loaded PDF: whoever shows it lets it go now
    // (signals uvolnitPdf; the receivers finish before this returns).
    void uvolniPdf();

    // ---- the record of the inbox the document belongs to
    // porsken of the record opened from the overview; empty when none.
    const QString& zaznam() const { return m_zaznam; }
    void setZaznam(const QString& porsken);
    // The PDF replacement mode of attaching: the next loaded PDF replaces the record's PDF.
    bool nahradaPdf() const { return m_nahradaPdf; }
    void setNahradaPdf(bool ano);

    // ---- saved or not
    // A loaded document (or an opened record) has changes that "uložit" would store.
    bool neulozen() const { return m_neulozen; }
    void setNeulozen(bool ano);

    // ---- what the public registries say of the supplier (the VAT register, ARES)
    const OvereniDokladu& overeni() const { return m_overeni; }
    // A check is running (its answer has not come yet).
    bool overeniBezi() const { return m_overeniBezi; }
    // Signals zmenaOvereni.
    void setOvereni(const OvereniDokladu& o, bool bezi);
    // The save stored the document as record `porsken` (the new or the corrected one); signals
    // ulozen before the document is cleared.
    void oznacUlozeni(qint64 porsken);

    // Everything back to an empty document: no PDF, message, record or type, empty QR data,
    // every field empty except `vychozi` (today's received date, the currency, the series),
    // whose values get Zdroj::Zadny. Signals vycisten.
    void vycisti(const QMap<Pole, QString>& vychozi = {});

  signals:
    void zmenaPole(vorna::Pole p);
    void zmenaPdf();
    void zmenaStavu(const QString& text);
    void zmenaTextu();
    void uvolnitPdf();
    void nacten();
    void vycisten();
    void zmenaTypu(vorna::TypDokladu t);
    void zmenaZaznamu();
    void zmenaUlozeni(bool neulozen);
    void zmenaOvereni();
    void ulozen(qint64 porsken);

  private:
    QMap<Pole, QString> m_hodnoty;
    QMap<Pole, Zdroj> m_zdroje;
    DataQr m_dataqr;
    QString m_pdf, m_messId, m_isdoc, m_poznamka, m_zaznam, m_stav;
    QStringList m_textEmailu;
    TypDokladu m_typ = TypDokladu::Nezvolen;
    bool m_nahradaPdf = false;
    bool m_neulozen = false;
    OvereniDokladu m_overeni;
    bool m_overeniBezi = false;
};

class Doklad::Zapis : public Formular {
  public:
    Zapis(Doklad& d, Zdroj z) : m_d(d), m_z(z) {}
    QString text(Pole p) const override { return m_d.text(p); }
    void setText(Pole p, const QString& v) override { m_d.nastav(p, v, m_z); }

  private:
    Doklad& m_d;
    Zdroj m_z;
};

} // namespace vorna
