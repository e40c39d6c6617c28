// Every e-invoice container as a document: an ISDOCX whose PDF is the document and whose ISDOC its
// companion, an e-invoice as XML alone (UBL, CII, ZUGFeRD 1.0, ISDOC) whose PDF is drawn from it,
// ZUGFeRD 1.0 inside a PDF; public sample invoices of others and invoices drawn at random; the
// source marks and the currency of every source.
#include "core/common/chyba.h"
#include "core/common/dialogy_test.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/document/nacitani.h"
#include "core/document/tisk_faktury.h"
#include "core/document/vstup_dokladu.h"
#include "core/mail/mime.h"
#include "core/mail/prubeh.h"
#include "core/recognition/efaktura.h"
#include "core/recognition/vlozene.h"
#include "core/register/pripojeni.h"
#include "flows/nacitani/tok_dokladu.h"
#include "tests/intake/doklady.h"
#include "tests/intake/zaznamove_okno.h"
#include "tests/rozpoznani/faktury.h"
#include "tests/rozpoznani/nahodne_efaktury.h"
#include "tests/support/fixtures.h"
#include "tests/support/maly_disk.h"
#include "tests/support/testdb.h"
#include "core/database/db.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray precti(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of a PDF's pages (mutool).
QString text_pdf(const QString& pdf) {
    return QString::fromUtf8(spust(u"mutool"_s, {u"draw"_s, u"-q"_s, u"-F"_s, u"txt"_s, u"-o"_s, u"-"_s, pdf}));
}

int stran_pdf(const QString& pdf) {
    bool ok = false;
    const int n = QString::fromUtf8(spust(u"mutool"_s, {u"show"_s, pdf, u"trailer/Root/Pages/Count"_s})).trimmed().toInt(&ok);
    return ok ? n : -1;
}

class EFaktury : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(cesta(u"vyber"_s)));
        ASSERT_TRUE(QDir().mkpath(cesta(u"rozbaleno"_s)));
    }
    QString cesta(const QString& n) const { return dir.filePath(n); }
    QString soubor(const QString& n, const QByteArray& obsah) const {
        zapis(cesta(n), obsah);
        return cesta(n);
    }
    // A file given to a route: made into its PDF and companion, then recognised as the loading
    // does, on a form that "vyčistit" left.
    Rozpoznani nacti(const QString& vstup, FormularMapa& form, DataQr& data, PripravenyDoklad* pripraveny = nullptr) {
        const QString slozka = cesta(u"rozbaleno/%1"_s.arg(++m_n));
        QDir().mkpath(slozka);
        const PripravenyDoklad p = priprav_soubor(vstup, slozka);
        if (pripraveny)
            *pripraveny = p;
        form.setText(Pole::Mena, vychozi_mena());
        const QString isdoc = companion_path(p.pdf, u".isdoc"_s);
        return rozpoznej_doklad(p.pdf, QFileInfo::exists(isdoc) ? isdoc : QString(), form, data, {},
                                cesta(u"vyber"_s));
    }
    // An ISDOCX of the files (name -> content) zipped by `zip`.
    QString isdocx(const QString& jmeno, const QMap<QString, QByteArray>& soubory) {
        const QString s = cesta(u"obsah_%1"_s.arg(++m_n));
        for (auto it = soubory.cbegin(); it != soubory.cend(); ++it) {
            QDir().mkpath(QFileInfo(s + u'/' + it.key()).absolutePath());
            zapis(s + u'/' + it.key(), it.value());
        }
        return soubor(jmeno, zip_slozky(s));
    }
    QByteArray pdf(const QString& text) {
        const QString c = cesta(u"pdf_%1.pdf"_s.arg(++m_n));
        pdf_s_textem(c, {text});
        return precti(c);
    }

    QTemporaryDir dir;
    int m_n = 0;
};

// What the form must show, field by field; fields not listed stay empty.
using Pole12 = QMap<Pole, QString>;

void porovnej(const FormularMapa& form, const Pole12& ocekavane, int& spravne, int& celkem) {
    for (const Pole p : {Pole::Evcislo, Pole::Firma, Pole::Ico, Pole::Dic, Pole::Varsymbol, Pole::Vystaveno,
                         Pole::Plneni, Pole::Splatnost, Pole::Zaklad, Pole::Dph, Pole::Celkem, Pole::Mena}) {
        ++celkem;
        const QString o = ocekavane.value(p);
        spravne += form.text(p) == o;
        EXPECT_EQ(form.text(p), o) << nazev_pole(p).toStdString();
    }
}

// ---- public samples

struct Vzor {
    const char* soubor;
    const char* nazevVPdf; // the name an embedding PDF gives it
    DruhEFaktury druh;
    Pole12 pole;
};

