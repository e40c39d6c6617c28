#pragma once
// A main window for the loading tests: keeps the state the loading logic sets and records
// every call in order ("udalosti"), form writes as "pole:<column>=<value>".
#include "core/common/formular.h"
#include "core/document/nacitani.h"
#include "core/viewer/proces_prohlizece.h"
#include <QDate>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

namespace vorna::test {

class ZaznamoveOkno : public OknoNacitani {
  public:
    class Form : public Formular {
      public:
        explicit Form(ZaznamoveOkno& o) : m_o(o) {}
        QString text(Pole p) const override { return hodnoty.value(p); }
        void setText(Pole p, const QString& v) override {
            m_o.zapis(QStringLiteral("pole:") + nazev_pole(p) + u'=' + v);
            hodnoty[p] = v;
        }
        QMap<Pole, QString> hodnoty;

      private:
        ZaznamoveOkno& m_o;
    };

    ZaznamoveOkno() : form(*this) {}

    // The log also shows when this file first appears (as "soubor"), between the calls.
    QString sledovanySoubor;
    QStringList udalosti;
    Form form;
    DataQr data;
    QMap<QString, QString> vorna_hla; // ico -> dodavatel

    QString messId, aktualniPdf, stav, panel9;
    QStringList memo2;
    bool button4 = false, groupBox1 = false, button10 = false, button11 = false, button12 = false;
    bool jvCaptionPanel9 = true, jvDateEdit4 = true, checkBox3 = false, checkBox4 = false;

    void setMessId(const QString& id) override {
        zapis(QStringLiteral("setMessId:") + id);
        messId = id;
    }
    void povolPoznamku() override {
        zapis(QStringLiteral("povolPoznamku"));
        button11 = true;
        jvCaptionPanel9 = false;
    }
    void ukazPdf(const QString& pdffile) override {
        zapis(QStringLiteral("ukazPdf:") + pdffile);
        // What the viewer reads itself: the page count, which fails for an unreadable file.
        panel9 = QStringLiteral("Počet stran: ") + read_page_count(pdffile);
    }
    void povolSirkuPdf() override {
        zapis(QStringLiteral("povolSirkuPdf"));
        button12 = true;
    }
    void setAktualniPdf(const QString& pdffile) override {
        zapis(QStringLiteral("setAktualniPdf:") + pdffile);
        aktualniPdf = pdffile;
    }
    void setStav(const QString& text) override {
        zapis(QStringLiteral("setStav:") + text);
        stav = text;
    }
    Formular& formular() override { return form; }
    DataQr& dataqr() override { return data; }
    HledaniDodavatele hledaniDodavatele() override {
        return [this](const QString& ico) -> std::optional<QString> {
            zapis(QStringLiteral("dodavatel:") + ico);
            if (!vorna_hla.contains(ico))
                return std::nullopt;
            return vorna_hla.value(ico);
        };
    }
    void oznacFakturu() override {
        zapis(QStringLiteral("oznacFakturu"));
        checkBox4 = false;
        checkBox3 = true;
    }
    void setTextEmailu(const QStringList& radky) override {
        zapis(QStringLiteral("setTextEmailu"));
        memo2 = radky;
        button10 = true;
    }
    void zakazPrijatoDne() override {
        zapis(QStringLiteral("zakazPrijatoDne"));
        jvDateEdit4 = false;
    }
    void povolUlozeni() override {
        zapis(QStringLiteral("povolUlozeni"));
        button4 = true;
        groupBox1 = true;
    }
    bool ulozeniPovoleno() const override { return button4; }
    void vycisti() override {
        zapis(QStringLiteral("vycisti"));
        form.hodnoty.clear();
        form.hodnoty[Pole::Mena] = QStringLiteral("Kč");
        form.hodnoty[Pole::Doslodne] = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        messId.clear();
        aktualniPdf.clear();
        stav.clear();
        memo2.clear();
        button4 = groupBox1 = button10 = button11 = button12 = checkBox3 = checkBox4 = false;
        jvDateEdit4 = true;
    }

    // The calls without the form writes.
    QStringList volani() const {
        QStringList v;
        for (const QString& u : udalosti)
            if (!u.startsWith(QStringLiteral("pole:")) && !u.startsWith(QStringLiteral("dodavatel:")))
                v << u;
        return v;
    }
    // The values written into one form field, in order.
    QStringList zapisy(Pole p) const {
        QStringList v;
        const QString predpona = QStringLiteral("pole:") + nazev_pole(p) + u'=';
        for (const QString& u : udalosti)
            if (u.startsWith(predpona))
                v << u.mid(predpona.size());
        return v;
    }

  private:
    void zapis(const QString& u) {
        if (!m_videnSoubor && !sledovanySoubor.isEmpty() && QFileInfo::exists(sledovanySoubor)) {
            m_videnSoubor = true;
            udalosti << QStringLiteral("soubor");
        }
        udalosti << u;
    }
    bool m_videnSoubor = false;
};

} // namespace vorna::test
