/*
 * Runs a function on a second thread while the caller waits and can keep handling events. spust
 * starts the thread and cekej polls a shared flag, then joins; na_pozadi combines them and
 * rethrows the function's exception in the caller.
 */
#include "intake/sken/pozadi.h"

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
    // A finished thread stays joinable until joined, and assigning over it would terminate the
    // program.
    if (m_vlakno.joinable())
        m_vlakno.join();
    m_hotovo = std::make_shared<std::atomic<bool>>(false);
    m_vlakno = std::thread([prace = std::move(prace), hotovo = m_hotovo] {
        try {
            prace();
        } catch (...) {
            // the work reports its own failures through its result
        }
        hotovo->store(true);
    });
    return true;
}

void PraceNaPozadi::cekej(const std::function<void()>& udalosti, int krok_ms) {
    if (!m_vlakno.joinable())
        return;
    while (!m_hotovo->load()) {
        if (udalosti)
            udalosti();
        std::this_thread::sleep_for(std::chrono::milliseconds(krok_ms));
    }
    m_vlakno.join();
}

void na_pozadi(const std::function<void()>& prace) {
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
    // The join in cekej guarantees that the worker's write to chyba is visible here.
    if (chyba)
        std::rethrow_exception(chyba);
}

} // namespace vorna
