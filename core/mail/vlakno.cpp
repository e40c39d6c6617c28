/*
 * Runs one piece of work at a time on a std::thread and hands its reports and its end back to the
 * object's thread as queued calls. The worker itself never touches m_bezi or m_chyba, so they have
 * no lock.
 */
#include "core/mail/vlakno.h"

namespace vorna {

PraceVeVlakne::PraceVeVlakne(QObject* parent) : QObject(parent) {}

PraceVeVlakne::~PraceVeVlakne() {
    if (m_vlakno.joinable())
        m_vlakno.join();
}

bool PraceVeVlakne::spust(std::function<void()> prace) {
    if (m_bezi)
        return false;
    if (m_vlakno.joinable())
        m_vlakno.join();
    m_bezi = true;
    m_chyba = nullptr;
    m_vlakno = std::thread([this, prace = std::move(prace)] {
        std::exception_ptr chyba;
        try {
            prace();
        } catch (...) {
            chyba = std::current_exception();
        }
        // Queued after whatever prace posted itself, so dokonci runs last; until then bezi() stays
        // true.
        posli([this, chyba] { dokonci(chyba); });
    });
    return true;
}

void PraceVeVlakne::posli(std::function<void()> f) {
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void PraceVeVlakne::dokonci(std::exception_ptr chyba) {
    // The thread has sent its last report: it ends at once.
    if (m_vlakno.joinable())
        m_vlakno.join();
    m_chyba = chyba;
    m_bezi = false;
    emit skoncila();
}

} // namespace vorna
