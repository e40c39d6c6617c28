#include "core/common/ini.h"
#include "core/common/chyba.h"
#include "core/common/kodovani.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <optional>

namespace vorna {

namespace {

// The lines of a settings file and the encoding its byte-order mark names (none: the code page).
// Notepad writes UTF-8 with a mark; such a file is read and written back in UTF-8 with the mark.
struct Obsah {
    QStringList radky;
    std::optional<QStringConverter::Encoding> kodovani;
};

Obsah dekoduj(const QByteArray& data) {
    Obsah o;
    o.kodovani = QStringConverter::encodingForData(data);
    if (!o.kodovani) {
        o.radky = split_lines(from_cp1250(data));
        return o;
    }
    QStringDecoder dec(*o.kodovani);
    QString text = dec.decode(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    o.radky = split_lines(text);
    return o;
}

QByteArray koduj(const QString& text, const std::optional<QStringConverter::Encoding>& kodovani) {
    if (!kodovani)
        return to_cp1250(text);
    QStringEncoder enc(*kodovani, QStringEncoder::Flag::WriteBom);
    return enc.encode(text);
}

QStringList nacti(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return dekoduj(f.readAll()).radky;
}

bool maZalomeni(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

bool jeSekce(const QString& radek, QString* nazev = nullptr) {
    const QString t = radek.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype konec = t.indexOf(u']');
    if (konec < 0)
        return false;
    if (nazev)
        *nazev = t.mid(1, konec - 1).trimmed();
    return true;
}

// Splits "key=value"; false for lines that hold no key (comments, blank lines).
bool jeKlic(const QString& radek, QString* klic, QString* hodnota) {
    const QString t = radek.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return false;
    const qsizetype rov = t.indexOf(u'=');
    if (rov < 0)
        return false;
    *klic = t.left(rov).trimmed();
    QString v = t.mid(rov + 1).trimmed();
    if (v.size() >= 2 && ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
        v = v.mid(1, v.size() - 2);
    *hodnota = v;
    return true;
}

bool stejne(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the key's line in the section, or -1; `sekceOd`/`sekceDo` receive the section's
// header line and the line after its last key (-1 when the section is missing).
qsizetype najdi(const QStringList& radky, const QString& section, const QString& key, qsizetype* sekceOd,
                qsizetype* posledni, QString* hodnota) {
    qsizetype od = -1, konec = -1;
    bool uvnitr = false;
    for (qsizetype i = 0; i < radky.size(); ++i) {
        QString nazev;
        if (jeSekce(radky[i], &nazev)) {
            uvnitr = stejne(nazev, section);
            if (uvnitr && od < 0) {
                od = i;
                konec = i + 1;
            }
            continue;
        }
        if (!uvnitr)
            continue;
        QString k, v;
        if (jeKlic(radky[i], &k, &v)) {
            if (od >= 0)
                konec = i + 1;
            if (stejne(k, key)) {
                if (sekceOd)
                    *sekceOd = od;
                if (posledni)
                    *posledni = konec;
                if (hodnota)
                    *hodnota = v;
                return i;
            }
        }
    }
    if (sekceOd)
        *sekceOd = od;
    if (posledni)
        *posledni = konec;
    return -1;
}

} // namespace

IniSoubor::IniSoubor(const QString& path) : m_path(path) {}

bool IniSoubor::exists() const { return QFileInfo::exists(m_path); }

QString IniSoubor::readString(const QString& section, const QString& key, const QString& def) const {
    QString v;
    if (najdi(nacti(m_path), section, key, nullptr, nullptr, &v) < 0)
        return def;
    return v;
}

bool IniSoubor::hasKey(const QString& section, const QString& key) const {
    return najdi(nacti(m_path), section, key, nullptr, nullptr, nullptr) >= 0;
}

QHash<QString, QString> IniSoubor::readSection(const QString& section) const {
    QHash<QString, QString> v;
    bool uvnitr = false;
    for (const QString& radek : nacti(m_path)) {
        QString nazev;
        if (jeSekce(radek, &nazev)) {
            uvnitr = stejne(nazev, section);
            continue;
        }
        QString k, h;
        // The first line of a key counts, as readString takes it.
        if (uvnitr && jeKlic(radek, &k, &h) && !v.contains(k.toLower()))
            v.insert(k.toLower(), h);
    }
    return v;
}

int IniSoubor::readInteger(const QString& section, const QString& key, int def) const {
    QString v = readString(section, key, QString());
    if (v.isEmpty())
        return def;
    bool ok = false;
    int n;
    if (v.startsWith(u'$'))
        n = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    else
        n = v.toInt(&ok, 10);
    return ok ? n : def;
}

bool IniSoubor::readBool(const QString& section, const QString& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniSoubor::writeString(const QString& section, const QString& key, const QString& value) {
    writeStrings(section, {{key, value}});
}

void IniSoubor::writeStrings(const QString& section, const QList<QPair<QString, QString>>& values) {
    // A line break would end the line and make the rest further keys or sections of the file:
    // such a value is refused whole, nothing is written.
    for (const auto& [key, value] : values)
        if (maZalomeni(section) || maZalomeni(key) || maZalomeni(value))
            throw Chyba(QStringLiteral("Nastavení ") + key + QStringLiteral(" nelze zapsat do souboru ") + m_path +
                        QStringLiteral(": hodnota obsahuje zalomení řádku."));
    // A file that exists but cannot be read is never replaced by the one key.
    QFile cteni(m_path);
    if (cteni.exists() && !cteni.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Nelze číst nastavení ze souboru ") + m_path + QStringLiteral(": ") +
                    cteni.errorString());
    Obsah obsah = dekoduj(cteni.isOpen() ? cteni.readAll() : QByteArray());
    cteni.close();
    QStringList& radky = obsah.radky;
    for (const auto& [key, value] : values) {
        qsizetype sekce = -1, posledni = -1;
        const qsizetype i = najdi(radky, section, key, &sekce, &posledni, nullptr);
        if (i >= 0) {
            const QString& puvodni = radky[i];
            const QString nazev = puvodni.left(puvodni.indexOf(u'=')).trimmed();
            radky[i] = nazev + u'=' + value;
        } else if (sekce >= 0) {
            radky.insert(posledni, key + u'=' + value);
        } else {
            if (!radky.isEmpty() && !radky.last().trimmed().isEmpty())
                radky.append(QString());
            radky.append(u'[' + section + u']');
            radky.append(key + u'=' + value);
        }
    }
    QString text;
    for (const QString& r : radky)
        text += r + QStringLiteral("\r\n");
    const QByteArray data = koduj(text, obsah.kodovani);
    QSaveFile f(m_path);
    // A writable file in a folder where no new file can be made is written in place.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw Chyba(QStringLiteral("Nelze zapsat nastavení do souboru ") + m_path + QStringLiteral(": ") +
                    f.errorString());
}

void IniSoubor::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

} // namespace vorna
