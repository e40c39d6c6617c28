/*
 * Declares an adapter that lets loading code read and change the window through the OknoNacitani
 * interface alone, without depending on TForm1; its only state is a reference to that window.
 */
#pragma once
// The main window as the loading pipeline sees it: OknoNacitani over the controls of TForm1.
#include "gui/mainwindow/pripoj.h"
#include "core/document/nacitani.h"

class TForm1::NacitaniOkna : public vorna::OknoNacitani {
  public:
    explicit NacitaniOkna(TForm1& okno) : m_okno(okno) {}

    void setMessId(const QString& id) override;
    void povolPoznamku() override;
    void ukazPdf(const QString& pdffile) override;
    void povolSirkuPdf() override;
    void setAktualniPdf(const QString& pdffile) override;
    void setStav(const QString& text) override;
    vorna::Formular& formular() override;
    vorna::DataQr& dataqr() override;
    // Returned by value, unlike the form and the QR data above, which are handed out by reference.
    vorna::HledaniDodavatele hledaniDodavatele() override;
    void oznacFakturu() override;
    void setTextEmailu(const QStringList& radky) override;
    void zakazPrijatoDne() override;
    void povolUlozeni() override;
    bool ulozeniPovoleno() const override;
    void vycisti() override;
    QString nahrazovanyZaznam() const override;

  private:
    // Not owned: the window must outlive this object.
    TForm1& m_okno;
};