const QList<Vzor>& vzory() {
    static const QList<Vzor> v{
        {"ZUGFeRD1_COMFORT_Einfach.xml", "ZUGFeRD-invoice.xml", DruhEFaktury::Zugferd1,
         {{Pole::Evcislo, u"471102"_s}, {Pole::Firma, u"Lieferant GmbH"_s}, {Pole::Dic, u"DE123456789"_s},
          {Pole::Vystaveno, u"05.03.2013"_s}, {Pole::Plneni, u"05.03.2013"_s}, {Pole::Splatnost, u"04.04.2013"_s},
          {Pole::Zaklad, u"473,00"_s}, {Pole::Dph, u"56,87"_s}, {Pole::Celkem, u"529,87"_s}, {Pole::Mena, u"EUR"_s}}},
        {"ZUGFeRD1_EXTENDED_Warenrechnung.xml", "ZUGFeRD-invoice.xml", DruhEFaktury::Zugferd1,
         {{Pole::Evcislo, u"R87654321012345"_s}, {Pole::Firma, u"MUSTERLIEFERANT GMBH"_s}, {Pole::Dic, u"DE123456789"_s},
          {Pole::Vystaveno, u"06.08.2013"_s}, {Pole::Plneni, u"05.08.2013"_s}, {Pole::Zaklad, u"448,99"_s},
          {Pole::Dph, u"70,00"_s}, {Pole::Celkem, u"518,99"_s}, {Pole::Mena, u"EUR"_s}}},
        {"ZUGFeRD1-invoice.xml", "ZUGFeRD-invoice.xml", DruhEFaktury::Zugferd1,
         {{Pole::Evcislo, u"RE-20170509/505"_s}, {Pole::Firma, u"Bei Spiel GmbH"_s}, {Pole::Dic, u"DE136695976"_s},
          {Pole::Vystaveno, u"09.05.2017"_s}, {Pole::Plneni, u"07.05.2017"_s}, {Pole::Splatnost, u"30.05.2017"_s},
          {Pole::Zaklad, u"496,00"_s}, {Pole::Dph, u"75,04"_s}, {Pole::Celkem, u"571,04"_s}, {Pole::Mena, u"EUR"_s}}},
        {"xrechnung-01.01a-INVOICE_ubl.xml", "xrechnung.xml", DruhEFaktury::Ubl,
         {{Pole::Evcislo, u"123456XX"_s}, {Pole::Firma, u"[Seller trading name]"_s}, {Pole::Dic, u"DE123456789"_s},
          {Pole::Vystaveno, u"04.04.2016"_s}, {Pole::Zaklad, u"314,86"_s}, {Pole::Dph, u"22,04"_s},
          {Pole::Celkem, u"336,90"_s}, {Pole::Mena, u"EUR"_s}}},
        {"xrechnung-01.01a-INVOICE_uncefact.xml", "xrechnung.xml", DruhEFaktury::Cii,
         {{Pole::Evcislo, u"123456XX"_s}, {Pole::Firma, u"[Seller name]"_s}, {Pole::Dic, u"DE123456789"_s},
          {Pole::Vystaveno, u"04.04.2016"_s}, {Pole::Zaklad, u"314,86"_s}, {Pole::Dph, u"22,04"_s},
          {Pole::Celkem, u"336,90"_s}, {Pole::Mena, u"EUR"_s}}},
        // A supplier with a German tax number (scheme FC), no VAT ID: the DIČ stays empty.
        {"xrechnung-01.04a-INVOICE_ubl.xml", "xrechnung.xml", DruhEFaktury::Ubl,
         {{Pole::Evcislo, u"1234/78/901"_s}, {Pole::Firma, u"[Seller trading name]"_s},
          {Pole::Vystaveno, u"16.06.2016"_s}, {Pole::Zaklad, u"120,00"_s}, {Pole::Dph, u"0,00"_s},
          {Pole::Celkem, u"120,00"_s}, {Pole::Mena, u"EUR"_s}}},
        {"xrechnung-01.08a-INVOICE_uncefact.xml", "factur-x.xml", DruhEFaktury::Cii,
         {{Pole::Evcislo, u"R123456789"_s}, {Pole::Firma, u"[Seller name]"_s}, {Pole::Dic, u"DE123456789"_s},
          {Pole::Vystaveno, u"18.01.2016"_s}, {Pole::Splatnost, u"01.02.2016"_s}, {Pole::Zaklad, u"2374,68"_s},
          {Pole::Dph, u"451,19"_s}, {Pole::Celkem, u"2825,87"_s}, {Pole::Mena, u"EUR"_s}}},
        {"xrechnung-01.09a-INVOICE_ubl.xml", "invoice.xml", DruhEFaktury::Ubl,
         {{Pole::Evcislo, u"R123456"_s}, {Pole::Firma, u"[Seller trading name]"_s}, {Pole::Dic, u"DE123456789"_s},
          {Pole::Vystaveno, u"06.04.2016"_s}, {Pole::Splatnost, u"20.04.2016"_s}, {Pole::Zaklad, u"6048,00"_s},
          {Pole::Dph, u"1149,12"_s}, {Pole::Celkem, u"7197,12"_s}, {Pole::Mena, u"EUR"_s}}},
    };
    return v;
}

