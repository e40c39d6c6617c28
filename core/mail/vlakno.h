#pragma once
// Work on a thread of its own whose reports and end come back to the thread of an object, so the
// window's thread goes on with its events meanwhile (the mailbox run, preparing a batch of the
// e-mail documents). A piece of work that uses the database opens a connection of its own.
#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace vorna {

class PraceVeVlakne : public QObject {
    Q_OBJECT

  public:
    explicit PraceVeVlakne(QObject* parent = nullptr);
    // Waits for the work's thread (stop the work first where it can take long); nothing of it is
    // reported any more.
    ~PraceVeVlakne() override;

    // Starts `prace` on its thread; false (and nothing started) while another work runs.
    bool spust(std::function<void()> prace);
    bool bezi() const { return m_bezi; }
    // What the work threw; null when it ended normally.
    std::exception_ptr chyba() const { return m_chyba; }
    // From the work's thread: runs `f` on the object's thread, after the reports sent before and
    // before the end.
    void posli(std::function<void()> f);

  signals:
    void skoncila();

  private:
    void dokonci(std::exception_ptr chyba);
    std::thread m_vlakno;
    bool m_bezi = false;
    std::exception_ptr m_chyba;
};

} // namespace vorna
