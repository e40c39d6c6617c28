/*
 * Stateless helpers that replace text, cut fields and build paths. companion_path relies on
 * replace_all, so both ignore letter case.
 */
#include "core/common/texty.h"
#include <QDir>
#include <algorithm>

namespace vorna {

QString replace_all(const QString& text, const QString& what, const QString& by) {
    // indexOf finds an empty text at every position, so the loop below would never advance.
    if (what.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(what, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += by;
        from = at + what.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString field_at(const QString& text, QChar separator, int n) {
    if (n < 0)
        return {};
    qsizetype start = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0)
            return {};
        start = at + 1;
    }
    // For "a;b;c" and n = 1 the field starts at 2 and ends at 3, giving "b"; the last field has no
    // separator after it and runs to the end.
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString left_n(const QString& text, int n) { return n <= 0 ? QString() : text.left(n); }

QString right_n(const QString& text, int n) { return n <= 0 ? QString() : text.right(n); }

QString add_backslash(const QString& text) {
    const QChar sep = QDir::separator();
    // A forward slash counts on Windows too, as Qt paths use it there.
    if (text.endsWith(sep) || text.endsWith(u'/'))
        return text;
    return text + sep;
}

QString companion_path(const QString& pdf, const QString& ext) {
    // Only the file name is changed: a folder such as "faktury.pdf.d" stays as it is.
#ifdef Q_OS_WIN
    const qsizetype lomitko = std::max(pdf.lastIndexOf(u'/'), pdf.lastIndexOf(u'\\'));
#else
    const qsizetype lomitko = pdf.lastIndexOf(u'/');
#endif
    // Without a slash the index is -1, so the folder is empty and the whole text is the name.
    const QString slozka = pdf.left(lomitko + 1);
    const QString nazev = pdf.mid(lomitko + 1);
    if (!nazev.contains(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return pdf + ext;
    return slozka + replace_all(nazev, QStringLiteral(".pdf"), ext);
}

} // namespace vorna
