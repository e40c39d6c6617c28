#pragma once
// Looking at windows on the X display from the test's own connection.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <functional>
#include <unistd.h>

namespace vorna::test {

class X11Pohled {
  public:
    X11Pohled() : m_d(XOpenDisplay(nullptr)) {}
    ~X11Pohled() {
        if (m_d)
            XCloseDisplay(m_d);
    }
    X11Pohled(const X11Pohled&) = delete;
    X11Pohled& operator=(const X11Pohled&) = delete;
    bool ok() const { return m_d != nullptr; }

    bool existuje(Window w) {
        zachytej();
        XWindowAttributes a;
        const bool ok = XGetWindowAttributes(m_d, w, &a);
        return konec() && ok;
    }
    Window rodic(Window w) {
        zachytej();
        Window r = 0, p = 0;
        Window* deti = nullptr;
        unsigned n = 0;
        const bool ok = XQueryTree(m_d, w, &r, &p, &deti, &n);
        if (deti)
            XFree(deti);
        return konec() && ok ? p : 0;
    }
    // Position in the parent and size.
    QRect geometrie(Window w) {
        zachytej();
        Window r = 0;
        int x = 0, y = 0;
        unsigned sirka = 0, vyska = 0, okraj = 0, hloubka = 0;
        const bool ok = XGetGeometry(m_d, w, &r, &x, &y, &sirka, &vyska, &okraj, &hloubka);
        return konec() && ok ? QRect(x, y, int(sirka), int(vyska)) : QRect();
    }
    QString titulek(Window w) {
        zachytej();
        QString t;
        const Atom nazev = XInternAtom(m_d, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(m_d, "UTF8_STRING", False);
        Atom typ = 0;
        int format = 0;
        unsigned long n = 0, zbyva = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_d, w, nazev, 0, 4096, False, utf8, &typ, &format, &n, &zbyva, &data) ==
                Success &&
            data && typ == utf8)
            t = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(n));
        if (data)
            XFree(data);
        konec();
        return t;
    }
    // The resolution the viewer names in its title, "name - 1/3 (467.8 dpi)"; 0 when none.
    double dpi(Window w) {
        static const QRegularExpression re(QStringLiteral("\\(([0-9.]+) dpi\\)"));
        const auto m = re.match(titulek(w));
        return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
    }
    // The resolution the viewer shows once it has settled after the last key stroke.
    double ustalene_dpi(Window w);
    bool maMotifBezRamu(Window w) {
        zachytej();
        const Atom motif = XInternAtom(m_d, "_MOTIF_WM_HINTS", False);
        Atom typ = 0;
        int format = 0;
        unsigned long n = 0, zbyva = 0;
        unsigned char* data = nullptr;
        bool bez = false;
        if (XGetWindowProperty(m_d, w, motif, 0, 5, False, AnyPropertyType, &typ, &format, &n, &zbyva,
                               &data) == Success &&
            data && n >= 3) {
            const long* h = reinterpret_cast<const long*>(data);
            bez = (h[0] & 2) && h[2] == 0;
        }
        if (data)
            XFree(data);
        konec();
        return bez;
    }
    // Paints the parent's free area in a colour of the test's own (magenta). A child window
    // without a background of its own that grows over it shows that colour until it draws there.
    void oznacPozadi(Window rodic) {
        zachytej();
        XSetWindowBackground(m_d, rodic, 0xff00ffUL);
        XClearWindow(m_d, rodic);
        konec();
    }
    // Whether the viewer shows its grey margin (0x707070) at the far corner of its window. It
    // draws only within the size it has taken: after a resize the corner turns grey once it has
    // taken the new size, provided the corner lies outside the old size and in the margin.
    bool okrajVRohu(Window w) {
        const QRect g = geometrie(w);
        if (g.isEmpty())
            return false;
        zachytej();
        XImage* obr = XGetImage(m_d, w, g.width() - 1, g.height() - 1, 1, 1, AllPlanes, ZPixmap);
        const unsigned long bod = obr ? XGetPixel(obr, 0, 0) : 0;
        if (obr)
            XDestroyImage(obr);
        return konec() && obr && (bod & 0xffffffUL) == 0x707070UL;
    }
    Window fokus() {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(m_d, &w, &revert);
        return w;
    }
    Display* displej() const { return m_d; }

  private:
    static int& chyba() {
        static int c = 0;
        return c;
    }
    static int obsluha(Display*, XErrorEvent* e) {
        chyba() = e->error_code;
        return 0;
    }
    void zachytej() {
        XSync(m_d, False);
        chyba() = 0;
        m_predchozi = XSetErrorHandler(obsluha);
    }
    bool konec() {
        XSync(m_d, False);
        XSetErrorHandler(m_predchozi);
        return chyba() == 0;
    }
    Display* m_d;
    int (*m_predchozi)(Display*, XErrorEvent*) = nullptr;
};

// Waits (processing window events) until the condition holds, at most `ms`; returns the condition.
// Whether a window manager manages the display (_NET_SUPPORTING_WM_CHECK on the root window).
inline bool spravce_oken_bezi() {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    const Atom a = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    bool je = false;
    if (a != None) {
        Atom typ = 0;
        int format = 0;
        unsigned long n = 0, zbyva = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), a, 0, 1, False, XA_WINDOW, &typ, &format, &n, &zbyva, &data) ==
                Success &&
            data) {
            je = n > 0;
            XFree(data);
        }
    }
    XCloseDisplay(d);
    return je;
}

inline bool dockej(const std::function<bool()>& podminka, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!podminka()) {
        if (t.elapsed() > ms)
            return podminka();
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

// The real X11 viewer under a name of the test's own. Other programs of the same user end every
// "mupdf-x11" they find when they start (stray viewers of an earlier run); a test's viewer must
// not be one of them.
inline double X11Pohled::ustalene_dpi(Window w) {
    double posledni = -1;
    double hodnota = 0;
    int stejne = 0;
    dockej([&] {
        hodnota = dpi(w);
        stejne = (hodnota > 0 && hodnota == posledni) ? stejne + 1 : 0;
        posledni = hodnota;
        return stejne >= 20;
    });
    return hodnota;
}

inline QString soukromy_prohlizec() {
    static QTemporaryDir slozka;
    static const QString cesta = [] {
        const QString c = slozka.path() + QStringLiteral("/vorna-test-prohlizec");
        const QByteArray cil = QFile::encodeName(c);
        if (::link("/usr/lib/mupdf/mupdf-x11", cil.constData()) != 0)
            QFile::copy(QStringLiteral("/usr/lib/mupdf/mupdf-x11"), c);
        return c;
    }();
    return cesta;
}

// A viewer "mupdf" below the program folder that hands over to soukromy_prohlizec().
inline void prohlizec_v_programove_slozce(const QString& programovaSlozka) {
    const QString skript = programovaSlozka + QStringLiteral("mupdf");
    QFile f(skript);
    if (f.open(QIODevice::WriteOnly))
        f.write("#!/bin/sh\nexec '" + QFile::encodeName(soukromy_prohlizec()) + "' \"$@\"\n");
    f.close();
    QFile::setPermissions(skript, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace vorna::test

// Xlib's short macro names would clash with Qt and GoogleTest names in the files that follow.
#undef Bool
#undef Status
#undef None
#undef Unsorted
#undef Success
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef FontChange
#undef Expose
#undef CursorShape
#undef Always
#undef GrayScale
