#include "viewer/prohlizec.h"
#include "common/chyba.h"
#include "common/dialogy.h"
#include "tools/nastroje.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <QWidget>

namespace vorna {

namespace {

const QString k_titulek = QStringLiteral("Zásobník PDF dokladů");
const QString k_nespusten = QStringLiteral("Nepodařilo se spustit mupdf.exe");
const QString k_bezNahledu = QStringLiteral("Náhled dokladu není na této obrazovce k dispozici.");

constexpr int k_cekaniNaOkno = 2000;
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

// Trims blanks and control characters at both ends.
QString orizni(const QString& s) {
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s.at(a).unicode() <= 0x20)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}

} // namespace

Prohlizec::Prohlizec(ProhlizecOkno okno) : m_w(std::move(okno)) {}

Prohlizec::~Prohlizec() {
    zavri();
    uklid_pozdni();
}

void Prohlizec::UkazPDF(const QString& pdffile) {
    PozastavKresleni pozastav(m_w.panel);
    zavri();
    uklid_pozdni();
    if (m_w.titulek)
        m_w.titulek(QStringLiteral("Počet stran: ") + read_page_count(pdffile));

    if (!platforma().umiVlozitOkno()) {
        // Nowhere to embed a viewer: the document loads without a preview.
        show_error(k_nespusten + u'\r' + k_bezNahledu, k_titulek);
    } else {
        qint64 pid = 0;
        m_okno = start_viewer(prikaz_prohlizec(pdffile), pid);
        if (m_okno == 0) {
            if (pid > 0)
                m_pozdni.push_back(pid);
            show_error(k_nespusten, k_titulek);
        } else {
            m_pid = pid;
            vloz();
            Button12Click();
        }
    }
    if (m_w.panel)
        m_w.panel->lower();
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
    if (!nas())
        return;
    platforma().zavriOkno(m_okno);
    if (m_pid > 0 && !platforma().cekej(m_pid, 2000))
        m_pozdni.push_back(m_pid);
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
    const int tag = m_w.tlacitko ? m_w.tlacitko->property("tag").toInt() : 0;
    // Without a viewer there is no window to send the keys to (they would land in this program).
    const bool prohlizec = nas();
    if (tag == 0) {
        if (prohlizec)
            platforma().posliShiftKlavesu(m_okno, u'W');
        if (m_w.tlacitko) {
            m_w.tlacitko->setProperty("tag", 1);
            m_w.tlacitko->setText(QStringLiteral("PDF strana"));
        }
    } else {
        if (prohlizec)
            platforma().posliShiftKlavesu(m_okno, u'Z');
        if (m_w.tlacitko) {
            m_w.tlacitko->setProperty("tag", 0);
            m_w.tlacitko->setText(QStringLiteral("PDF šířka"));
        }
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

OknoId find_process_window(qint64 pid) {
    return platforma().oknoProcesu(pid);
}

OknoId start_viewer(const Proces& p, qint64& pid) {
    pid = platforma().spust(p);
    if (pid <= 0) {
        pid = 0;
        return 0;
    }
    // The viewer keeps running; it gets up to two seconds to show its window.
    QElapsedTimer t;
    t.start();
    OknoId okno = 0;
    while (true) {
        okno = find_process_window(pid);
        if (okno != 0 && platforma().oknoZobrazeno(okno))
            break;
        if (t.elapsed() >= k_cekaniNaOkno || platforma().cekej(pid, 0))
            break;
        QThread::msleep(20);
    }
    if (okno == 0 && !platforma().cekej(pid, 0))
        okno = find_process_window(pid);
    return okno;
}

QString read_page_count(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Nelze otevřít soubor ") + pdf + QStringLiteral(": ") + f.errorString());
    const QByteArray obsah = f.readAll();
    const qsizetype kde = obsah.indexOf("/Count");
    if (kde < 0)
        return {};
    QString s = QString::fromLatin1(obsah.mid(kde, 12));
    s.remove(QStringLiteral("/Count"));
    const qsizetype lomitko = s.indexOf(u'/');
    if (lomitko >= 0)
        s.truncate(lomitko);
    s = orizni(s);
    // The number ends where the next token begins: a blank or a delimiter. Without this
    // cut, "/Count 3>>" followed by a bare line feed would show as "3e" once ">" is deleted.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isSpace() || QStringView(u"<>[](){}%").contains(c)) {
            s.truncate(i);
            break;
        }
    }
    s.remove(u'\r');
    s.remove(u'\n');
    s.remove(u'<');
    s.remove(u'>');
    return s;
}

int ukonci_stare_prohlizece() {
#ifdef Q_OS_WIN
    return platforma().ukonciProcesy(QStringLiteral("mupdf.exe"));
#else
    // Debian's "mupdf" is a script that hands over to the X11 viewer "mupdf-x11".
    return platforma().ukonciProcesy(QStringLiteral("mupdf")) +
           platforma().ukonciProcesy(QStringLiteral("mupdf-x11"));
#endif
}

} // namespace vorna
