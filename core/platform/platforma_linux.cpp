// Platform services on Linux: processes through posix_spawn and /proc, other programs'
// windows through Xlib on the X display the application uses (X-Resource for the owner
// of a window, XTest for key strokes).
#include "core/platform/platforma.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vorna {

namespace {

// ---------------------------------------------------------------- processes

int pidfd_otevri(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

class Fd {
  public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { zavri(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void zavri() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

  private:
    int m_fd;
};

// Arguments of posix_spawn kept alive while it runs.
struct Argv {
    std::vector<QByteArray> texty;
    std::vector<char*> ukazatele;
    Argv(const QByteArray& program, const QStringList& argumenty) {
        texty.push_back(program);
        for (const QString& a : argumenty)
            texty.push_back(a.toLocal8Bit());
        for (QByteArray& t : texty)
            ukazatele.push_back(t.data());
        ukazatele.push_back(nullptr);
    }
};

// State letter of a process from /proc/PID/stat ('\0' when there is no such process).
char stav_procesu(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return '\0';
    const QByteArray s = f.readAll();
    const qsizetype z = s.lastIndexOf(')'); // the name may hold blanks and parentheses
    if (z < 0 || z + 2 >= s.size())
        return '\0';
    return s.at(z + 2);
}

bool proces_skoncil(pid_t pid) {
    const char s = stav_procesu(pid);
    return s == '\0' || s == 'Z' || s == 'X';
}

// Real user id of a process, or -1.
qint64 uid_procesu(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // files below /proc report no size: read them to their end
    const QList<QByteArray> radky = f.readAll().split('\n');
    for (const QByteArray& r : radky) {
        if (r.startsWith("Uid:")) {
            const QList<QByteArray> casti = r.mid(4).simplified().split(' ');
            bool ok = false;
            const qint64 uid = casti.value(0).toLongLong(&ok);
            return ok ? uid : -1;
        }
    }
    return -1;
}

// The file name of the process's executable; the short process name when the link is unreadable.
QString nazev_spustitelneho(pid_t pid) {
    char buf[4096];
    const QByteArray odkaz = QByteArray("/proc/") + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(odkaz.constData(), buf, sizeof buf - 1);
    if (n > 0) {
        QByteArray cesta(buf, n);
        if (cesta.endsWith(" (deleted)"))
            cesta.chop(10);
        const qsizetype lomitko = cesta.lastIndexOf('/');
        return QFile::decodeName(cesta.mid(lomitko + 1));
    }
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QFile::decodeName(f.readAll().trimmed());
}

// ---------------------------------------------------------------- X11

int (*g_predchoziObsluha)(Display*, XErrorEvent*) = nullptr;
Display* g_displej = nullptr;
int g_chyba = 0;

int obsluha_chyb(Display* d, XErrorEvent* e) {
    if (d == g_displej) {
        if (g_chyba == 0)
            g_chyba = e->error_code;
        return 0;
    }
    return g_predchoziObsluha ? g_predchoziObsluha(d, e) : 0;
}

// Collects the X errors of the requests made while it lives (they would end the program otherwise).
class ZachytChyb {
  public:
    explicit ZachytChyb(Display* d) : m_d(d) {
        XSync(m_d, False);
        g_chyba = 0;
    }
    // Waits for the server to handle the requests; true when none failed.
    bool v_poradku() {
        XSync(m_d, False);
        return g_chyba == 0;
    }
    ~ZachytChyb() {
        XSync(m_d, False);
        g_chyba = 0;
    }

  private:
    Display* m_d;
};

class LinuxPlatforma : public Platforma {
  public:
    ~LinuxPlatforma() override {
        if (m_dpy) {
            XCloseDisplay(m_dpy);
            g_displej = nullptr;
        }
    }

    qint64 spust(const Proces& p) override { return spustInterne(p, -1); }

    bool cekej(qint64 pid, int timeout_ms, const std::function<void()>& udalosti) override {
        if (pid <= 0)
            return true;
        const pid_t id = static_cast<pid_t>(pid);
        QElapsedTimer t;
        t.start();
        Fd pidfd(pidfd_otevri(id));
        while (true) {
            if (skoncil(id))
                return true;
            qint64 zbyva = timeout_ms < 0 ? 100 : timeout_ms - t.elapsed();
            if (zbyva <= 0)
                return false;
            const int krok = static_cast<int>(qMin<qint64>(zbyva, 100));
            if (pidfd.get() >= 0) {
                pollfd pf{pidfd.get(), POLLIN, 0};
                const int r = ::poll(&pf, 1, krok);
                if (r > 0)
                    continue; // ended: reaped above
            } else {
                // Without process descriptors: look often, so an end is noticed at once.
                QElapsedTimer krokT;
                krokT.start();
                while (krokT.elapsed() < krok && !skoncil(id))
                    ::usleep(2000);
                if (skoncil(id))
                    return true;
            }
            if (udalosti)
                udalosti();
        }
    }

    bool spustSVystupem(const Proces& p, QByteArray& vystup, const std::function<void()>& udalosti) override {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        Fd cteni(fds[0]);
        Fd zapis(fds[1]);
        Proces skryty = p;
        skryty.skryty = true;
        const pid_t pid = static_cast<pid_t>(spustInterne(skryty, zapis.get()));
        zapis.zavri();
        if (pid <= 0)
            return false;
        ::fcntl(cteni.get(), F_SETFL, ::fcntl(cteni.get(), F_GETFL) | O_NONBLOCK);

        Fd pidfd(pidfd_otevri(pid));
        bool rouraOtevrena = true;
        QElapsedTimer odUdalosti, celkem;
        odUdalosti.start();
        celkem.start();
        auto precti = [&]() {
            char buf[65536];
            while (true) {
                const ssize_t n = ::read(cteni.get(), buf, sizeof buf);
                if (n > 0) {
                    vystup.append(buf, n);
                    continue;
                }
                if (n == 0)
                    rouraOtevrena = false;
                else if (errno == EINTR)
                    continue;
                return;
            }
        };
        while (true) {
            pollfd pf[2];
            nfds_t n = 0;
            if (rouraOtevrena)
                pf[n++] = {cteni.get(), POLLIN, 0};
            const bool sPidfd = pidfd.get() >= 0;
            if (sPidfd)
                pf[n++] = {pidfd.get(), POLLIN, 0};
            // Without a process descriptor the end is looked for every few milliseconds.
            const int krok = sPidfd ? static_cast<int>(qMax<qint64>(1, 100 - odUdalosti.elapsed())) : 5;
            const int r = ::poll(pf, n, krok);
            if (r < 0 && errno != EINTR) {
                // The wait itself failed (e.g. out of memory): the program still runs and is
                // looked at again after a short pause, so its output is kept and it is reaped.
                ::usleep(5000);
            }
            if (rouraOtevrena)
                precti();
            if (skoncil(pid)) {
                precti(); // what the program wrote before it ended
                break;
            }
            if (p.lhuta_ms >= 0 && celkem.elapsed() >= p.lhuta_ms) {
                ukonciProces(pid, 1000);
                precti();
                break;
            }
            if (odUdalosti.elapsed() >= 100) {
                if (udalosti)
                    udalosti();
                odUdalosti.restart();
            }
        }
        return true;
    }

    int ukonciProcesy(const QString& nazev) override {
        if (nazev.isEmpty())
            return 0;
        const qint64 ja = ::getuid();
        const pid_t vlastni = ::getpid();
        std::vector<pid_t> zasazene;
        const QStringList polozky =
            QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& s : polozky) {
            bool ok = false;
            const pid_t pid = static_cast<pid_t>(s.toInt(&ok));
            if (!ok || pid <= 0 || pid == vlastni)
                continue;
            if (uid_procesu(pid) != ja || proces_skoncil(pid))
                continue;
            if (nazev_spustitelneho(pid).compare(nazev, Qt::CaseInsensitive) != 0)
                continue;
            if (::kill(pid, SIGTERM) == 0)
                zasazene.push_back(pid);
        }
        dokonciUkonceni(zasazene, 1000);
        return static_cast<int>(zasazene.size());
    }

    bool ukonciProces(qint64 pid, int timeout_ms) override {
        if (pid <= 0 || pid == ::getpid())
            return false;
        const pid_t id = static_cast<pid_t>(pid);
        if (skoncil(id))
            return true;
        if (::kill(id, SIGTERM) != 0)
            return skoncil(id);
        std::vector<pid_t> jeden{id};
        return dokonciUkonceni(jeden, timeout_ms);
    }

    QString identitaProcesu(qint64 pid) override {
        if (pid <= 0)
            return {};
        const pid_t id = static_cast<pid_t>(pid);
        QFile f(QStringLiteral("/proc/%1/stat").arg(id));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray s = f.readAll();
        const qsizetype z = s.lastIndexOf(')'); // the name may hold blanks and parentheses
        if (z < 0)
            return {};
        // after the name: state (field 3) ... start time (field 22), in clock ticks since boot
        const QList<QByteArray> pole = s.mid(z + 2).split(' ');
        if (pole.size() < 20)
            return {};
        char buf[4096];
        const QByteArray odkaz = QByteArray("/proc/") + QByteArray::number(id) + "/exe";
        const ssize_t n = ::readlink(odkaz.constData(), buf, sizeof buf - 1);
        const QByteArray exe = n > 0 ? QByteArray(buf, n) : QByteArray();
        return bootId() + u' ' + QString::fromLatin1(pole.at(19)) + u' ' + QFile::decodeName(exe);
    }

    QString priponaProgramu() override { return {}; }

    qint64 otevriVychozimProgramem(const QString& soubor) override {
        // The openers started before have handed over to their programs by now: reaped here, so
        // none stays behind as an ended child.
        for (auto it = m_otevirace.begin(); it != m_otevirace.end();)
            it = skoncil(*it) ? m_otevirace.erase(it) : std::next(it);
        Proces p;
        p.program = QStringLiteral("xdg-open");
        p.argumenty = {QFileInfo(soubor).absoluteFilePath()};
        p.skryty = true;
        const qint64 pid = spust(p);
        if (pid > 0)
            m_otevirace.insert(static_cast<pid_t>(pid));
        return pid;
    }

    bool souborOtevrenJinde(const QString& soubor) override {
        const QFileInfo f(soubor);
        if (!f.exists())
            return false;
        const QString cil = f.canonicalFilePath();
        const QString ja = QString::number(::getpid());
        // Every process's open descriptors name their files as links in /proc/<pid>/fd.
        const QStringList procesy = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& pid : procesy) {
            if (pid == ja || pid.isEmpty() || !pid.at(0).isDigit())
                continue;
            const QDir fd(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
            for (const QString& n : fd.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (QFile::symLinkTarget(fd.filePath(n)) == cil)
                    return true;
        }
        return false;
    }

    QString systemovyProhlizecPdf() override {
        // Debian's "mupdf" on the system path is a shell script that hands over to the X11 viewer
        // (and splits the arguments into words for compressed files): the viewer itself is started,
        // so its process is the one started and the path reaches it untouched.
        const QFileInfo x11(QStringLiteral("/usr/lib/mupdf/mupdf-x11"));
        if (x11.isFile() && x11.isExecutable())
            return x11.filePath();
        return QStandardPaths::findExecutable(QStringLiteral("mupdf"));
    }

  private:
    // Waits for the processes sent SIGTERM; those still running after `ms` get SIGKILL.
    bool dokonciUkonceni(const std::vector<pid_t>& zasazene, int ms) {
        // Give them a moment to end, then end the rest for good.
        auto pockej = [&](int cas) {
            QElapsedTimer t;
            t.start();
            while (true) {
                bool vse = true;
                for (pid_t pid : zasazene)
                    if (!skoncil(pid))
                        vse = false;
                if (vse || t.elapsed() >= cas)
                    return vse;
                ::usleep(5000);
            }
        };
        if (pockej(ms))
            return true;
        for (pid_t pid : zasazene)
            if (!skoncil(pid))
                ::kill(pid, SIGKILL);
        return pockej(2000);
    }

    static QString bootId() {
        static const QString id = [] {
            QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
            return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
        }();
        return id;
    }

  public:

    bool umiVlozitOkno() override { return displej() != nullptr; }

    OknoId oknoProcesu(qint64 pid) override {
        Display* d = displej();
        if (!d || pid <= 0)
            return 0;
        ZachytChyb z(d);
        Window root = DefaultRootWindow(d);
        Window r = 0, rodic = 0;
        Window* deti = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, root, &r, &rodic, &deti, &n))
            return 0;
        OknoId vysledek = 0;
        // The children of the root come bottom first: walk them from the top.
        for (int i = static_cast<int>(n) - 1; i >= 0 && vysledek == 0; --i) {
            Window w = deti[i];
            if (!horniOkno(d, w))
                continue;
            if (!maStavSpravce(d, w)) {
                // A window manager's frame: the program's window is inside it.
                const Window klient = klientVRamu(d, w, 3);
                if (klient != 0) {
                    if (!maVlastnika(d, klient) && pidOkna(d, klient) == pid)
                        vysledek = klient;
                    continue;
                }
            }
            if (!maVlastnika(d, w) && pidOkna(d, w) == pid)
                vysledek = w;
        }
        if (deti)
            XFree(deti);
        return vysledek;
    }

    bool oknoZobrazeno(OknoId okno) override {
        Display* d = displej();
        if (!d || okno == 0)
            return false;
        ZachytChyb z(d);
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, static_cast<Window>(okno), &a) || !z.v_poradku())
            return false;
        return a.map_state != IsUnmapped;
    }

