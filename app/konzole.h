#pragma once
// The headless tools (vornafpdf-inspect, vornafpdf-import) never show a window: a message goes to
// standard error as one line, and a dialog counts as closed.
#include "common/chyba.h"
#include "common/dialogy.h"
#include <QString>
#include <cstdio>
#include <exception>
#include <functional>

namespace vorna {

// One line of UTF-8 on standard error.
inline void vypis_chybu(const QString& zprava) {
    QString radek = zprava.simplified();
    if (radek.isEmpty())
        radek = QStringLiteral("Neznámá chyba.");
    const QByteArray b = radek.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

// A message meant for a dialog goes to standard error and is answered as closed.
class KonzoloveDialogy : public DialogyBackend {
  public:
    int ukaz(const Dialog& d) override {
        vypis_chybu(d.text);
        return mrCancel;
    }
    QString otevritSoubor(const SouborovyDialog&) override { return {}; }
};

// Runs the tool's work and gives its exit code; a failure it raises goes to standard error as
// one line and gives `kodChyby`.
inline int spust_hlidane(const std::function<int()>& prace, int kodChyby) {
    try {
        return prace();
    } catch (const Chyba& e) {
        vypis_chybu(e.zprava());
    } catch (const std::exception& e) {
        vypis_chybu(QStringLiteral("Neočekávaná chyba: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        vypis_chybu(QStringLiteral("Neočekávaná chyba."));
    }
    return kodChyby;
}

} // namespace vorna
