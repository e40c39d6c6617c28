#pragma once
// Ini files that behave like Windows ini files: section and key names compare
// without regard to case, a missing key gives the default, writing one key keeps
// every other line and comment of the file, the text is in the 8-bit code page.
#include <QString>

namespace vorna {

class IniSoubor {
public:
    explicit IniSoubor(const QString& path = {});
    void setPath(const QString& path) { m_path = path; }
    const QString& path() const { return m_path; }

    bool exists() const;
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // A whole number; a value that is no number gives the default (as Windows' ReadInteger does).
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    bool hasKey(const QString& section, const QString& key) const;

    // Throws Chyba when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

private:
    QString m_path;
};

} // namespace vorna
