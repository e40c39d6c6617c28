#pragma once
// A main window for the loading tests: shows the document (Doklad) as the window does, keeps the
// state it would set from the document's signals and records every step in order ("udalosti"),
// under the names of the window's steps; form writes as "pole:<column>=<value>".
#include "core/common/formular.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/viewer/proces_prohlizece.h"
#include "flows/doklad/otazky.h"
#include <QDate>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

namespace vorna::test {

class ZaznamoveOkno {
  public:
    // The form as the window shows it: the values of every field written so far.
    struct Form {
        const Doklad& d;
        QMap<Pole, QString> hodnoty;
        QString text(Pole p) const { return d.text(p); }
    };

    ZaznamoveOkno() : form{doklad, {}} { propoj(); }

    // The log also shows when this file first appears (as "soubor"), between the calls.
    QString sledovanySoubor;
    QStringList udalosti;
    Doklad doklad;
    Form form;
    DataQr& data = doklad.dataqr();
    QMap<QString, QString> vorna_hla; // ico -> dodavatel

    QString messId, aktualniPdf, stav, panel9;
    QStringList memo2;
    bool button4 = false, groupBox1 = false, button10 = false, button11 = false, button12 = false;
    bool jvCaptionPanel9 = true, jvDateEdit4 = true, checkBox3 = false, checkBox4 = false;

    HledaniDodavatele hledaniDodavatele() {
        return [this](const QString& ico) -> std::optional<QString> {
            zapis(QStringLiteral("dodavatel:") + ico);
            if (!vorna_hla.contains(ico))
                return std::nullopt;
            return vorna_hla.value(ico);
        };
    }
    // The loading pipeline into the document, with this window's supplier lookup; what the
    // recognition refused is told as the flow tells it.
    void nacti(const QString& pdf, const QString& edatm, const QString& emessid) {
        ukaz_upozorneni_nacteni(NacistPDF(doklad, pdf, edatm, emessid, hledaniDodavatele()));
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
    void propoj() {
        QObject::connect(&doklad, &Doklad::zmenaPdf, &doklad, [this] {
            const QString pdf = doklad.pdf();
            if (pdf.isEmpty())
                return;
            if (!doklad.nahradaPdf()) {
                zapis(QStringLiteral("setMessId:") + doklad.messId());
                messId = doklad.messId();
                zapis(QStringLiteral("povolPoznamku"));
                button11 = true;
                jvCaptionPanel9 = false;
            }
            zapis(QStringLiteral("ukazPdf:") + pdf);
            // What the viewer reads itself: the page count, which fails for an unreadable file.
            panel9 = QStringLiteral("Počet stran: ") + read_page_count(pdf);
            zapis(QStringLiteral("povolSirkuPdf"));
            button12 = true;
            zapis(QStringLiteral("setAktualniPdf:") + pdf);
            aktualniPdf = pdf;
        });
        QObject::connect(&doklad, &Doklad::zmenaStavu, &doklad, [this](const QString& text) {
            zapis(QStringLiteral("setStav:") + text);
            stav = text;
        });
        QObject::connect(&doklad, &Doklad::zmenaPole, &doklad, [this](Pole p) {
            if (form.hodnoty.contains(p) && form.hodnoty.value(p) == doklad.text(p))
                return; // only its source was set
            zapis(QStringLiteral("pole:") + nazev_pole(p) + u'=' + doklad.text(p));
            form.hodnoty[p] = doklad.text(p);
        });
        QObject::connect(&doklad, &Doklad::zmenaTypu, &doklad, [this](TypDokladu t) {
            if (t != TypDokladu::Faktura)
                return;
            zapis(QStringLiteral("oznacFakturu"));
            checkBox4 = false;
            checkBox3 = true;
        });
        QObject::connect(&doklad, static_cast<void (Doklad::*)()>(&Doklad::nacten), &doklad, [this] {
            messId = doklad.messId();
            if (!doklad.textEmailu().isEmpty()) {
                zapis(QStringLiteral("setTextEmailu"));
                memo2 = doklad.textEmailu();
                button10 = true;
            }
            zapis(QStringLiteral("zakazPrijatoDne"));
            jvDateEdit4 = false;
        });
        QObject::connect(&doklad, &Doklad::zmenaUlozeni, &doklad, [this](bool neulozen) {
            if (neulozen) {
                zapis(QStringLiteral("povolUlozeni"));
                groupBox1 = true;
            }
            button4 = neulozen;
        });
        QObject::connect(&doklad, &Doklad::vycisten, &doklad, [this] {
            zapis(QStringLiteral("vycisti"));
            form.hodnoty.clear();
            for (const Pole p : {Pole::Mena, Pole::Doslodne})
                form.hodnoty[p] = doklad.text(p);
            messId.clear();
            aktualniPdf.clear();
            stav.clear();
            memo2.clear();
            button4 = groupBox1 = button10 = button11 = button12 = checkBox3 = checkBox4 = false;
            jvDateEdit4 = true;
        });
    }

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