    qint64 procesOkna(OknoId okno) override {
        Display* d = displej();
        if (!d || okno == 0)
            return 0;
        ZachytChyb z(d);
        XWindowAttributes a;
        // X-Resource names the client by the id alone, whether the window exists or not.
        if (!XGetWindowAttributes(d, static_cast<Window>(okno), &a) || !z.v_poradku())
            return 0;
        return qMax<qint64>(0, pidOkna(d, static_cast<Window>(okno)));
    }

    bool vlozOkno(OknoId okno, quint64 rodic, const QSize& velikost) override {
        Display* d = displej();
        if (!d || okno == 0 || rodic == 0)
            return false;
        const Window w = static_cast<Window>(okno);
        ZachytChyb z(d);
        // No title bar and no frame.
        const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
        long hints[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
        XChangeProperty(d, w, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
        XSetWindowAttributes atr;
        atr.override_redirect = True;
        XChangeWindowAttributes(d, w, CWOverrideRedirect, &atr);
        XReparentWindow(d, w, static_cast<Window>(rodic), 0, 0);
        XMoveResizeWindow(d, w, 0, 0, static_cast<unsigned>(qMax(1, velikost.width())),
                          static_cast<unsigned>(qMax(1, velikost.height())));
        XMapRaised(d, w);
        if (!z.v_poradku())
            return false;
        zamer(d, w);
        return z.v_poradku();
    }

    void zmenVelikost(OknoId okno, const QSize& velikost) override {
        Display* d = displej();
        if (!d || okno == 0)
            return;
        ZachytChyb z(d);
        XMoveResizeWindow(d, static_cast<Window>(okno), 0, 0,
                          static_cast<unsigned>(qMax(1, velikost.width())),
                          static_cast<unsigned>(qMax(1, velikost.height())));
    }

    void zamerOkno(OknoId okno) override {
        Display* d = displej();
        if (!d || okno == 0)
            return;
        ZachytChyb z(d);
        zamer(d, static_cast<Window>(okno));
    }

    bool posliShiftKlavesu(OknoId okno, QChar klavesa) override {
        Display* d = displej();
        if (!d || okno == 0 || !m_xtest)
            return false;
        const Window w = static_cast<Window>(okno);
        ZachytChyb z(d);
        XRaiseWindow(d, w);
        zamer(d, w);
        // The faked keys go to the window with the focus, whichever it is.
        if (!maFokus(d, w))
            return false;
        const QByteArray jmeno = QString(klavesa.toLower()).toLatin1();
        const KeySym sym = XStringToKeysym(jmeno.constData());
        const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
        const KeyCode kod = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (shift == 0 || kod == 0)
            return false;
        XTestFakeKeyEvent(d, shift, True, CurrentTime);
        XTestFakeKeyEvent(d, kod, True, CurrentTime);
        XTestFakeKeyEvent(d, kod, False, CurrentTime);
        XTestFakeKeyEvent(d, shift, False, CurrentTime);
        return z.v_poradku();
    }

    bool zavriOkno(OknoId okno, int timeout_ms) override {
        Display* d = displej();
        if (!d || okno == 0)
            return true;
        const Window w = static_cast<Window>(okno);
        {
            ZachytChyb z(d);
            const Atom protokoly = XInternAtom(d, "WM_PROTOCOLS", False);
            const Atom smazat = XInternAtom(d, "WM_DELETE_WINDOW", False);
            Atom* seznam = nullptr;
            int n = 0;
            bool umiZavrit = false;
            if (XGetWMProtocols(d, w, &seznam, &n)) {
                for (int i = 0; i < n; ++i)
                    umiZavrit = umiZavrit || seznam[i] == smazat;
                XFree(seznam);
            }
            if (!z.v_poradku())
                return true; // the window is gone already
            if (umiZavrit) {
                XEvent e;
                std::memset(&e, 0, sizeof e);
                e.xclient.type = ClientMessage;
                e.xclient.window = w;
                e.xclient.message_type = protokoly;
                e.xclient.format = 32;
                e.xclient.data.l[0] = static_cast<long>(smazat);
                e.xclient.data.l[1] = CurrentTime;
                XSendEvent(d, w, False, NoEventMask, &e);
            } else {
                XKillClient(d, w); // what a window manager does with a window that cannot be asked
            }
        }
        QElapsedTimer t;
        t.start();
        while (true) {
            if (!oknoExistuje(d, w))
                return true;
            if (timeout_ms >= 0 && t.elapsed() >= timeout_ms)
                return false;
            ::usleep(5000);
        }
    }

  private:
    // Starts the process; `vystup` >= 0: its standard output and error go there.
    qint64 spustInterne(const Proces& p, int vystup) {
        if (p.program.isEmpty())
            return 0;
        QString program = p.program;
        if (!program.contains(QLatin1Char('/'))) {
            program = QStandardPaths::findExecutable(program);
            if (program.isEmpty())
                return 0;
        }
        const QByteArray cesta = QFile::encodeName(program);
        Argv argv(cesta, p.argumenty);
        const QByteArray slozka = QFile::encodeName(p.slozka);

        posix_spawn_file_actions_t akce;
        posix_spawn_file_actions_init(&akce);
        if (vystup >= 0) {
            posix_spawn_file_actions_adddup2(&akce, vystup, STDOUT_FILENO);
            if (p.bezChybovehoVystupu)
                posix_spawn_file_actions_addopen(&akce, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            else
                posix_spawn_file_actions_adddup2(&akce, vystup, STDERR_FILENO);
        } else if (p.skryty) {
            posix_spawn_file_actions_addopen(&akce, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&akce, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        posix_spawn_file_actions_addclosefrom_np(&akce, 3);
#endif
        if (!slozka.isEmpty())
            posix_spawn_file_actions_addchdir_np(&akce, slozka.constData());

        posix_spawnattr_t atr;
        posix_spawnattr_init(&atr);
        sigset_t prazdna, vsechny;
        sigemptyset(&prazdna);
        sigfillset(&vsechny);
        sigdelset(&vsechny, SIGKILL);
        sigdelset(&vsechny, SIGSTOP);
        posix_spawnattr_setsigmask(&atr, &prazdna);
        posix_spawnattr_setsigdefault(&atr, &vsechny);
        posix_spawnattr_setflags(&atr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        pid_t pid = 0;
        const int r = ::posix_spawn(&pid, cesta.constData(), &akce, &atr, argv.ukazatele.data(), environ);
        posix_spawnattr_destroy(&atr);
        posix_spawn_file_actions_destroy(&akce);
        if (r != 0 || pid <= 0)
            return 0;
        m_deti.insert(pid);
        return pid;
    }

    // Whether the process has ended; a child of ours is reaped.
    bool skoncil(pid_t pid) {
        if (m_deti.count(pid)) {
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno == ECHILD)) {
                m_deti.erase(pid);
                return true;
            }
            return false;
        }
        return proces_skoncil(pid);
    }

    Display* displej() {
        if (m_zkousenDisplej)
            return m_dpy;
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app)
            return nullptr; // asked again once the application exists
        m_zkousenDisplej = true;
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        QByteArray jmeno;
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>()) {
            if (x11->display())
                jmeno = DisplayString(x11->display());
        }
        // A connection of our own: its requests and errors do not mix with the toolkit's.
        Display* d = XOpenDisplay(jmeno.isEmpty() ? nullptr : jmeno.constData());
        if (!d)
            return nullptr;
        int udalost = 0, chyba = 0, major = 0, minor = 0;
        if (!XResQueryExtension(d, &udalost, &chyba)) {
            XCloseDisplay(d);
            return nullptr;
        }
        m_xtest = XTestQueryExtension(d, &udalost, &chyba, &major, &minor);
        g_displej = d;
        g_predchoziObsluha = XSetErrorHandler(obsluha_chyb);
        m_dpy = d;
        return m_dpy;
    }

    static bool oknoExistuje(Display* d, Window w) {
        ZachytChyb z(d);
        XWindowAttributes a;
        return XGetWindowAttributes(d, w, &a) && z.v_poradku();
    }

    // A window that may be a program's top-level window: a drawable one, not a pop-up, shown or
    // managed by a window manager (minimised). Helper windows that are never shown (the toolkits'
    // client leader, selection owners) do not count.
    static bool horniOkno(Display* d, Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a))
            return false;
        if (a.c_class != InputOutput || a.override_redirect)
            return false;
        return a.map_state != IsUnmapped || maStavSpravce(d, w);
    }

