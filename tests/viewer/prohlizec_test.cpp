// The PDF viewer inside the window (QtPdf), on the X display under the window manager and
// offscreen; the page count.
#include "core/common/chyba.h"
#include "core/common/dialogy_test.h"
#include "core/common/soubory.h"
#include "tests/support/fixtures.h"
#include "gui/viewer/prohlizec.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

bool dockej(const std::function<bool()>& podminka, int ms = 10000) {
    QDeadlineTimer konec(ms);
    while (!podminka()) {
        if (konec.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The part of the main window the viewer works with.
struct HlavniOkno {
    QWidget okno;
    QLabel* panel8;
    QPushButton* button12;
    QString panel9;
    std::unique_ptr<Prohlizec> prohlizec;

    HlavniOkno() {
        okno.resize(1100, 600);
        button12 = new QPushButton(u"PDF šířka"_s, &okno);
        button12->setGeometry(10, 50, 150, 30);
        button12->setProperty("tag", 0);
        panel8 = new QLabel(u"..."_s, &okno);
        panel8->setGeometry(200, 100, 800, 400);
        ProhlizecOkno w;
        w.panel = panel8;
        w.tlacitko = button12;
        w.titulek = [this](const QString& t) { panel9 = t; };
        prohlizec = std::make_unique<Prohlizec>(w);
        okno.show();
        dockej([&] { return okno.isVisible() && panel8->isVisible(); });
        QCoreApplication::processEvents();
    }
    int tag() const { return button12->property("tag").toInt(); }
    QPdfView* pohled() const { return prohlizec->pohled(); }
    // The dark pixels of the view as painted on the screen: the page's black bars.
    int tmavych() const {
        if (!pohled())
            return 0;
        const QImage img = pohled()->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                if (qGray(img.pixel(x, y)) < 60)
                    ++n;
        return n;
    }
};

// Whether a descriptor of this process is open on the file.
bool otevreno(const QString& soubor) {
    const QString cil = QFileInfo(soubor).canonicalFilePath();
    for (const QFileInfo& fd : QDir(u"/proc/self/fd"_s).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == cil)
            return true;
    return false;
}

// A PDF of `stran` pages, each twice as high as wide.
QString vysoke_pdf(const QString& cesta, int stran) {
    QStringList obrazky;
    for (int i = 0; i < stran; ++i) {
        const QString png = cesta + u".%1.png"_s.arg(i);
        QImage img(200, 400, QImage::Format_RGB888);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(20, 20 + 30 * i, 160, 20, Qt::black);
        p.end();
        EXPECT_TRUE(img.save(png));
        obrazky << png;
    }
    test::pdf_z_obrazku(obrazky, cesta);
    return cesta;
}

class Nahled : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_slozka.cesta(u"doklady"_s))); }
    QString dokument(const QString& nazev, int stran = 1) {
        return vysoke_pdf(m_slozka.cesta(u"doklady/"_s + nazev), stran);
    }

    test::ProgramovaSlozka m_slozka;
    ZkusebniDialogy m_dialogy;
};

} // namespace

