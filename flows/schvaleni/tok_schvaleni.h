#pragma once
// Verification and approval of the opened record: the persons who verify it ("ověřuje" and the
// person list saved), "bez ověření", "zařadit", "odmítnout", "označit záznam jako zrušený", the
// question before the overview's current row leaves a record whose filing is pending, and the
// approval run of start mode N with its pending mark. The work is done by core/register/schvaleni.h
// and uklid.h; the questions and messages go through the dialogs seam; what changed is told by the
// results and the signals. Errors nobody expects are thrown to the caller (its general error dialog).
//
// The actions work on the opened record: the one the Doklad names, as record opening read it. The
// overview's current row may have moved since, while the form, the persons line and the working PDF
// still belong to the opened record.
#include "core/common/nastaveni.h"
#include "core/register/schvaleni.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

// The window tests' access (tests/okno/pristup_okna.h).
struct PristupKOknu;

namespace vorna {

class BehZarazeni;
class DbSpojeni;
class Doklad;
class OtevreniZaznamu;

class TokSchvaleni : public QObject {
    Q_OBJECT

  public:
    // `d` (its opened record and series), `db` and `otevreni` (the row it read) outlive the flow;
    // `start` is the run's start mode and series.
    TokSchvaleni(Doklad& d, DbSpojeni& db, const OtevreniZaznamu& otevreni, const StartParametry& start,
                 QObject* parent = nullptr);
    ~TokSchvaleni() override;

    // The Doklad names an opened record.
    bool zaznamOtevren() const;

    // ---- the person list
    // "ověřuje" applies: the document has a series and a record is opened.
    bool lzeVybratOsoby() const;
    // The persons of the document's series, those assigned to the opened record ticked; none when
    // the list does not apply.
    QVector<OsobaSeznamu> osoby();
    // The opened record is not filed: "zařadit" and "odmítnout" apply to it.
    bool lzeZaradit() const;
    // "uložit" of the person list: `zaskrtnute[i]` ticks the i-th person of the list. Nothing when
    // the record changed elsewhere (refused, see dalsiZaznam); else the persons line is signalled.
    std::optional<UlozeneOsoby> ulozOsoby(const QVector<bool>& zaskrtnute);

    // ---- approval, filing, rejection: each asks first; true when done
    bool bezOvereni();
    bool zarad();
    bool odmitni();
    // "označit záznam jako zrušený" for the opened record (the row just opened by the caller): asks;
    // once confirmed, `obnovPrehled` runs after the change (or its refusal) and before any message.
    // True when the record was cancelled.
    bool zrusZaznam(const std::function<void()>& obnovPrehled);

    // ---- leaving the record
    // Leaving the opened record has to be asked now (start mode N, filing pending).
    bool hlidaRadek() const;
    // Asks whether to withdraw the pending filing; false keeps the row.
    bool smiOpustitRadek();
    // The filing pending mark of start mode N: set by a saved person list or "bez ověření", reset
    // by filing, rejection, the withdrawal, a refusal and by the window's clearing (zrusCekani).
    bool ceka() const { return m_ceka; }
    void zrusCekani() { m_ceka = false; }

    // ---- the approval run of start mode N: registered at the show step, ended with the window
    void zapisBeh();
    void ukonciBeh();
    // The run's id, empty when none is recorded.
    QString idBehu() const;

  signals:
    // The workflow is done with the opened record (filed, rejected, or refused because it changed
    // elsewhere): the overview is to be reopened, the window cleared and the current row opened.
    void dalsiZaznam();
    // The persons line of the opened record ("Ověřuje: …", empty without persons).
    void radekOsob(const QString& radek);
    // Leaving the record withdrew its pending filing: it is new again (`bezPoznamky`: its note
    // "bez ověření" went with it).
    void zarazeniStazeno(bool bezPoznamky);
    // The withdrawal was refused because the record changed elsewhere: the overview is to be
    // refreshed once the row has moved.
    void prehledZastaral();

  private:
    friend struct ::PristupKOknu;
    OtevrenyZaznam otevreny() const;
    // Runs a workflow action; false when the record has changed elsewhere meanwhile: the pending
    // mark is reset, dalsiZaznam signalled and the refusal shown.
    bool akceZaznamu(const std::function<void()>& akce);

    Doklad& m_d;
    DbSpojeni& m_db;
    const OtevreniZaznamu& m_otevreni;
    const StartParametry m_start;
    std::unique_ptr<BehZarazeni> m_beh;
    bool m_ceka = false;
};

} // namespace vorna