    static bool maVlastnika(Display* d, Window w) {
        Window vlastnik = 0;
        return XGetTransientForHint(d, w, &vlastnik) && vlastnik != 0;
    }

    static bool maStavSpravce(Display* d, Window w) {
        const Atom stav = XInternAtom(d, "WM_STATE", False);
        Atom typ = 0;
        int format = 0;
        unsigned long n = 0, zbyva = 0;
        unsigned char* data = nullptr;
        const int r =
            XGetWindowProperty(d, w, stav, 0, 0, False, AnyPropertyType, &typ, &format, &n, &zbyva, &data);
        if (data)
            XFree(data);
        return r == Success && typ != None;
    }

    // The program window inside a window manager's frame: the first descendant marked with WM_STATE.
    static Window klientVRamu(Display* d, Window ram, int hloubka) {
        if (hloubka <= 0)
            return 0;
        Window r = 0, rodic = 0;
        Window* deti = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, ram, &r, &rodic, &deti, &n))
            return 0;
        Window nalezeno = 0;
        for (int i = static_cast<int>(n) - 1; i >= 0 && !nalezeno; --i)
            if (maStavSpravce(d, deti[i]))
                nalezeno = deti[i];
        for (int i = static_cast<int>(n) - 1; i >= 0 && !nalezeno; --i)
            nalezeno = klientVRamu(d, deti[i], hloubka - 1);
        if (deti)
            XFree(deti);
        return nalezeno;
    }

    static qint64 pidOkna(Display* d, Window w) {
        XResClientIdSpec spec;
        spec.client = w;
        spec.mask = XRES_CLIENT_ID_PID_MASK;
        long n = 0;
        XResClientIdValue* hodnoty = nullptr;
        if (XResQueryClientIds(d, 1, &spec, &n, &hodnoty) != Success)
            return -1;
        qint64 pid = -1;
        for (long i = 0; i < n; ++i)
            if (XResGetClientIdType(&hodnoty[i]) == XRES_CLIENT_ID_PID)
                pid = XResGetClientPid(&hodnoty[i]);
        XResClientIdsDestroy(n, hodnoty);
        return pid;
    }

    // Whether the keyboard focus is on the window or on a window inside it.
    static bool maFokus(Display* d, Window w) {
        Window fokus = 0;
        int navrat = 0;
        XGetInputFocus(d, &fokus, &navrat);
        const Window koren = DefaultRootWindow(d);
        // PointerRoot and None are no windows
        for (int hloubka = 0; fokus != 0 && fokus != PointerRoot && hloubka < 64; ++hloubka) {
            if (fokus == w)
                return true;
            if (fokus == koren)
                return false;
            Window r = 0, rodic = 0;
            Window* deti = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(d, fokus, &r, &rodic, &deti, &n))
                return false;
            if (deti)
                XFree(deti);
            fokus = rodic;
        }
        return false;
    }

    static void zamer(Display* d, Window w) {
        XWindowAttributes a;
        XSync(d, False);
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
    }

    Display* m_dpy = nullptr;
    bool m_zkousenDisplej = false;
    bool m_xtest = false;
    std::set<pid_t> m_deti;
    std::set<pid_t> m_otevirace; // openers of documents (otevriVychozimProgramem)
};

} // namespace

Platforma& platforma() {
    static LinuxPlatforma p;
    return p;
}

} // namespace vorna
