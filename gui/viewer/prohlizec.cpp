#include "gui/viewer/prohlizec.h"
#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/tools/nastroje.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vorna {

namespace {

const QString k_titulek = QStringLiteral("Zásobník PDF dokladů");
const QString k_nespusten = QStringLiteral("Nepodařilo se spustit mupdf.exe");
const QString k_bezNahledu = QStringLiteral("Náhled dokladu není na této obrazovce k dispozici.");

// After the main window is shown the viewer may need a moment before it takes the focus.
constexpr int k_pokusuPoZobrazeni = 40;
constexpr int k_mezeraPokusu = 50;
// The viewer handles a new size on its own; key strokes sent right after it could reach it
// before it has taken the new size, and would fit the page to the old one.
constexpr int k_prevzetiVelikosti = 100;

// Drawing of the main window is suspended while the viewer is exchanged.
class PozastavKresleni {
  public:
    explicit PozastavKresleni(QWidget* w) : m_w(w ? w->window() : nullptr) {
        if (m_w) {
            m_byloPovoleno = m_w->updatesEnabled();
            m_w->setUpdatesEnabled(false);
        }
    }
    ~PozastavKresleni() {
        if (m_w && m_byloPovoleno)
            m_w->setUpdatesEnabled(true);
    }
    PozastavKresleni(const PozastavKresleni&) = delete;
    PozastavKresleni& operator=(const PozastavKresleni&) = delete;

  private:
    QWidget* m_w;
    bool m_byloPovoleno = false;
};

QSize velikost_v_bodech(const QWidget* w) {
    const qreal dpr = w->devicePixelRatioF();
    return QSize(qRound(w->width() * dpr), qRound(w->height() * dpr));
}

// Calls `akce` once the window it watches is on the screen (exposed).
class HlidacZobrazeni : public QObject {
  public:
    HlidacZobrazeni(QWindow* okno, std::function<void()> akce) : m_okno(okno), m_akce(std::move(akce)) {
        okno->installEventFilter(this);
    }
    ~HlidacZobrazeni() override {
        if (m_okno)
            m_okno->removeEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_okno && e->type() == QEvent::Expose && m_okno->isExposed()) {
            // after the event: the window's own handling of it comes first
            QTimer::singleShot(0, this, m_akce);
        }
        return false;
    }

  private:
    QPointer<QWindow> m_okno;
    std::function<void()> m_akce;
};

} // namespace

Prohlizec::Prohlizec(ProhlizecOkno okno) : m_w(std::move(okno)) {}

Prohlizec::~Prohlizec() {
    zavri();
    // The program ends: viewers whose window came too late end with it.
    for (qint64 pid : m_pozdni)
        platforma().ukonciProces(pid);
    m_pozdni.clear();
}

void Prohlizec::UkazPDF(const QString& pdffile) {
    QString chyba;
    {
        PozastavKresleni pozastav(m_w.panel);
        zavri();
        uklid_pozdni();
        if (m_w.titulek)
            m_w.titulek(QStringLiteral("Počet stran: ") + read_page_count(pdffile));

        if (!platforma().umiVlozitOkno()) {
            // Nowhere to embed a viewer: the document loads without a preview.
            chyba = k_nespusten + u'\r' + k_bezNahledu;
        } else {
            qint64 pid = 0;
            m_okno = start_viewer(prikaz_prohlizec(pdffile), pid);
            if (m_okno == 0) {
                if (pid > 0)
                    m_pozdni.push_back(pid);
                chyba = k_nespusten;
            } else {
                m_pid = pid;
                vloz();
                Button12Click();
            }
        }
        if (m_w.panel)
            m_w.panel->lower();
    }
    if (!chyba.isEmpty()) {
        // The message is shown once the window draws again and has been drawn: whatever lay over it
        // meanwhile (the file dialog just closed) would otherwise stay painted behind the message.
        if (m_w.panel)
            m_w.panel->window()->repaint();
        show_error(chyba, k_titulek);
    }
}