// Each public sample read exactly three ways: inside a PDF under its conventional name, beside a
// PDF, and as XML alone (its PDF drawn from it, which names the seller and the number).
TEST_F(EFaktury, VerejneVzoryKazdymZpusobem) {
    int spravne = 0, celkem = 0;
    for (const Vzor& v : vzory()) {
        const QString nazev = QString::fromLatin1(v.soubor);
        SCOPED_TRACE(v.soubor);
        const QByteArray xml = precti(QStringLiteral(VORNA_VZORY) + u'/' + nazev);
        ASSERT_FALSE(xml.isEmpty());
        EXPECT_EQ(druh_efaktury(xml), v.druh);

        const QString slozka = cesta(QFileInfo(nazev).completeBaseName());
        QDir().mkpath(slozka);
        pdf_s_textem(slozka + u"/prazdny.pdf"_s, {u"Rechnung"_s});
        zapis(slozka + u'/' + QString::fromLatin1(v.nazevVPdf), xml);
        pripoj_soubory(slozka + u"/prazdny.pdf"_s, {slozka + u'/' + QString::fromLatin1(v.nazevVPdf)},
                       slozka + u"/vlozena.pdf"_s);
        QFile::copy(slozka + u"/prazdny.pdf"_s, slozka + u"/vedle.pdf"_s);
        zapis(slozka + u"/vedle.xml"_s, xml);
        zapis(slozka + u"/samotne.xml"_s, xml);

        for (const QString& vstup : {u"vlozena.pdf"_s, u"vedle.pdf"_s, u"samotne.xml"_s}) {
            SCOPED_TRACE(vstup.toStdString());
            FormularMapa form;
            DataQr data;
            PripravenyDoklad p;
            const Rozpoznani r = nacti(slozka + u'/' + vstup, form, data, &p);
            EXPECT_TRUE(r.faktura);
            EXPECT_TRUE(r.upozorneni.isEmpty()) << r.upozorneni.join(u'\n').toStdString();
            porovnej(form, v.pole, spravne, celkem);
            for (auto it = v.pole.cbegin(); it != v.pole.cend(); ++it)
                EXPECT_EQ(r.zdroje.value(it.key()), Zdroj::EFaktura) << nazev_pole(it.key()).toStdString();
            EXPECT_EQ(p.vykresleno, vstup == u"samotne.xml"_s);
            if (p.vykresleno) {
                EXPECT_EQ(precti(p.spolecnik), xml);
                const QString t = text_pdf(p.pdf);
                EXPECT_TRUE(t.contains(v.pole.value(Pole::Firma))) << t.toStdString();
                EXPECT_TRUE(t.contains(v.pole.value(Pole::Evcislo))) << t.toStdString();
                EXPECT_TRUE(t.contains(u"Rekapitulace DPH"_s));
            }
        }
    }
    std::printf("[ presnost ] veřejné vzory: %d polí správně z %d\n", spravne, celkem);
    EXPECT_EQ(spravne, celkem);
}

// Invoices drawn at random (fixed seeds), in every syntax and container, are read exactly.
TEST_F(EFaktury, NahodneFakturyPresne) {
    int spravne = 0, celkem = 0;
    for (quint32 seed = 1; seed <= 40; ++seed) {
        const NahodnaEFaktura f = nahodna_efaktura(seed);
        SCOPED_TRACE(QString(u"seed %1: "_s.arg(seed) + f.popis()).toStdString());
        const QString vstup = zapis_efakturu(f, cesta(u"nahodne/%1"_s.arg(seed)));
        FormularMapa form;
        DataQr data;
        Rozpoznani r;
        try {
            r = nacti(vstup, form, data);
        } catch (const Chyba& e) {
            ADD_FAILURE() << e.zprava().toStdString();
            QFile::copy(vstup, u"/tmp/efx/selhal_%1"_s.arg(seed));
            continue;
        }
        EXPECT_TRUE(r.faktura);
        EXPECT_TRUE(r.upozorneni.isEmpty()) << r.upozorneni.join(u'\n').toStdString();
        porovnej(form, f.ocekavane, spravne, celkem);
    }
    std::printf("[ presnost ] náhodné e-faktury (semínka 1–40): %d polí správně z %d\n", spravne, celkem);
    EXPECT_EQ(spravne, celkem);
}

// ---- ISDOCX as the document

struct PripadIsdocx {
    const char* nazev;
    std::function<QMap<QString, QByteArray>(EFaktury&)> obsah;
    QString pdfText; // the text of the PDF that must be the document; empty: drawn from the ISDOC
};

