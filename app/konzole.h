#pragma once
// The headless tools (vornafpdf-inspect, vornafpdf-import) never show a window: a message goes to
// standard error as one line, and a dialog counts as closed.
#include "common/dialogy.h"
#include <QString>
#include <cstdio>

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

} // namespace vorna
