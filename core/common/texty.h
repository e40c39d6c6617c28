#pragma once
// Shared text routines.
#include <QString>

namespace vorna {

// Every occurrence of `what` replaced by `by`; the search ignores letter case and
// goes on after each inserted replacement. An empty `what` changes nothing.
QString replace_all(const QString& text, const QString& what, const QString& by);

// The n-th field (from 0) of `text` split at every `separator`; empty when there are fewer fields.
QString field_at(const QString& text, QChar separator, int n);

QString left_n(const QString& text, int n);
QString right_n(const QString& text, int n);

// The text with the platform's folder separator appended unless it already ends with one.
QString add_backslash(const QString& text);

// Companion of a PDF: `pdf` with ".pdf" (any case, every occurrence in the file name; the
// folders stay) replaced by `ext`. A file name that holds no ".pdf" gets `ext` appended, so a
// companion never overwrites the PDF itself.
QString companion_path(const QString& pdf, const QString& ext);

} // namespace vorna
