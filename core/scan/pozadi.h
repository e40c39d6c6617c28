#pragma once
// Work that blocks (the page PDF, the page joiner, the network) run on a thread of its own
// while the window thread goes on processing its events.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>
#include <thread>

namespace vorna {

class PraceNaPozadi {
  public:
    PraceNaPozadi() = default;
    PraceNaPozadi(const PraceNaPozadi&) = delete;
    PraceNaPozadi& operator=(const PraceNaPozadi&) = delete;
    ~PraceNaPozadi(); // waits for the work (cancel it first where it can take long)

    // Starts the work on its own thread. Only one work at a time (false while one runs).
    bool spust(std::function<void()> prace);
    bool bezi() const { return m_vlakno.joinable() && !m_stav->hotovo.load(); }
    bool hotovo() const { return !m_vlakno.joinable() || m_stav->hotovo.load(); }
    // Waits for the end of the work, calling `udalosti` (the window's event processing) at
    // least every `krok_ms` milliseconds; returns as soon as the work ends (at once when no
    // work was started).
    void cekej(const std::function<void()>& udalosti = {}, int krok_ms = 10);

  private:
    struct Stav {
        std::atomic<bool> hotovo{true};
        std::mutex m;
        std::condition_variable cv;
    };
    std::thread m_vlakno;
    std::shared_ptr<Stav> m_stav = std::make_shared<Stav>();
};

// Runs `prace` on its own thread and waits for it while the window's events are processed
// (QCoreApplication::processEvents when an application object exists).
void na_pozadi(const std::function<void()>& prace);

} // namespace vorna
