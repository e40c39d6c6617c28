/*
 * Pins down the small text helpers with tables of inputs and expected results: replacing, picking
 * a field, cutting from either end, and deriving the path of a file that lies beside a PDF. The
 * edge cases carry the weight, such as an empty search text, an index past the last field or a
 * length beyond the text. The path cases reuse the rule of the replacement cases, every occurrence
 * regardless of letter case, but apply it to the file name alone.
 */
#include "core/common/texty.h"
#include <gtest/gtest.h>
#include <vector>

using namespace vorna;

namespace {
struct Nahrada {
    const char16_t* text;
    const char16_t* co;
    const char16_t* cim;
    const char16_t* vysledek;
};
} // namespace

TEST(ReplaceAll, Cases) {
    // In the fifth case the first match becomes a line feed and the search resumes behind it, so
    // that line feed is not joined with the text that follows into a new match.
    const Nahrada pripady[] = {
        {u"faktura.pdf", u".pdf", u".txq", u"faktura.txq"},
        {u"FAKTURA.PDF", u".pdf", u".txq", u"FAKTURA.txq"},          // case ignored
        {u"a.pdf.Pdf", u".pdf", u".eml", u"a.eml.eml"},              // every occurrence
        {u"aaa", u"a", u"aa", u"aaaaaa"},                            // a replacement is not searched again
        {u"\n>\n>x", u"\n>", u"\n", u"\n\nx"},                       // goes on after the replacement
        {u"text", u"", u"x", u"text"},                               // empty "what" changes nothing
        {u"žluťoučký", u"ŤOU", u"tou", u"žlutoučký"},                // letter case of Czech letters
        {u"", u"a", u"b", u""},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(replace_all(QString::fromUtf16(p.text), QString::fromUtf16(p.co), QString::fromUtf16(p.cim)),
                  QString::fromUtf16(p.vysledek))
            << QString::fromUtf16(p.text).toStdString();
}

TEST(FieldAt, Cases) {
    const QString t = QStringLiteral("SPD*1.0**ACC:CZ12*AM:10");
    EXPECT_EQ(field_at(t, u'*', 0), QStringLiteral("SPD"));
    EXPECT_EQ(field_at(t, u'*', 1), QStringLiteral("1.0"));
    EXPECT_EQ(field_at(t, u'*', 2), QString());             // two separators in a row: an empty field
    EXPECT_EQ(field_at(t, u'*', 3), QStringLiteral("ACC:CZ12"));
    EXPECT_EQ(field_at(t, u'*', 4), QStringLiteral("AM:10"));
    // An index past the end gives the same empty text as an empty field, so a caller cannot tell
    // the two apart.
    EXPECT_EQ(field_at(t, u'*', 5), QString());             // fewer fields
    // The field stops at the next separator: N, not N=x.
    EXPECT_EQ(field_at(QStringLiteral("VORNA=N=x"), u'=', 1), QStringLiteral("N"));
    EXPECT_EQ(field_at(QStringLiteral("VORNA"), u'=', 1), QString());
    EXPECT_EQ(field_at(QStringLiteral("VORNA="), u'=', 1), QString());
}

TEST(LeftRight, Cases) {
    EXPECT_EQ(left_n(QStringLiteral("abcdef"), 2), QStringLiteral("ab"));
    EXPECT_EQ(right_n(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    EXPECT_EQ(left_n(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    EXPECT_EQ(right_n(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    // Despite the name a forward slash is added, and only when the path does not end with one.
    EXPECT_EQ(add_backslash(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
    EXPECT_EQ(add_backslash(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
}

TEST(CompanionPath, NeverThePdfItself) {
    EXPECT_EQ(companion_path(QStringLiteral("/x/fa.pdf"), QStringLiteral(".txq")), QStringLiteral("/x/fa.txq"));
    EXPECT_EQ(companion_path(QStringLiteral("/x/FA.PDF"), QStringLiteral(".isdoc")), QStringLiteral("/x/FA.isdoc"));
    // Without .pdf in the name the ending is appended.
    EXPECT_EQ(companion_path(QStringLiteral("/x/doklad"), QStringLiteral(".txq")), QStringLiteral("/x/doklad.txq"));
    // The match need not stand at the end of the name: .pdf is replaced inside .pdfa and the last
    // letter stays.
    EXPECT_EQ(companion_path(QStringLiteral("/x/fa.pdfa"), QStringLiteral(".txq")), QStringLiteral("/x/fa.txqa"));
}

// Only the file name changes; folders whose names hold ".pdf" stay as they are.
TEST(CompanionPath, FoldersStay) {
    // The last entry has an empty file name, so the ending alone is put after the slash.
    const std::vector<std::pair<QString, QString>> pripady{
        {QStringLiteral("/d/faktury.pdf.d/doc.pdf"), QStringLiteral("/d/faktury.pdf.d/doc.isdoc")},
        {QStringLiteral("/A.PDF/b.Pdf/c.pdf"), QStringLiteral("/A.PDF/b.Pdf/c.isdoc")},
        {QStringLiteral("/x.pdf/doklad"), QStringLiteral("/x.pdf/doklad.isdoc")},
        {QStringLiteral("fa.pdf.pdf"), QStringLiteral("fa.isdoc.isdoc")},
        {QStringLiteral("/x.pdf/"), QStringLiteral("/x.pdf/.isdoc")},
    };
    for (const auto& [pdf, ocekavano] : pripady)
        EXPECT_EQ(companion_path(pdf, QStringLiteral(".isdoc")), ocekavano) << pdf.toStdString();
}