TEST_F(EFaktury, IsdocxJeDokumentem) {
    DataFaktury d;
    const QByteArray faktura = isdoc(d);
    const auto s_nahledem = [&faktura](const QString& soubor) {
        QByteArray f = faktura;
        f.replace("</Invoice>", QByteArray("<SupplementsList><Supplement><Filename>" + soubor.toUtf8() +
                                           "</Filename><Preview>true</Preview></Supplement></SupplementsList></Invoice>"));
        return f;
    };
    const QList<PripadIsdocx> pripady{
        {"PDF beside the invoice",
         [&](EFaktury& t) {
             return QMap<QString, QByteArray>{{u"faktura.isdoc"_s, faktura}, {u"faktura.pdf"_s, t.pdf(u"Faktura 0131"_s)}};
         },
         u"Faktura 0131"_s},
        {"the supplement marked as the preview among two PDFs",
         [&](EFaktury& t) {
             return QMap<QString, QByteArray>{{u"faktura.isdoc"_s, s_nahledem(u"prilohy/vizualizace.pdf"_s)},
                                              {u"prilohy/dodaci_list.pdf"_s, t.pdf(u"Dodací list"_s)},
                                              {u"prilohy/vizualizace.pdf"_s, t.pdf(u"Vizualizace faktury"_s)}};
         },
         u"Vizualizace faktury"_s},
        {"no PDF: drawn from the ISDOC",
         [&](EFaktury&) { return QMap<QString, QByteArray>{{u"faktura.isdoc"_s, faktura}}; }, QString()},
    };
    for (const PripadIsdocx& p : pripady) {
        SCOPED_TRACE(p.nazev);
        const QMap<QString, QByteArray> obsah = p.obsah(*this);
        const QString kontejner = isdocx(u"doklad_%1.isdocx"_s.arg(++m_n), obsah);
        EXPECT_EQ(druh_souboru(kontejner), DruhVstupu::Isdocx);
        FormularMapa form;
        DataQr data;
        PripravenyDoklad pd;
        const Rozpoznani r = nacti(kontejner, form, data, &pd);
        // The PDF is named after the container; its companion is the container's ISDOC.
        EXPECT_EQ(QFileInfo(pd.pdf).completeBaseName(), QFileInfo(kontejner).completeBaseName());
        EXPECT_EQ(pd.spolecnik, companion_path(pd.pdf, u".isdoc"_s));
        EXPECT_EQ(precti(pd.spolecnik), obsah.value(u"faktura.isdoc"_s));
        EXPECT_EQ(pd.vykresleno, p.pdfText.isEmpty());
        const QString t = text_pdf(pd.pdf);
        if (!p.pdfText.isEmpty())
            EXPECT_TRUE(t.contains(p.pdfText)) << t.toStdString();
        else
            EXPECT_TRUE(t.contains(d.prodavajici) && t.contains(d.cislo) && t.contains(u"IČ: "_s + d.ico))
                << t.toStdString();
        EXPECT_TRUE(r.isdoc);
        EXPECT_TRUE(r.faktura);
        EXPECT_EQ(form.text(Pole::Evcislo), d.cislo);
        EXPECT_EQ(form.text(Pole::Ico), d.ico);
        EXPECT_EQ(form.text(Pole::Varsymbol), d.vs);
        EXPECT_EQ(r.zdroje.value(Pole::Varsymbol), Zdroj::Isdoc);
        // The base and the VAT of the invoice's rate lines.
        EXPECT_EQ(form.text(Pole::Zaklad), u"1000,00"_s);
        EXPECT_EQ(form.text(Pole::Dph), u"210,00"_s);
    }
}