bool Prohlizec::nas() {
    if (m_okno == 0)
        return false;
    const bool bezi = m_pid > 0 && !platforma().cekej(m_pid, 0);
    if (bezi && platforma().procesOkna(m_okno) == m_pid)
        return true;
    // Ended by itself (closed by the user, crashed): the display gives its window id to other
    // programs' windows later, so nothing is done with it any more.
    if (bezi)
        m_pozdni.push_back(m_pid); // running without its window: reaped once it ends
    m_okno = 0;
    m_pid = 0;
    m_velikost = QSize();
    return false;
}

void Prohlizec::vloz() {
    if (!m_w.panel || !nas())
        return;
    const quint64 rodic = static_cast<quint64>(m_w.panel->winId());
    const QSize velikost = velikost_v_bodech(m_w.panel);
    platforma().vlozOkno(m_okno, rodic, velikost);
    if (velikost != m_velikost)
        QThread::msleep(k_prevzetiVelikosti);
    m_velikost = velikost;
}

void Prohlizec::zavri() {
    m_ceka = false;
    m_hlidac.reset();
    if (m_okno == 0)
        return;
    const bool bezi = m_pid > 0 && !platforma().cekej(m_pid, 0);
    if (bezi && platforma().procesOkna(m_okno) == m_pid) {
        platforma().zavriOkno(m_okno);
        if (!platforma().cekej(m_pid, 2000))
            platforma().ukonciProces(m_pid);
    } else if (bezi) {
        // Its window is gone (the main window gave up its own windows, which took the viewer's
        // with them) or is another program's now: the process started here is ended directly.
        platforma().ukonciProces(m_pid);
    }
    m_okno = 0;
    m_pid = 0;
    m_velikost = QSize();
}

void Prohlizec::uklid_pozdni() {
    // Viewers that were left running unembedded are reaped once they have ended.
    std::vector<qint64> bezi;
    for (qint64 pid : m_pozdni)
        if (!platforma().cekej(pid, 0))
            bezi.push_back(pid);
    m_pozdni.swap(bezi);
}

void Prohlizec::Button12Click() {
    m_ceka = false;
    m_hlidac.reset();
    // Without a viewer there is no window to send the keys to (they would land in this program):
    // only the caption switches.
    if (nas() && !posliPrizpusobeni()) {
        cekejNaZobrazeni();
        return;
    }
    prepniTlacitko();
}

bool Prohlizec::posliPrizpusobeni() {
    const int tag = m_w.tlacitko ? m_w.tlacitko->property("tag").toInt() : 0;
    return platforma().posliShiftKlavesu(m_okno, tag == 0 ? u'W' : u'Z');
}

void Prohlizec::prepniTlacitko() {
    if (!m_w.tlacitko)
        return;
    const int tag = m_w.tlacitko->property("tag").toInt();
    m_w.tlacitko->setProperty("tag", tag == 0 ? 1 : 0);
    m_w.tlacitko->setText(tag == 0 ? QStringLiteral("PDF strana") : QStringLiteral("PDF šířka"));
}

void Prohlizec::cekejNaZobrazeni() {
    // While the main window is not on the screen (the first document at start-up) the viewer
    // inside it cannot take the focus: the keys are sent once it is shown.
    QWindow* okno = m_w.panel ? m_w.panel->window()->windowHandle() : nullptr;
    if (!okno || okno->isExposed())
        return;
    m_ceka = true;
    m_hlidac = std::make_unique<HlidacZobrazeni>(okno, [this] { dosliCekajici(0); });
}

void Prohlizec::dosliCekajici(int pokus) {
    if (!m_ceka)
        return;
    if (!nas()) {
        m_ceka = false;
        return;
    }
    if (posliPrizpusobeni()) {
        m_ceka = false;
        prepniTlacitko();
    } else if (pokus + 1 < k_pokusuPoZobrazeni) {
        // the viewer takes the focus a moment after its parent is shown
        QTimer::singleShot(k_mezeraPokusu, m_hlidac.get(), [this, pokus] { dosliCekajici(pokus + 1); });
    } else {
        m_ceka = false;
    }
}

void Prohlizec::FormResize() {
    QCoreApplication::processEvents();
    if (!nas())
        return;
    vloz();
    QCoreApplication::processEvents();
    if (m_w.tlacitko)
        m_w.tlacitko->setProperty("tag", 1);
    Button12Click();
}

} // namespace vorna
