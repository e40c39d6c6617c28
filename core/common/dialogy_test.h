#pragma once
// Dialog backend for tests: answers from a queue, records every dialog shown,
// never blocks. An unexpected dialog (empty queue) is answered as closed (mrCancel)
// and counted, so a test can assert that none occurred.
#include "core/common/dialogy.h"
#include <QQueue>
#include <optional>

namespace vorna {

class ZkusebniDialogy : public DialogyBackend {
public:
    ZkusebniDialogy() { set_dialogy(this); }
    ~ZkusebniDialogy() override { set_dialogy(nullptr); }

    // Queue the answer to the next message dialog (a result such as mrOk) or the
    // path the next file dialog returns (empty = cancelled).
    void odpovez(int vysledek) { m_odpovedi.enqueue(vysledek); }
    void vyberSoubor(const QString& path) { m_soubory.enqueue(path); }
    // Queue the answer to the next rejection reason dialog: the reason, or nothing ("zpět").
    void odpovezDuvod(const std::optional<QString>& duvod) { m_duvody.enqueue(duvod); }

    int ukaz(const Dialog& d) override {
        zobrazene.append(d);
        if (m_odpovedi.isEmpty()) {
            ++neocekavane;
            return mrCancel;
        }
        return m_odpovedi.dequeue();
    }
    QString otevritSoubor(const SouborovyDialog& d) override {
        souborove.append(d);
        if (m_soubory.isEmpty()) {
            ++neocekavane;
            return {};
        }
        return m_soubory.dequeue();
    }

    std::optional<QString> duvod() override {
        ++dotazyNaDuvod;
        if (m_duvody.isEmpty()) {
            ++neocekavane;
            return std::nullopt;
        }
        return m_duvody.dequeue();
    }

    QVector<Dialog> zobrazene;
    int dotazyNaDuvod = 0; // rejection reason dialogs shown
    QVector<SouborovyDialog> souborove;
    int neocekavane = 0;

private:
    QQueue<int> m_odpovedi;
    QQueue<QString> m_soubory;
    QQueue<std::optional<QString>> m_duvody;
};

} // namespace vorna
