#pragma once
// The headless tools (vornafpdf-inspect, vornafpdf-import) never show a window: a message goes to
// standard error as one line, and a dialog counts as closed.
#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/tools/nastroje.h"
#include <QByteArray>
#include <QList>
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

// Writes the tool's result to standard output; a write that fails (a full disk, a closed pipe)
// is an error, not a silent loss.
inline void vypis_vysledek(const QByteArray& b) {
    if (std::fwrite(b.constData(), 1, size_t(b.size()), stdout) != size_t(b.size()) || std::fflush(stdout) != 0)
        throw Chyba(QStringLiteral("Výsledek nelze zapsat na standardní výstup."));
}

// Ends the tool's work with a Czech message when one of the external programs it needs is
// missing.
inline void over_nastroje(const QList<Nastroj>& nastroje) {
    for (const Nastroj n : nastroje) {
        if (!cesta_nastroje(n).isEmpty())
            continue;
        switch (n) {
        case Nastroj::Extraktor:
            throw Chyba(QStringLiteral("Nástroj pro vyjmutí obrázků z PDF (mutool) nebyl nalezen."));
        case Nastroj::CtecKodu:
            throw Chyba(QStringLiteral("Čtečka čárových kódů (zbarimg) nebyla nalezena."));
        case Nastroj::Razitko:
            throw Chyba(QStringLiteral("Program pro razítko nebyl nalezen."));
        default:
            throw Chyba(QStringLiteral("Potřebný externí program nebyl nalezen."));
        }
    }
}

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
