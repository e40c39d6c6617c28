#pragma once
// Waiting in the tests for the scan flow and the scanner client, which answer through the event
// loop: the test's own loop runs until the answer is there.
#include "core/scan/skener_klient.h"
#include "flows/sken/skenovani_dokladu.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace vorna::test {

// Lets the events run until `hotovo` holds; false (and a failure) after `ms` milliseconds.
inline bool dokud(const std::function<bool()>& hotovo, int ms = 120000) {
    QDeadlineTimer konec(ms);
    QCoreApplication::processEvents();
    while (!hotovo()) {
        if (konec.hasExpired()) {
            ADD_FAILURE() << "no answer within " << ms << " ms";
            return false;
        }
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    return true;
}

// Starts the scan and waits for its end: how it ended, nothing when it did not start or end.
inline std::optional<KonecSkenu> naskenuj(SkenovaniDokladu& s) {
    std::optional<KonecSkenu> konec;
    const QMetaObject::Connection c =
        QObject::connect(&s, &SkenovaniDokladu::skonceno, [&](KonecSkenu k) { konec = k; });
    if (s.skenuj())
        dokud([&] { return konec.has_value(); });
    QObject::disconnect(c);
    return konec;
}

// One request of the client that succeeds or fails, waited for: ok, and the reason in `chyba`.
inline bool pockej(const std::function<void(KlientSkeneru::Vysledek)>& pozadavek, QString* chyba = nullptr) {
    std::optional<std::pair<bool, QString>> v;
    pozadavek([&](bool ok, const QString& c) { v.emplace(ok, c); });
    EXPECT_FALSE(v.has_value()) << "answered before the request returned";
    dokud([&] { return v.has_value(); });
    if (chyba)
        *chyba = v ? v->second : QString();
    return v && v->first;
}

} // namespace vorna::test
