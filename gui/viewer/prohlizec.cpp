#include "gui/viewer/prohlizec.h"
#include "core/common/chyba.h"
#include "core/common/dialogy.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace vorna {

namespace {

const QString k_titulek = QStringLiteral("Zásobník PDF dokladů");

// Reads the whole file and closes it again. Throws Chyba when it cannot be read.
QByteArray precti_cely(const QString& pdffile, bool& prilisVelky) {
    QFile f(pdffile);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Nelze otevřít soubor ") + pdffile + QStringLiteral(": ") + f.errorString());
    prilisVelky = f.size() > Prohlizec::k_nejvetsi;
    if (prilisVelky)
        return {};
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Chyba(QStringLiteral("Nelze přečíst soubor ") + pdffile + QStringLiteral(": ") + f.errorString());
    return data;
}

} // namespace

QString zprava_poskozeneho_pdf(const QString& pdffile) {
    return QStringLiteral("Soubor „%1“ je poškozený nebo neúplný a nelze jej zobrazit.\r%2")
        .arg(QFileInfo(pdffile).fileName(), QFileInfo(pdffile).absoluteFilePath());
}

Prohlizec::Prohlizec(ProhlizecOkno okno) : m_w(std::move(okno)) {}

void Prohlizec::vytvorPohled() {
    // Made with the first document: the window's start does not wait for the PDF library.
    if (m_pohled || !m_w.panel)
        return;
    m_pohled = new QPdfView(m_w.panel);
    m_pohled->setObjectName(QStringLiteral("pdfView"));
    m_pohled->setPageMode(QPdfView::PageMode::MultiPage);
    m_pohled->setZoomMode(QPdfView::ZoomMode::FitInView);
    m_pohled->setFocusPolicy(Qt::StrongFocus);
    m_dokument = new QPdfDocument(m_pohled);
    m_pohled->setDocument(m_dokument);
    m_pohled->hide();
    // The view fills the panel; the panel's own text shows while no document is shown.
    auto* rozvrzeni = m_w.panel->layout() ? m_w.panel->layout() : new QVBoxLayout(m_w.panel);
    rozvrzeni->setContentsMargins(0, 0, 0, 0);
    rozvrzeni->addWidget(m_pohled);
}

Prohlizec::~Prohlizec() {
    zavri();
}

void Prohlizec::UkazPDF(const QString& pdffile) {
    zavri();
    bool prilisVelky = false;
    const QByteArray data = precti_cely(pdffile, prilisVelky);
    if (m_w.titulek)
        m_w.titulek(QStringLiteral("Počet stran: ") + page_count_of(data));
    vytvorPohled();
    if (!m_pohled)
        return;
    const QString chyba =
        prilisVelky ? QStringLiteral("Soubor „%1“ je pro náhled příliš velký (více než %2 MB).")
                          .arg(QFileInfo(pdffile).fileName())
                          .arg(k_nejvetsi / (1024 * 1024))
                    : nactiDokument(pdffile, data);
    if (!chyba.isEmpty()) {
        // The document loads without a preview.
        ohlasChybu(chyba);
        return;
    }
    m_pohled->pageNavigator()->jump(0, QPointF(), m_pohled->zoomFactor());
    m_pohled->show();
    Button12Click();
    // A file cut short (a copy or a download that broke off) may still show its first pages:
    // the operator is told that the document is not whole.
    if (!m_data.right(2048).contains("%%EOF"))
        ohlasChybu(QStringLiteral("Soubor „%1“ je poškozený nebo neúplný (chybí jeho konec); náhled nemusí ukazovat "
                                  "celý doklad.\r%2")
                       .arg(QFileInfo(pdffile).fileName(), QFileInfo(pdffile).absoluteFilePath()));
}

QString Prohlizec::nactiDokument(const QString& pdffile, const QByteArray& data) {
    m_data = data;
    m_buffer = std::make_unique<QBuffer>(&m_data);
    m_buffer->open(QIODevice::ReadOnly);
    m_dokument->load(m_buffer.get());
    if (m_dokument->status() == QPdfDocument::Status::Ready && m_dokument->pageCount() > 0)
        return {};
    m_dokument->close();
    m_buffer.reset();
    m_data.clear();
    return zprava_poskozeneho_pdf(pdffile);
}

void Prohlizec::ohlasChybu(const QString& zprava) {
    // The message finds the window drawn anew: the picture of whatever lay over it (the file
    // dialog just closed) does not stay behind it.
    if (m_w.panel && m_w.panel->window()->isVisible())
        m_w.panel->window()->repaint();
    show_error(zprava, k_titulek);
}

void Prohlizec::zavri() {
    if (!m_dokument)
        return;
    if (m_dokument->status() != QPdfDocument::Status::Null)
        m_dokument->close();
    m_pohled->hide();
    m_buffer.reset();
    m_data.clear();
}

bool Prohlizec::zobrazen() const {
    return m_dokument && m_buffer && m_dokument->status() == QPdfDocument::Status::Ready;
}

int Prohlizec::pocetStran() const {
    return zobrazen() ? m_dokument->pageCount() : 0;
}

void Prohlizec::Button12Click() {
    const int tag = m_w.tlacitko ? m_w.tlacitko->property("tag").toInt() : 0;
    if (zobrazen())
        m_pohled->setZoomMode(tag == 0 ? QPdfView::ZoomMode::FitToWidth : QPdfView::ZoomMode::FitInView);
    prepniTlacitko();
}

void Prohlizec::prepniTlacitko() {
    if (!m_w.tlacitko)
        return;
    const int tag = m_w.tlacitko->property("tag").toInt();
    m_w.tlacitko->setProperty("tag", tag == 0 ? 1 : 0);
    m_w.tlacitko->setText(tag == 0 ? QStringLiteral("PDF strana") : QStringLiteral("PDF šířka"));
}

void Prohlizec::FormResize() {
    if (!zobrazen())
        return;
    if (m_w.tlacitko)
        m_w.tlacitko->setProperty("tag", 1);
    Button12Click();
}

} // namespace vorna
