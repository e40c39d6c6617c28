// Preloaded (LD_PRELOAD) into a program whose start the benchmark measures: it records when the
// process reached main (its libraries loaded, relocated and initialised), when its first top-level
// window was shown and when that window had been painted, writes the three CLOCK_MONOTONIC times
// (ns) as one line into the file named by VORNA_MERENI_STARTU and ends the process there. The
// program itself is the one installed, unchanged.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

namespace {

long long ted() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long long g_main = 0;
long long g_zobrazeno = 0;

void zapis_a_skonci(long long vykresleno) {
    if (const char* soubor = std::getenv("VORNA_MERENI_STARTU")) {
        if (FILE* f = std::fopen(soubor, "w")) {
            std::fprintf(f, "%lld %lld %lld\n", g_main, g_zobrazeno, vykresleno);
            std::fclose(f);
        }
    }
    _exit(0);
}

bool okno(QObject* o) {
    return o->isWidgetType() && static_cast<QWidget*>(o)->isWindow();
}

class Pozorovatel : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (g_zobrazeno == 0 && e->type() == QEvent::Show && okno(o))
            g_zobrazeno = ted();
        // The paint event of the window starts its painting; the window is painted (and its
        // backing store flushed) when control is back in the event loop.
        if (!m_vykresleni && e->type() == QEvent::Paint && okno(o)) {
            m_vykresleni = true;
            QTimer::singleShot(0, [] { zapis_a_skonci(ted()); });
        }
        return false;
    }

  private:
    bool m_vykresleni = false;
};

void sleduj() {
    QCoreApplication::instance()->installEventFilter(new Pozorovatel);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(sleduj)

// Called by the program's entry code after the dynamic loader has loaded, relocated and
// initialised every library of the program.
extern "C" int __libc_start_main(int (*hlavni)(int, char**, char**), int argc, char** argv, void (*init)(),
                                 void (*fini)(), void (*rtld_fini)(), void* stack_end) {
    g_main = ted();
    using Puvodni =
        int (*)(int (*)(int, char**, char**), int, char**, void (*)(), void (*)(), void (*)(), void*);
    auto puvodni = reinterpret_cast<Puvodni>(dlsym(RTLD_NEXT, "__libc_start_main"));
    return puvodni(hlavni, argc, argv, init, fini, rtld_fini, stack_end);
}
