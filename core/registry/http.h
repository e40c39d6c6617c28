#pragma once
// One HTTPS request to a public service (the VAT register, ARES): a bounded time, a bounded answer,
// no redirects, and plain HTTP only to this computer (the tests' stand-ins). Safe to call from any
// thread: it touches no shared state.
#include "core/common/chyba.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vorna {

struct HttpPozadavek {
    QString url;
    // A POST with this body when not empty, else a GET.
    QByteArray telo;
    QList<QPair<QByteArray, QByteArray>> hlavicky;
    // Trusted roots for the server's certificate; empty: the system's.
    QString ca;
    int limitMs = 5000;
    qint64 nejvetsiOdpoved = 4 * 1024 * 1024;
};

struct HttpOdpoved {
    long kod = 0; // the HTTP status
    QByteArray telo;
};

// The service did not answer as a service (no connection, time-out, TLS refused, answer too large).
class ChybaSluzby : public Chyba {
  public:
    using Chyba::Chyba;
};

// An address the program may send to: https:// anywhere, http:// only to 127.0.0.1. Throws Chyba
// with a Czech message naming the setting `nastaveni` otherwise.
void over_adresu_sluzby(const QString& url, const QString& nastaveni);

// Throws ChybaSluzby (Czech message) when no HTTP answer came within the limit.
HttpOdpoved posli_pozadavek(const HttpPozadavek& p);

} // namespace vorna