// What no route can take is refused with a Czech message, and nothing of it stays in the folder.
TEST_F(EFaktury, NeplatneVstupyOdmitnuty) {
    struct Pripad {
        const char* nazev;
        std::function<QString(EFaktury&)> priprav;
        QString zprava;
    };
    const QList<Pripad> pripady{
        {"an XML that is no invoice",
         [](EFaktury& t) { return t.soubor(u"objednavka.xml"_s, "<objednavka><cislo>5</cislo></objednavka>"); },
         u"není dokument PDF; nebyl načten."_s},
        {"an e-invoice with a DOCTYPE",
         [](EFaktury& t) {
             QByteArray x = ubl({});
             x.replace("<Invoice ", "<!DOCTYPE Invoice [<!ENTITY a \"aaaa\">]>\n<Invoice ");
             return t.soubor(u"bomba.xml"_s, x);
         },
         u"obsahuje deklaraci DOCTYPE"_s},
        {"an ISDOCX without an invoice",
         [](EFaktury& t) { return t.isdocx(u"prazdny.isdocx"_s, {{u"faktura.pdf"_s, t.pdf(u"x"_s)}}); },
         u"archiv neobsahuje soubor .isdoc"_s},
        {"an ISDOCX whose invoice is broken XML, without a PDF",
         [](EFaktury& t) { return t.isdocx(u"rozbity.isdocx"_s, {{u"faktura.isdoc"_s, "<Invoice"}}); },
         u"není platný XML dokument"_s},
        {"a ZIP that is no archive",
         [](EFaktury& t) { return t.soubor(u"poskozeny.isdocx"_s, QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x')); },
         u"nelze přečíst"_s},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        const QString vstup = p.priprav(*this);
        const QString slozka = cesta(u"odmitnute_%1"_s.arg(++m_n));
        QDir().mkpath(slozka);
        try {
            priprav_soubor(vstup, slozka);
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().contains(p.zprava)) << e.zprava().toStdString();
        }
        EXPECT_TRUE(QDir(slozka).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

// An ISDOCX whose invoice is refused but which holds its PDF: the PDF is the document, alone, and
// the refusal is told.
TEST_F(EFaktury, IsdocxSOdmitnutouFakturouDaPdf) {
    const QByteArray obsahPdf = pdf(u"Faktura bez platného ISDOC"_s);
    QByteArray bomba = isdoc({});
    bomba.replace("<Invoice ", "<!DOCTYPE Invoice [<!ENTITY a \"aaaa\">]>\n<Invoice ");
    const QString kontejner = isdocx(u"napul.isdocx"_s, {{u"faktura.isdoc"_s, bomba}, {u"faktura.pdf"_s, obsahPdf}});
    const QString slozka = cesta(u"napul"_s);
    QDir().mkpath(slozka);
    const PripravenyDoklad p = priprav_soubor(kontejner, slozka);
    EXPECT_EQ(precti(p.pdf), obsahPdf);
    EXPECT_TRUE(p.spolecnik.isEmpty());
    EXPECT_FALSE(p.vykresleno);
    EXPECT_TRUE(p.upozorneni.contains(u"DOCTYPE"_s)) << p.upozorneni.toStdString();
    EXPECT_EQ(QDir(slozka).entryList(QDir::Files), QStringList{u"napul.pdf"_s});
}

// Two documents of one name into one folder (two attachments "faktura.xml", a second load) never
// overwrite each other; a PDF is passed through unchanged.
TEST_F(EFaktury, StejneJmenoNicNeprepise) {
    const QString slozka = cesta(u"davka"_s);
    QDir().mkpath(slozka);
    DataFaktury a, b;
    b.cislo = u"DRUHA-2"_s;
    const PripravenyDoklad p1 = priprav_doklad(ubl(a), u"faktura.xml"_s, slozka);
    const PripravenyDoklad p2 = priprav_doklad(cii(b), u"faktura.xml"_s, slozka);
    EXPECT_EQ(QFileInfo(p1.pdf).fileName(), u"faktura.pdf"_s);
    EXPECT_EQ(QFileInfo(p2.pdf).fileName(), u"faktura_2.pdf"_s);
    EXPECT_EQ(precti(p1.spolecnik), ubl(a));
    EXPECT_EQ(precti(p2.spolecnik), cii(b));
    const QByteArray obsahPdf = pdf(u"Obyčejná faktura"_s);
    const PripravenyDoklad p3 = priprav_doklad(obsahPdf, u"../../etc/faktura.pdf"_s, slozka);
    EXPECT_EQ(QFileInfo(p3.pdf).absolutePath(), QFileInfo(slozka).absoluteFilePath());
    EXPECT_EQ(QFileInfo(p3.pdf).fileName(), u"faktura_3.pdf"_s);
    EXPECT_EQ(precti(p3.pdf), obsahPdf);
    EXPECT_TRUE(p3.spolecnik.isEmpty());
    // A PDF chosen on a route is the document as it is.
    const QString vlastni = soubor(u"vlastni.pdf"_s, obsahPdf);
    EXPECT_EQ(priprav_soubor(vlastni, slozka).pdf, vlastni);
}

// A disk that fills while the PDF is drawn: a Czech message with the space left, nothing half-written.
TEST_F(EFaktury, PlnyDiskNicNenecha) {
    MalyDisk disk(1);
    if (!disk.pripojen())
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    DataFaktury d;
    const QByteArray xml = ubl(d);
    // From nothing free to enough for the XML but not the PDF: each fails whole.
    for (const qint64 kb : {0, 8, 16}) {
        SCOPED_TRACE(kb);
        ASSERT_TRUE(disk.nechVolne(kb));
        try {
            priprav_doklad(xml, u"faktura.xml"_s, disk.slozka());
            ADD_FAILURE() << "no error";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().contains(u"zbývá volných"_s)) << e.zprava().toStdString();
        }
        QStringList zbytek = QDir(disk.slozka()).entryList(QDir::Files | QDir::Hidden);
        zbytek.removeAll(u".vypln"_s);
        EXPECT_TRUE(zbytek.isEmpty()) << zbytek.join(u' ').toStdString();
    }
}

// A long invoice stays a page or a few: the lines beyond the limit are counted, not drawn, and a
// text of megabytes in one element is cut.
TEST_F(EFaktury, DlouhaFakturaOmezena) {
    EFakturaDoklad f;
    f.syntaxe = u"UBL"_s;
    f.cislo = u"DLOUHA-1"_s;
    f.prodavajici.nazev = u"Řeznictví Čermák & syn"_s;
    f.kupujici.nazev = QString(2 * 1024 * 1024, u'x');
    f.poznamka = QString(4 * 1024 * 1024, u'y');
    for (int i = 0; i < k_nejviceRadku + 300; ++i)
        f.radky << RadekFaktury{u"Položka číslo %1 s dlouhým popisem, který se zalomí"_s.arg(i), u"1"_s, u"C62"_s,
                                u"10.00"_s, u"21"_s, u"10.00"_s};
    const QString pdf = cesta(u"dlouha.pdf"_s);
    vykresli_fakturu(f, pdf, u"dlouha.xml"_s);
    const int stran = stran_pdf(pdf);
    EXPECT_GE(stran, 2);
    EXPECT_LE(stran, 12);
    const QString t = text_pdf(pdf);
    EXPECT_TRUE(t.contains(u"a dalších 300 položek"_s)) << t.left(2000).toStdString();
    EXPECT_TRUE(t.contains(u"Řeznictví Čermák & syn"_s));
    EXPECT_FALSE(t.contains(u"Položka číslo %1 "_s.arg(k_nejviceRadku)));
    EXPECT_LT(t.count(u'x'), 1000);
    EXPECT_LT(t.count(u'y'), 1000);
}

// ---- the routes

// "ze složky" takes an ISDOCX: the file dialog offers it, its PDF is loaded with its ISDOC and
// copied as the loaded document.
TEST_F(EFaktury, ZeSlozkyIsdocx) {
    ProgramovaSlozka program;
    ASSERT_TRUE(QDir().mkpath(program.cesta(u"vyber_dat"_s)));
    ZaznamoveOkno okno;
    ZkusebniDialogy dialogy;
    DataFaktury d;
    const QString kontejner =
        isdocx(u"faktura.isdocx"_s, {{u"faktura.isdoc"_s, isdoc(d)}, {u"faktura.pdf"_s, pdf(u"Faktura z ISDOCX"_s)}});
    dialogy.vyberSoubor(kontejner);

    nacti_ze_slozky(okno.doklad, okno.hledaniDodavatele());

    ASSERT_EQ(dialogy.souborove.size(), 1);
    EXPECT_TRUE(dialogy.souborove[0].filter.contains(u"*.isdocx"_s));
    EXPECT_TRUE(dialogy.souborove[0].filter.contains(u"*.pdf"_s));
    const QString nacteny = okno.doklad.pdf();
    EXPECT_TRUE(nacteny.startsWith(program.cesta(u"rozbalene/"_s))) << nacteny.toStdString();
    EXPECT_EQ(QFileInfo(nacteny).fileName(), u"faktura.pdf"_s);
    EXPECT_EQ(okno.doklad.isdoc(), companion_path(nacteny, u".isdoc"_s));
    EXPECT_EQ(precti(okno.doklad.isdoc()), isdoc(d));
    EXPECT_EQ(okno.doklad.text(Pole::Evcislo), d.cislo);
    EXPECT_EQ(okno.doklad.typ(), TypDokladu::Faktura);
    EXPECT_TRUE(okno.button4);
    EXPECT_EQ(precti(soubory_pripojeni().doklad), precti(nacteny));
    // The container stays where the operator keeps it; nothing is written beside it.
    EXPECT_TRUE(QFileInfo::exists(kontejner));
    EXPECT_FALSE(QFileInfo::exists(companion_path(kontejner, u".txq"_s)));
    EXPECT_EQ(dialogy.neocekavane, 0);
}

// "uložit" of a document loaded from an ISDOCX: its PDF and ISDOC go to the archive as for a PDF
// with its ISDOC, and the container leaves its folder into the archive beside them.
TEST_F(EFaktury, UlozeniIsdocxArchivuje) {
    obnov_schema();
    ProgramovaSlozka program;
    ASSERT_TRUE(QDir().mkpath(program.cesta(u"vyber_dat"_s)));
    const QString razitko = QFileInfo(QStringLiteral(VORNA_IMPORT)).absolutePath() + u"/razitko"_s;
    ASSERT_TRUE(QFile::copy(razitko, program.cesta(u"razitko"_s)));
    QFile::setPermissions(program.cesta(u"razitko"_s), QFile::permissions(razitko));
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(nastaveni_testdb());
    db.pripoj();
    ZaznamoveOkno okno;
    ZkusebniDialogy dialogy;
    DataFaktury d;
    d.zaklad = u"1000.00"_s;
    d.dph = u"210.00"_s;
    d.celkem = u"1210.00"_s;
    const QString kontejner =
        isdocx(u"dodavka.isdocx"_s, {{u"faktura.isdoc"_s, isdoc(d)}, {u"faktura.pdf"_s, pdf(u"Faktura z ISDOCX"_s)}});
    const QByteArray bajtyKontejneru = precti(kontejner);
    dialogy.vyberSoubor(kontejner);
    nacti_ze_slozky(okno.doklad, okno.hledaniDodavatele());
    const QString nacteny = okno.doklad.pdf();
    okno.doklad.nastav(Pole::Rada, u"1"_s, Zdroj::Rucne);

    TokDokladu tok(okno.doklad, db);
    const VysledekUlozeni v = tok.uloz();
    ASSERT_EQ(v.druh, DruhUlozeni::Novy) << (v.odmitnuti ? v.odmitnuti->zprava.toStdString() : std::string());
    const QDir archiv(program.cesta(u"archiv"_s));
    const QStringList isdocx = archiv.entryList({u"*_dodavka.isdocx"_s}, QDir::Files);
    ASSERT_EQ(isdocx.size(), 1) << archiv.entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_EQ(precti(archiv.filePath(isdocx.front())), bajtyKontejneru);
    const QStringList i = archiv.entryList({u"*_dodavka.isdoc"_s}, QDir::Files);
    ASSERT_EQ(i.size(), 1);
    EXPECT_EQ(precti(archiv.filePath(i.front())), isdoc(d));
    EXPECT_EQ(archiv.entryList({u"*_dodavka.pdf"_s}, QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(kontejner));
    EXPECT_FALSE(QFileInfo::exists(nacteny));
    EXPECT_FALSE(QFileInfo::exists(companion_path(nacteny, u".isdoc"_s)));
    const DbVysledek r = db.dotaz(u"select evcislo, varsymbol from vorna_pdf_zasobnik"_s);
    ASSERT_EQ(r.pocet(), 1);
    EXPECT_EQ(r[0].text(u"evcislo"_s), d.cislo);
    EXPECT_EQ(dialogy.neocekavane, 0);
}

// vornafpdf-inspect reads an ISDOCX and an XML alone, and writes nothing beside them.
TEST_F(EFaktury, InspektorIsdocxAXml) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_INSPECT), program.filePath(u"vornafpdf-inspect"_s)));
    DataFaktury d;
    const QString kontejner =
        isdocx(u"faktura.isdocx"_s, {{u"faktura.isdoc"_s, isdoc(d)}, {u"faktura.pdf"_s, pdf(u"Faktura"_s)}});
    d.mena = u"EUR"_s;
    const QString xml = soubor(u"zugferd.xml"_s, precti(QStringLiteral(VORNA_VZORY) + u"/ZUGFeRD1_COMFORT_Einfach.xml"_s));
    for (const auto& [vstup, druh, zdroj, cislo] :
         {std::tuple{kontejner, u"isdocx"_s, u"ISDOC"_s, DataFaktury().cislo},
          std::tuple{xml, u"xml"_s, u"e-faktura"_s, u"471102"_s}}) {
        SCOPED_TRACE(vstup.toStdString());
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(program.filePath(u"vornafpdf-inspect"_s), {vstup});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QByteArray chyby = p.readAllStandardError();
        EXPECT_TRUE(chyby.isEmpty()) << chyby.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        EXPECT_EQ(o[u"vstup"_s].toString(), druh);
        EXPECT_TRUE(o[u"faktura"_s].toBool());
        const QJsonObject pole = o[u"rozpoznani"_s].toObject()[u"pole"_s].toObject();
        EXPECT_EQ(pole[u"evcislo"_s].toObject()[u"hodnota"_s].toString(), cislo);
        EXPECT_EQ(pole[u"evcislo"_s].toObject()[u"zdroj"_s].toString(), zdroj);
    }
    QStringList zbytek = QDir(dir.path()).entryList({u"faktura.*"_s, u"zugferd.*"_s}, QDir::Files);
    zbytek.sort();
    EXPECT_EQ(zbytek, (QStringList{u"faktura.isdocx"_s, u"zugferd.xml"_s}));
}