TEST(PocetStran, FirstCountOfTheFile) {
    test::ProgramovaSlozka slozka;
    struct Pripad {
        const char* popis;
        QByteArray obsah;
        QString pocet;
    } pripady[] = {
        {"page tree: count, blank, 3, /Kids",
         "%PDF-1.4\n2 0 obj\n<< /Type /Pages /Count 3 /Kids [3 0 R] >>\n", u"3"_s},
        {"an outline's count comes first",
         "%PDF-1.4\n1 0 obj\n<< /Type /Outlines /Count 7 /First 5 0 R >>\n2 0 obj\n<< /Type /Pages /Count 2 "
         ">>\n",
         u"7"_s},
        {"count followed directly by >>", "<< /Type /Pages /Kids [3 0 R] /Count 12>>>>\nendobj", u"12"_s},
        {"count and >> at a CR LF line end", "<< /Kids [3 0 R] /Count 3>>\r\nendobj\r\n", u"3"_s},
        {"count on its own line", "<< /Type /Pages /Count\r\n5\r\n/Kids [3 0 R] >>", u"5"_s},
        {"only six characters after the name are read", "/Count 1234567890 /Kids", u"12345"_s},
        {"the name's letter case counts", "<< /count 4 >> << /Count 9/Kids", u"9"_s},
        {"blank before >>", "<< /Count 9 >> ", u"9"_s},
        {"count and >> at a bare LF line end", "<< /Kids [3 0 R] /Count 3>>\nendobj\n", u"3"_s},
        {"outline count may be negative", "<< /Type /Outlines /Count -2 >>", u"-2"_s},
        {"no count in the file", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\n", QString()},
        {"count at the very end", "<< /Count 2", u"2"_s},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        const QString f = slozka.cesta(u"soubor.pdf"_s);
        test::zapis(f, c.obsah);
        EXPECT_EQ(read_page_count(f), c.pocet);
    }
    // real files
    EXPECT_EQ(read_page_count(vysoke_pdf(slozka.cesta(u"tři strany.pdf"_s), 3)), u"3"_s);
    {
        QPdfWriter w(slozka.cesta(u"dvě.pdf"_s));
        QPainter p(&w);
        p.fillRect(100, 100, 500, 500, Qt::black);
        w.newPage();
        p.fillRect(100, 100, 500, 500, Qt::black);
    }
    EXPECT_EQ(read_page_count(slozka.cesta(u"dvě.pdf"_s)), u"2"_s);
    EXPECT_THROW(read_page_count(slozka.cesta(u"není.pdf"_s)), Chyba);
}

// The document is painted inside the panel, and the fit alternates from document to document:
// the width of the first, the whole page of the second, the width of the third.
TEST_F(Nahled, PaintedInThePanelFitAlternatesFromDocumentToDocument) {
    HlavniOkno h;
    EXPECT_EQ(h.tmavych(), 0) << "nothing shown yet";
    const QString d1 = dokument(u"faktura č. 1 (tři strany).pdf"_s, 3);
    const QString d2 = dokument(u"faktura 2.pdf"_s);
    const QString d3 = dokument(u"faktura 3.pdf"_s);

    h.prohlizec->UkazPDF(d1);
    ASSERT_TRUE(h.prohlizec->zobrazen());
    EXPECT_EQ(h.prohlizec->pocetStran(), 3);
    EXPECT_EQ(h.panel9, u"Počet stran: 3"_s);
    EXPECT_TRUE(h.pohled()->isVisible());
    EXPECT_EQ(h.pohled()->parentWidget(), h.panel8);
    EXPECT_EQ(h.pohled()->geometry(), h.panel8->rect()) << "the view fills the panel";
    EXPECT_EQ(h.pohled()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    EXPECT_EQ(h.button12->text(), u"PDF strana"_s);
    EXPECT_EQ(h.tag(), 1);
    ASSERT_TRUE(dockej([&] { return h.tmavych() > 100; })) << "the page is painted in the panel";
    // fitted to the width: the page twice as high as wide runs below the panel, to be scrolled
    EXPECT_GT(h.pohled()->verticalScrollBar()->maximum(), 0);

    h.prohlizec->UkazPDF(d2);
    EXPECT_EQ(h.pohled()->zoomMode(), QPdfView::ZoomMode::FitInView);
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    EXPECT_EQ(h.panel9, u"Počet stran: 1"_s);
    // the whole page in view: only the margins around it are left to scroll
    EXPECT_LT(h.pohled()->verticalScrollBar()->maximum(), 40);

    h.prohlizec->UkazPDF(d3);
    EXPECT_EQ(h.pohled()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    EXPECT_EQ(h.button12->text(), u"PDF strana"_s);
    // the button switches the shown document
    h.prohlizec->Button12Click();
    EXPECT_EQ(h.pohled()->zoomMode(), QPdfView::ZoomMode::FitInView);
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    EXPECT_TRUE(m_dialogy.zobrazene.isEmpty());
}

// Paging: the pages follow one another in the view; the keys of the view scroll through them.
TEST_F(Nahled, PagesScrollOneAfterAnother) {
    HlavniOkno h;
    h.button12->setProperty("tag", 1); // the whole page
    h.prohlizec->UkazPDF(dokument(u"tři.pdf"_s, 3));
    ASSERT_TRUE(h.prohlizec->zobrazen());
    QScrollBar* svisla = h.pohled()->verticalScrollBar();
    ASSERT_GT(svisla->maximum(), 0) << "three whole pages do not fit the view at once";
    EXPECT_EQ(svisla->value(), 0);
    svisla->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_GT(svisla->value(), 0);
    // a new document starts at its first page
    h.prohlizec->UkazPDF(dokument(u"další.pdf"_s, 3));
    EXPECT_EQ(svisla->value(), 0);
}

// Saving stamps and moves the PDF: the viewer holds no descriptor of it while it is shown, so
// the file can be replaced and removed and the view still shows what was loaded.
TEST_F(Nahled, FileIsNotHeldOpenWhileShown) {
    HlavniOkno h;
    const QString d = dokument(u"doklad.pdf"_s, 2);
    h.prohlizec->UkazPDF(d);
    ASSERT_TRUE(h.prohlizec->zobrazen());
    ASSERT_TRUE(dockej([&] { return h.tmavych() > 100; }));
    EXPECT_FALSE(otevreno(d));
    ASSERT_TRUE(QFile::remove(d));
    // the top of the second page (the view's pages follow one another, half the content each)
    QScrollBar* svisla = h.pohled()->verticalScrollBar();
    svisla->setValue((svisla->maximum() + svisla->pageStep()) / 2);
    EXPECT_TRUE(dockej([&] { return h.tmavych() > 100; })) << "the second page is drawn from memory";
    h.prohlizec->zavri();
    EXPECT_FALSE(h.prohlizec->zobrazen());
    EXPECT_FALSE(h.pohled()->isVisible());
    EXPECT_EQ(h.prohlizec->pocetStran(), 0);
}

// Panels shown beside the document re-fit it as a whole page; without a document nothing happens.
TEST_F(Nahled, ResizeRefitsTheWholePage) {
    HlavniOkno h;
    h.prohlizec->FormResize();
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    EXPECT_EQ(h.tag(), 0);
    h.prohlizec->UkazPDF(dokument(u"doklad.pdf"_s));
    ASSERT_EQ(h.pohled()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    h.panel8->resize(800, 300);
    h.prohlizec->FormResize();
    EXPECT_EQ(h.pohled()->zoomMode(), QPdfView::ZoomMode::FitInView);
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    EXPECT_EQ(h.tag(), 0);
}

// A file that cannot be read ends the routine after the document shown before was closed; a
// file that is no PDF or is damaged loads without a preview and the message names it.
TEST_F(Nahled, UnreadableOrDamagedFiles) {
    HlavniOkno h;
    h.prohlizec->UkazPDF(dokument(u"první.pdf"_s));
    ASSERT_TRUE(h.prohlizec->zobrazen());
    EXPECT_THROW(h.prohlizec->UkazPDF(m_slozka.cesta(u"doklady/není.pdf"_s)), Chyba);
    EXPECT_FALSE(h.prohlizec->zobrazen());

    const QString uplny = dokument(u"úplný.pdf"_s);
    QFile f(uplny);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bajty = f.readAll();
    f.close();
    struct Pripad {
        const char* popis;
        QString nazev;
        QByteArray obsah;
    } pripady[] = {
        {"cut short after its header", u"useknutý.pdf"_s, bajty.left(40)},
        {"not a PDF", u"dopis.pdf"_s, "Dobrý den,\nposílám fakturu.\n"},
        {"empty", u"prázdný.pdf"_s, QByteArray()},
        {"garbage after the header", u"poškozený.pdf"_s, "%PDF-1.4\n" + QByteArray(3000, '\x01')},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        const QString soubor = m_slozka.cesta(u"doklady/"_s + c.nazev);
        test::zapis(soubor, c.obsah);
        m_dialogy.zobrazene.clear();
        h.prohlizec->UkazPDF(soubor);
        EXPECT_FALSE(h.prohlizec->zobrazen());
        ASSERT_EQ(m_dialogy.zobrazene.size(), 1);
        const Dialog& d = m_dialogy.zobrazene.first();
        EXPECT_EQ(d.druh, DruhDialogu::Chyba);
        EXPECT_TRUE(d.text.contains(c.nazev)) << d.text.toStdString();
        EXPECT_TRUE(d.text.contains(u"poškozený"_s)) << d.text.toStdString();
        EXPECT_FALSE(d.text.contains(u"mupdf"_s)) << d.text.toStdString();
        EXPECT_FALSE(otevreno(soubor));
    }
    // a good document after them is shown again, without a message
    m_dialogy.zobrazene.clear();
    h.prohlizec->UkazPDF(uplny);
    EXPECT_TRUE(h.prohlizec->zobrazen());
    EXPECT_TRUE(m_dialogy.zobrazene.isEmpty());
    // cut short behind its first page: what can be read is shown, and the message says that the
    // file is not whole
    const QString useknuty = m_slozka.cesta(u"doklady/přerušené stažení.pdf"_s);
    const QString tristrany = dokument(u"tři strany.pdf"_s, 3);
    QFile t(tristrany);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QByteArray cely = t.readAll();
    test::zapis(useknuty, cely.left(cely.size() * 2 / 3));
    h.prohlizec->UkazPDF(useknuty);
    ASSERT_EQ(m_dialogy.zobrazene.size(), 1);
    EXPECT_TRUE(m_dialogy.zobrazene[0].text.contains(u"přerušené stažení.pdf"_s)) << m_dialogy.zobrazene[0].text.toStdString();
    EXPECT_TRUE(m_dialogy.zobrazene[0].text.contains(u"poškozený"_s));
    EXPECT_FALSE(m_dialogy.zobrazene[0].text.contains(u"mupdf"_s));
}
