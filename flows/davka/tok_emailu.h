#pragma once
// The e-mail batch as the operator works through it: "z e-mailu" (the retrieval run in the
// background, then the batch it queued), a batch of a protocol file opened document by document,
// "další z emailu" / "hotovo" with keep or reject, and "nezpracované" / "protokol přijatých PDF
// emailem", which open the e-mail documents window and start the batch it prepared.
//
// The flow asks the operator only through the dialogs seam and reads the document being worked
// on from the Doklad; what the window shows follows its signals.
#include "core/mail/davka.h"
#include "flows/davka/davka_dokladu.h"

#include <QObject>
#include <functional>

namespace vorna {

class Doklad;

// What the flow gets from around it.
struct OkoliTokuEmailu {
    // Loads the document of a protocol line (its PDF, received date and message id).
    std::function<void(const RadekProtokolu&)> nacti;
    // Clears the document as "vyčistit" does.
    std::function<void()> vycisti;
    // Shows the e-mail documents window (the waiting documents only, or all) until it is closed;
    // true when it prepared a batch in this run's batch folder (protokol_davky).
    std::function<bool(bool jennezpracovane)> seznam;
    // The program folder ("zarchivu", "propojeni" and vornafpdf.ini lie in it); empty: the
    // program's own.
    QString programovaSlozka;
};

class TokEmailu : public QObject, public DavkaDokladu {
    Q_OBJECT

  public:
    // `db`: the window's connection (a retrieval run opens one of its own with its settings).
    TokEmailu(DbSpojeni& db, const Doklad& doklad, OkoliTokuEmailu okoli, QObject* parent = nullptr);
    ~TokEmailu() override;

    // "z e-mailu": asks before an unsaved document is dropped, clears the document, checks the
    // settings and starts the run in the background. True when a run started: it ends with
    // prijemDokoncen, after its batch (if any) has opened.
    bool zEmailu();
    // "zrušit" while the run waits or works.
    void zrusPrijem();
    bool prijemBezi() const;

    // Starts the batch of the protocol file at that full path and opens its first document.
    void zpracujfa(const QString& protokol);
    // "další z emailu" / "hotovo".
    void dalsiZEmailu();
    // The batch moves on after a decided document (also after attaching) and opens the next one,
    // or is done; without a batch nothing changes.
    void dalsiDoklad() override;

    // ---- the batch as the window and the save flow see it (DavkaDokladu)
    void dalsi() override { dalsiZEmailu(); }
    void ulozeno() override;
    // The current document's queue row written back as waiting ("ponechat") or rejected, and the
    // window cleared.
    void ponech() override;
    void odmitni(const QString& duvod) override;
    // The e-mail documents window of OkoliTokuEmailu::seznam, given once the window exists.
    void setSeznam(std::function<bool(bool jennezpracovane)> seznam) { m_okoli.seznam = std::move(seznam); }
    // "nezpracované" (jennezpracovane) and "protokol přijatých PDF emailem".
    void otevriSeznam(bool jennezpracovane);

    // A batch is open (its panel shown, or documents in it) and whether it is done ("hotovo").
    bool otevrena() const override { return m_otevrena || !m_davka.prazdna(); }
    bool hotovo() const { return m_hotovo; }
    DavkaEmailu& davka() { return m_davka; }
    const DavkaEmailu& davka() const { return m_davka; }

  signals:
    // The batch opens its first document: the document type box on, "z e-mailu", "ze složky" and
    // "ze skenu" off.
    void zacatek();
    // A batch from the mailbox or the e-mail documents window is about to start: "vyčistit" off.
    void bezVycisteni();
    // The document at the position: Label17 and Label16; the batch panel shown.
    void pozice(const QString& pozice, const QString& doklad);
    // Button9 reads "hotovo" (true) or "další z emailu".
    void hotovoZmena(bool hotovo);
    // The batch ended: the intake buttons and "vyčistit" on, the batch panel hidden.
    void konec();

    // The retrieval run works (busy panel and progress bar shown, "z e-mailu" off) or has ended
    // (both hidden, "z e-mailu" on unless a batch holds it).
    void prijem(bool bezi);
    void prubehText(const QString& t);
    void prubehRozsah(int n);
    void prubehPozice(int i);
    void prubehTitulek(const QString& t);
    // The mail server keeps the run waiting `s` seconds; 0: it answered.
    void prubehCekani(int s);
    // Everything of a run is done: its messages shown, its batch opened.
    void prijemDokoncen();

  private:
    QString slozka() const;
    void otevriPozici(bool zacatek);
    void ukonci();
    void poPrijmu();
    void vyhodnotPrijem();

    DbSpojeni& m_db;
    const Doklad& m_doklad;
    OkoliTokuEmailu m_okoli;
    DavkaEmailu m_davka;
    PrijemNaPozadi* m_prijem = nullptr;
    bool m_otevrena = false;
    bool m_hotovo = false;
};

} // namespace vorna