// An e-mail whose only invoice is an e-invoice XML: the PDF drawn from it is the queued document,
// the XML its companion, on both mail protocols; an XML that is no invoice, or one the reader
// refuses, brings no document; a PDF in the message keeps the old rule (the XML is left alone).
TEST_F(EFaktury, EmailJenSXml) {
    const auto zprava = [](const QList<std::pair<QString, QByteArray>>& prilohy) {
        QByteArray m = "From: dodavatel@example.cz\r\nTo: doklady@kancelar.cz\r\nSubject: Faktura\r\n"
                       "Date: Mon, 21 Dec 2026 15:30:00 +0100\r\nMessage-ID: <x1@example.cz>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=\"HRANICE\"\r\n\r\n--HRANICE\r\n"
                       "Content-Type: text/plain; charset=utf-8\r\n\r\nDobrý den, posíláme fakturu.\r\n";
        for (const auto& [nazev, obsah] : prilohy)
            m += "--HRANICE\r\nContent-Type: application/xml\r\nContent-Disposition: attachment; filename=\"" +
                 nazev.toUtf8() + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + obsah.toBase64() + "\r\n";
        return rozloz_zpravu(m + "--HRANICE--\r\n");
    };
    DataFaktury d;
    QByteArray doctype = ubl(d);
    doctype.replace("<Invoice ", "<!DOCTYPE Invoice [<!ENTITY a \"aaaa\">]>\n<Invoice ");
    struct Pripad {
        const char* nazev;
        QList<std::pair<QString, QByteArray>> prilohy;
        QStringList fronta;       // the queued documents' file names
        QStringList spolecnici;   // their companions
    };
    const QList<Pripad> pripady{
        {"UBL alone", {{u"faktura.xml"_s, ubl(d)}}, {u"faktura.pdf"_s}, {u"faktura.xml"_s}},
        {"ISDOC alone", {{u"FV-2024.isdoc"_s, isdoc(d)}}, {u"FV-2024.pdf"_s}, {u"FV-2024.isdoc"_s}},
        {"two e-invoices", {{u"a.xml"_s, ubl(d)}, {u"b.xml"_s, cii(d)}}, {u"a.pdf"_s, u"b.pdf"_s}, {u"a.xml"_s, u"b.xml"_s}},
        {"an XML that is no invoice", {{u"objednavka.xml"_s, "<objednavka/>"}}, {}, {}},
        {"a refused e-invoice", {{u"bomba.xml"_s, doctype}}, {}, {}},
    };
    for (const bool imap : {false, true}) {
        for (const Pripad& p : pripady) {
            SCOPED_TRACE(std::string(p.nazev) + (imap ? " IMAP" : " POP3"));
            const QString slozka = cesta(u"posta_%1"_s.arg(++m_n));
            QDir().mkpath(slozka);
            PrubehPosty prubeh;
            const UlozenePrilohy u =
                imap ? uloz_prilohy_imap(zprava(p.prilohy), slozka, prubeh) : uloz_prilohy_pop3(zprava(p.prilohy), slozka);
            QStringList fronta;
            for (const QString& c : u.cesty)
                fronta << QFileInfo(c).fileName();
            fronta.sort();
            EXPECT_EQ(fronta, p.fronta);
            for (int i = 0; i < p.fronta.size() && i < u.cesty.size(); ++i) {
                const QString pdf = QDir(slozka).filePath(p.fronta[i]);
                EXPECT_TRUE(precti(pdf).startsWith("%PDF-"));
                EXPECT_EQ(precti(QDir(slozka).filePath(p.spolecnici[i])), p.prilohy[i].second);
                // The e-mail's text beside each document, as for a PDF attachment.
                EXPECT_TRUE(QFileInfo::exists(companion_path(pdf, u".eml"_s)));
            }
        }
    }
}

