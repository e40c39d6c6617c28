#pragma once
// Ini files that behave like Windows ini files: section and key names compare
// without regard to case, a missing key gives the default, writing one key keeps
// every other line and comment of the file, the text is in the 8-bit code page; a file that
// begins with a byte-order mark (Notepad's UTF-8) is read in that encoding and written back in it,
// mark included.
#include <QHash>
#include <QList>
#include <QPair>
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
    // Every key of the section with its value, from one reading of the file (keys in lower case):
    // values that belong together are never taken from two versions of a file another program is
    // rewriting.
    QHash<QString, QString> readSection(const QString& section) const;

    // Throws Chyba when the file cannot be written, and when the section, key or value holds a
    // line break (it would end the line and turn the rest into further keys); the file stays as it was.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Several keys of one section in one write of the file: a reader sees all of them changed or none.
    void writeStrings(const QString& section, const QList<QPair<QString, QString>>& values);

private:
    QString m_path;
};

} // namespace vorna
