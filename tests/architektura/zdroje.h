#pragma once
// What the architecture checks read of a source: its text without comments and its includes.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vorna::test {

// The text of a source without its comments (a rule named in a comment breaks nothing).
inline QString bez_komentaru(QString text) {
    static const QRegularExpression blok(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression radek(QStringLiteral("//[^\\n]*"));
    return text.remove(blok).remove(radek);
}

// The includes of a source without comments: captured(1) the bracket ('<' or '"'), captured(2) the path.
inline const QRegularExpression& vlozeni() {
    static const QRegularExpression v(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"),
                                      QRegularExpression::MultilineOption);
    return v;
}

} // namespace vorna::test
