#pragma once
// The watched folder's batch in the window ("ze sledované složky"): the documents that the office's
// scanner or a colleague dropped into the folder of the setting [Slozka] Sledovana, taken one by one
// (core/sledovani: never a file another workstation has taken, never one still being written) and
// worked through as the e-mail batch is: load -> save -> next; a document not saved is kept for a
// later batch ("ponechat": the folder's "ponechane") or rejected ("odmítnout": "odmitnute", the
// reason beside it). A saved document's file has left with its save.
//
// The flow asks the operator only through the dialogs seam, loads and clears through the document
// flow (OkoliTokuSlozky) and tells the batch panel what changed through its signals.
#include "flows/davka/davka_dokladu.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace vorna {

class Doklad;
class SledovanaSlozka;
struct PrevzatySoubor;

// What the flow gets from around it: the document flow's loading and clearing.
struct OkoliTokuSlozky {
    // Loads the PDF into the document (TokDokladu::nacti). Throws as the loading throws.
    std::function<void(const QString& pdf)> nacti;
    // Clears the document as "vyčistit" does.
    std::function<void()> vycisti;
};

class TokSlozky : public QObject, public DavkaDokladu {
    Q_OBJECT

  public:
    // `souborNastaveni`: vornafpdf.ini with the section [Slozka]; `programovaSlozka` the folder a
    // relative watched folder is taken against (empty: the program folder).
    TokSlozky(const Doklad& doklad, QString souborNastaveni, QString programovaSlozka, QObject* parent = nullptr);
    // Gives back the files still taken.
    ~TokSlozky() override;
    void setOkoli(OkoliTokuSlozky okoli) { m_okoli = std::move(okoli); }
    // The settings name a watched folder.
    bool nastavena() const;

    // "ze sledované složky": asks before an unsaved document is dropped, clears it and opens the
    // first document of the folder; files still being written are waited for without holding the
    // window (the batch then opens when they are quiet).
    void zeSlozky();

    // ---- the batch (DavkaDokladu)
    bool otevrena() const override { return m_otevrena; }
    void dalsi() override;
    void ulozeno() override;
    void dalsiDoklad() override;
    void ponech() override;
    void odmitni(const QString& duvod) override;

    bool hotovo() const { return m_hotovo; }
    // The batch waits for files still being written.
    bool ceka() const;
    // The file of the current document where it lay in the folder; empty when none.
    QString aktualni() const;

  signals:
    // The batch opens its first document.
    void zacatek();
    // The document at the position ("3. doklad ze složky") and its file name.
    void pozice(const QString& pozice, const QString& doklad);
    // The panel's button reads "hotovo" (true) or "další ze složky".
    void hotovoZmena(bool hotovo);
    // The batch waits for files still being written (true), or no more.
    void cekani(bool ceka);
    // The batch ended.
    void konec();

  private:
    QString programovaSlozka() const;
    bool otevriSlozku();
    void otevriDalsi();
    void uvolniAktualni();
    void ukonci();

    const Doklad& m_doklad;
    QString m_souborNastaveni;
    QString m_programovaSlozka;
    OkoliTokuSlozky m_okoli;
    std::unique_ptr<SledovanaSlozka> m_slozka;
    std::unique_ptr<PrevzatySoubor> m_aktualni;
    QSet<QString> m_vynechat; // kept in this batch: not taken again by it
    QTimer* m_cekani;
    int m_poradi = 0;
    bool m_otevrena = false;
    bool m_hotovo = false;
};

} // namespace vorna
