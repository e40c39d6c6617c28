#pragma once
// One action at a time in a window whose actions let window events run (record opening, loading,
// saving, approval, mail, scanner): such an action holds the window's busy token for as long as it
// runs. While the token is held, no other such action starts: the window drops the user's clicks
// and keys that arrive meanwhile (they are not replayed later), and an action started another way
// finds the token taken and returns without doing anything.
#include <utility>

namespace vorna {

class Zaneprazdneni;

// The busy token: held while the object lives; an empty token means the window was busy.
class [[nodiscard]] ZaneprazdneniOkna {
  public:
    ZaneprazdneniOkna() = default;
    ZaneprazdneniOkna(ZaneprazdneniOkna&& o) noexcept : m_straz(std::exchange(o.m_straz, nullptr)) {}
    ZaneprazdneniOkna& operator=(ZaneprazdneniOkna&& o) noexcept {
        if (this != &o) {
            uvolni();
            m_straz = std::exchange(o.m_straz, nullptr);
        }
        return *this;
    }
    ZaneprazdneniOkna(const ZaneprazdneniOkna&) = delete;
    ZaneprazdneniOkna& operator=(const ZaneprazdneniOkna&) = delete;
    ~ZaneprazdneniOkna() { uvolni(); }

    // Whether this token holds the window (the action may run).
    explicit operator bool() const { return m_straz != nullptr; }

  private:
    friend class Zaneprazdneni;
    explicit ZaneprazdneniOkna(Zaneprazdneni* s) : m_straz(s) {}
    inline void uvolni();
    Zaneprazdneni* m_straz = nullptr;
};

// The guard a window owns.
class Zaneprazdneni {
  public:
    // The token when the window is free; an empty token when an action already holds it.
    ZaneprazdneniOkna zaber() {
        if (m_obsazeno)
            return {};
        m_obsazeno = true;
        return ZaneprazdneniOkna(this);
    }
    bool obsazeno() const { return m_obsazeno; }

  private:
    friend class ZaneprazdneniOkna;
    bool m_obsazeno = false;
};

inline void ZaneprazdneniOkna::uvolni() {
    if (m_straz)
        std::exchange(m_straz, nullptr)->m_obsazeno = false;
}

} // namespace vorna