// ---- where each value came from, and one currency

class Zdroje : public EFaktury {};

// A PDF whose embedded ISDOC is refused but which carries a payment QR code is a received invoice,
// as any PDF with a QR code is.
TEST_F(Zdroje, OdmitnuteVlozeneIsdocAQr) {
    const QString qr = cesta(u"qr.pdf"_s);
    pdf_s_qr(qr);
    const QString pdf = cesta(u"odmitnute.pdf"_s);
    QByteArray bomba = isdoc({});
    bomba.replace("<Invoice ", "<!DOCTYPE Invoice [<!ENTITY a \"aaaa\">]>\n<Invoice ");
    pripoj_soubory(qr, {soubor(u"faktura.isdoc"_s, bomba)}, pdf);
    FormularMapa form;
    DataQr data;
    form.setText(Pole::Mena, vychozi_mena());
    const Rozpoznani r = rozpoznej_doklad(pdf, QString(), form, data, {}, cesta(u"vyber"_s));
    ASSERT_EQ(r.upozorneni.size(), 1);
    EXPECT_TRUE(r.upozorneni.front().contains(u"DOCTYPE"_s));
    EXPECT_FALSE(r.isdoc);
    EXPECT_TRUE(r.qr_nalezen);
    EXPECT_TRUE(r.faktura);
    EXPECT_EQ(form.text(Pole::Varsymbol), u"222"_s);
    EXPECT_EQ(r.zdroje.value(Pole::Varsymbol), Zdroj::Qr);
}

