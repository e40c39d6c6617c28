#pragma once
// The main window as e-mail queue processing sees it: OknoFronty over the controls of TForm1.
#include "gui/mainwindow/pripoj.h"
#include "core/mail/davka.h"

#include <atomic>

class QPushButton;

class TForm1::FrontaOkna : public vorna::OknoFronty {
  public:
    explicit FrontaOkna(TForm1& okno) : m_okno(okno) {}

    vorna::DbSpojeni& db() override;
    vorna::DavkaEmailu& davka() override;
    bool nahradaPdf() const override;
    QString messId() const override;
    QString aktualniPdf() const override;
    bool ulozeniPovoleno() const override;
    bool frontaZobrazena() const override;
    bool hotovo() const override;
    void vycisti() override;
    void ukazFrontu(const QString& pozice, const QString& doklad) override;
    void zacniFrontu() override;
    void nacti(const vorna::RadekProtokolu& r) override;
    void nastavHotovo(bool hotovo) override;
    void ukonciFrontu() override;
    void zakazVycisteni() override;
    bool ukazSeznam(bool jennezpracovane) override;
    QString programovaSlozka() const override;

  private:
    TForm1& m_okno;
};

// The main window as a retrieval run sees it: the progress bar, the busy panel and "z e-mailu".
class TForm1::PostaOkna : public vorna::OknoPosty {
  public:
    explicit PostaOkna(TForm1& okno) : m_okno(okno) {}

    void text(const QString& t) override;
    void rozsah(int n) override;
    void pozice(int i) override;
    void titulek(const QString& t) override;
    void udalosti() override;
    void pauza(int ms) override;
    void chybaPresunu(const QString& zprava, const QString& titulek) override;
    void zacniPrijem() override;
    void skonciPrijem() override;
    void povolPrijem(bool ano) override;
    // "zrušit" on the busy panel sets it.
    const std::atomic<bool>* zruseni() override { return &m_zrus; }
    // The bar tells how long the mail server keeps the run waiting; 0 brings its text back.
    void cekani(int s) override;

  private:
    TForm1& m_okno;
    std::atomic<bool> m_zrus{false};
    QPushButton* m_zrusit = nullptr; // on the busy panel, made at the first run
    QString m_textPredCekanim, m_titulekPredCekanim;
};
