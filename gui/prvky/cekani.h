#pragma once
// The window's fixed pauses that let its events run meanwhile (the e-mail batch's captions,
// the overview's pauses between its steps).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace vorna {

// Processes window events until `ms` milliseconds have passed.
inline void wait_ms(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms - t.elapsed()));
        if (t.elapsed() < ms)
            QThread::msleep(std::min<qint64>(5, ms - t.elapsed()));
    }
}

} // namespace vorna
