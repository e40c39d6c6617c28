#include "gui/dialogs/velikost_okna.h"

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vorna {

namespace {

// Before the window is on the screen the window manager's frame is not known: a title bar and a
// border of about this much are left free.
const QMargins k_odhadRamecku(8, 40, 8, 8);

QString klic(const QString& jmeno, const char* co) {
    return jmeno + u'/' + QLatin1String(co);
}

QMargins ramecek_okna(const QWidget& okno) {
    const QRect g = okno.geometry();
    const QRect f = okno.frameGeometry();
    const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    // No frame known yet (not mapped, or no window manager): the estimate.
    if (m.isNull() || m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return k_odhadRamecku;
    return m;
}

// Places the window on its screen: fitted to the free area with its frame, centred there.
void umisti(QWidget& okno, QSize chtena) {
    QScreen* s = okno.screen() ? okno.screen() : QGuiApplication::primaryScreen();
    if (!s) {
        okno.resize(chtena);
        return;
    }
    const QRect dostupne = s->availableGeometry();
    const QMargins r = ramecek_okna(okno);
    const QSize v = velikost_na_obrazovce(chtena, okno.minimumSize(), dostupne, r);
    okno.resize(v);
    const QSize celkem(v.width() + r.left() + r.right(), v.height() + r.top() + r.bottom());
    QPoint roh = dostupne.topLeft() + QPoint((dostupne.width() - celkem.width()) / 2,
                                             (dostupne.height() - celkem.height()) / 2);
    roh.setX(std::max(roh.x(), dostupne.left()));
    roh.setY(std::max(roh.y(), dostupne.top()));
    // move() places the frame's corner
    okno.move(roh);
}

// Fits the window again once it is on the screen (its frame known), and remembers its size when
// it is closed.
class HlidacVelikosti : public QObject {
  public:
    HlidacVelikosti(QWidget& okno, QString jmeno, QSize chtena)
        : QObject(&okno), m_okno(&okno), m_jmeno(std::move(jmeno)), m_chtena(chtena) {
        okno.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != m_okno)
            return false;
        if (e->type() == QEvent::Show && !m_umisteno) {
            m_umisteno = true;
            // the window manager frames the window a moment after it is mapped
            for (int ms : {0, 100, 400})
                QTimer::singleShot(ms, this, [this] { dorovnej(); });
        } else if (e->type() == QEvent::Close) {
            zapamatuj_velikost(*m_okno, m_jmeno);
        }
        return false;
    }

  private:
    void dorovnej() {
        if (!m_okno || !m_okno->isVisible() || m_okno->isMaximized() || m_okno->isFullScreen())
            return;
        QScreen* s = m_okno->screen();
        if (!s)
            return;
        const QRect f = m_okno->frameGeometry();
        // Once the operator changed the size, it is theirs.
        if (s->availableGeometry().contains(f) || (m_posledni.isValid() && m_okno->size() != m_posledni))
            return;
        umisti(*m_okno, m_chtena);
        m_posledni = m_okno->size();
    }

    QPointer<QWidget> m_okno;
    QString m_jmeno;
    QSize m_chtena;
    QSize m_posledni;
    bool m_umisteno = false;
};

} // namespace

QSize velikost_na_obrazovce(QSize puvodni, QSize minimalni, const QRect& dostupne, const QMargins& ramecek) {
    const int w = dostupne.width() - ramecek.left() - ramecek.right();
    const int h = dostupne.height() - ramecek.top() - ramecek.bottom();
    return QSize(std::max(minimalni.width(), std::min(puvodni.width(), w)),
                 std::max(minimalni.height(), std::min(puvodni.height(), h)));
}

QString soubor_velikosti_oken() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("vornafpdf/okna.ini"));
}

std::optional<QSize> zapamatovana_velikost(const QString& jmeno) {
    QSettings s(soubor_velikosti_oken(), QSettings::IniFormat);
    const QSize v = s.value(klic(jmeno, "velikost")).toSize();
    if (!v.isValid() || v.isEmpty())
        return std::nullopt;
    return v;
}

bool zapamatovano_maximalizovane(const QString& jmeno) {
    QSettings s(soubor_velikosti_oken(), QSettings::IniFormat);
    return s.value(klic(jmeno, "maximalizovano")).toBool();
}

void zapamatuj_velikost(const QWidget& okno, const QString& jmeno) {
    QSettings s(soubor_velikosti_oken(), QSettings::IniFormat);
    const bool max = okno.isMaximized();
    const QSize v = max ? okno.normalGeometry().size() : okno.size();
    if (v.isValid() && !v.isEmpty())
        s.setValue(klic(jmeno, "velikost"), v);
    s.setValue(klic(jmeno, "maximalizovano"), max);
    s.sync(); // a folder that cannot be written only means the size is not remembered
}

void ridit_velikost(QWidget& okno, const QString& jmeno, QSize puvodni) {
    const QSize chtena = zapamatovana_velikost(jmeno).value_or(puvodni);
    umisti(okno, chtena);
    if (zapamatovano_maximalizovane(jmeno))
        okno.setWindowState(okno.windowState() | Qt::WindowMaximized);
    new HlidacVelikosti(okno, jmeno, chtena);
}

} // namespace vorna
