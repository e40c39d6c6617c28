#pragma once
// Errors that end an action. Handlers let them propagate to one place
// (hlidej / the window's event guard), where the general error dialog
// shows the message.
#include <QString>
#include <stdexcept>

namespace vorna {

class Chyba : public std::runtime_error {
public:
    explicit Chyba(const QString& zprava) : std::runtime_error(zprava.toStdString()), m_zprava(zprava) {}
    const QString& zprava() const { return m_zprava; }

private:
    QString m_zprava;
};

// A value that cannot be converted (number, date): the platform's conversion message.
class ChybaPrevodu : public Chyba {
public:
    using Chyba::Chyba;
};


} // namespace vorna