// An ISDOC and a payment QR code that differ: each value is marked by the source whose value the
// form shows. The code replaces the amount and its due date entry; the variable symbol and the
// invoice's due date shown come from the ISDOC's entries that the code does not touch.
TEST_F(Zdroje, KazdaHodnotaSeSvymZdrojem) {
    ProgramovaSlozka program;
    ASSERT_TRUE(QDir().mkpath(program.cesta(u"vyber_dat"_s)));
    ZaznamoveOkno okno;
    const QString pdf = cesta(u"doklad.pdf"_s);
    pdf_s_qr(pdf); // VS 222, 480.50 CZK, due 20.03.2024
    zapis(cesta(u"doklad.isdoc"_s), isdoc_text(u"111"_s)); // VS 111, 1210.00, due 2024-03-15
    okno.nacti(pdf, QString(), QString());
    const Doklad& d = okno.doklad;
    EXPECT_EQ(d.text(Pole::Varsymbol), u"111"_s);
    EXPECT_EQ(d.zdroj(Pole::Varsymbol), Zdroj::Isdoc);
    EXPECT_EQ(d.text(Pole::Splatnost), u"15.03.2024"_s);
    EXPECT_EQ(d.zdroj(Pole::Splatnost), Zdroj::Isdoc);
    EXPECT_EQ(d.text(Pole::Celkem), u"480,50"_s);
    EXPECT_EQ(d.zdroj(Pole::Celkem), Zdroj::Qr);
    EXPECT_EQ(d.zdroj(Pole::Evcislo), Zdroj::Isdoc);
    EXPECT_EQ(d.zdroj(Pole::Ico), Zdroj::Isdoc);
    EXPECT_EQ(d.zdroj(Pole::Zaklad), Zdroj::Isdoc);
    // The code's currency in the ISO form every source uses.
    EXPECT_EQ(d.text(Pole::Mena), u"CZK"_s);
    EXPECT_EQ(d.zdroj(Pole::Mena), Zdroj::Qr);
    EXPECT_EQ(d.typ(), TypDokladu::Faktura);
}

// One currency code for Czech crowns from every source and the empty form.
TEST_F(Zdroje, JednaMena) {
    const QList<std::pair<QString, QString>> meny{{u"Kč"_s, u"CZK"_s}, {u"kč"_s, u"CZK"_s}, {u"czk"_s, u"CZK"_s},
                                                  {u" CZK "_s, u"CZK"_s}, {u"Kc"_s, u"CZK"_s}, {u"€"_s, u"EUR"_s},
                                                  {u"eur"_s, u"EUR"_s}, {u"usd"_s, u"USD"_s}, {u"koruna"_s, QString()},
                                                  {QString(), QString()}};
    for (const auto& [vstup, vystup] : meny)
        EXPECT_EQ(mena_dokladu(vstup), vystup) << vstup.toStdString();
    EXPECT_EQ(vychozi_mena(), u"CZK"_s);
    EXPECT_EQ(vychozi_formular().value(Pole::Mena), u"CZK"_s);

    // The ISDOC's LocalCurrencyCode, the e-invoice's code in small letters, a QR code's "czk".
    DataFaktury d;
    QByteArray i = isdoc(d);
    i.replace("<DocumentType>1</DocumentType>", "<DocumentType>1</DocumentType><LocalCurrencyCode>eur</LocalCurrencyCode>");
    FormularMapa form;
    DataQr data;
    Rozpoznani r = nacti(soubor(u"eur.isdoc"_s, i), form, data);
    EXPECT_EQ(form.text(Pole::Mena), u"EUR"_s);
    EXPECT_EQ(r.zdroje.value(Pole::Mena), Zdroj::Isdoc);

    d.mena = u"czk"_s;
    FormularMapa form2;
    DataQr data2;
    nacti(soubor(u"czk.xml"_s, ubl(d)), form2, data2);
    EXPECT_EQ(form2.text(Pole::Mena), u"CZK"_s);

    FormularMapa form3;
    DataQr data3;
    const QString qr = cesta(u"qr_czk.pdf"_s);
    QByteArray kod = platebni_kod();
    kod.replace("CC:CZK", "CC:czk");
    ASSERT_TRUE(kod.contains("CC:czk"));
    pdf_s_qr(qr, kod);
    nacti(qr, form3, data3);
    EXPECT_EQ(form3.text(Pole::Mena), u"CZK"_s);
}

} // namespace
