/*
 * Runs one piece of work on a separate thread while the caller waits in short steps and handles
 * events between them. spust starts the work, cekej waits and joins, and the shared Stav carries
 * the finished flag between the threads. na_pozadi wraps both and passes the work's exception on
 * to its caller.
 */
#include "core/scan/pozadi.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <exception>

namespace vorna {

PraceNaPozadi::~PraceNaPozadi() {
    if (m_vlakno.joinable())
        m_vlakno.join();
}

bool PraceNaPozadi::spust(std::function<void()> prace) {
    if (bezi())
        return false;
    // A finished thread stays joinable until joined, and assigning over a joinable std::thread
    // would end the process.
    if (m_vlakno.joinable())
        m_vlakno.join();
    m_stav = std::make_shared<Stav>();
    m_stav->hotovo = false;
    m_vlakno = std::thread([prace = std::move(prace), stav = m_stav] {
        try {
            prace();
        } catch (...) {
            // the work reports its own failures through its result
        }
        {
            std::lock_guard<std::mutex> z(stav->m);
            stav->hotovo = true;
        }
        stav->cv.notify_all();
    });
    return true;
}

void PraceNaPozadi::cekej(const std::function<void()>& udalosti, int krok_ms) {
    if (!m_vlakno.joinable())
        return;
    for (;;) {
        if (udalosti)
            udalosti();
        std::unique_lock<std::mutex> z(m_stav->m);
        if (m_stav->cv.wait_for(z, std::chrono::milliseconds(krok_ms), [&] { return m_stav->hotovo.load(); }))
            break;
    }
    m_vlakno.join();
}

void na_pozadi(const std::function<void()>& prace) {
    // Declared before p so that it outlives the thread, which p's destructor joins if event
    // handling throws.
    std::exception_ptr chyba;
    PraceNaPozadi p;
    p.spust([&] {
        try {
            prace();
        } catch (...) {
            chyba = std::current_exception();
        }
    });
    p.cekej([] {
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents();
    });
    if (chyba)
        std::rethrow_exception(chyba);
}

} // namespace vorna
