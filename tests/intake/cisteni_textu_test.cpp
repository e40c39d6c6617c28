// Cleaning of e-mail texts for Memo2.
#include "core/document/nacitani.h"
#include "tests/intake/doklady.h"
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::Literals::StringLiterals;

namespace {

// One input with its expected output. The name becomes part of the test name, so it must be unique
// within its group and may hold only letters, digits and underscores.
struct Pripad {
    const char* nazev;
    QString vstup;
    QString vystup;
};

// GoogleTest finds this function through the namespace of Pripad. Without it, a failure would
// print the raw bytes of the structure.
void PrintTo(const Pripad& p, std::ostream* os) {
    *os << p.nazev;
}

// The four groups below share this one suite, so a new case needs a new Pripad and no new test
// body.
class CisteniTextu : public ::testing::TestWithParam<Pripad> {};

// Gives readable names such as Citace/CisteniTextu.Vysledek/crlf_lines in place of running
// numbers.
std::string jmeno(const ::testing::TestParamInfo<Pripad>& info) {
    return info.param.nazev;
}

TEST_P(CisteniTextu, Vysledek) {
    const Pripad& p = GetParam();
    EXPECT_EQ(clean_mail_text(p.vstup), p.vystup);
}

// One ">" is removed directly after a line feed, and the blank behind it stays. A mark at the very
// start has no line feed before it and is kept. Deeper quotes lose one level: ">>> c" becomes ">>
// c".
INSTANTIATE_TEST_SUITE_P(
    Citace, CisteniTextu,
    ::testing::Values(Pripad{"mark_and_blank", u"Dobrý den\n> citovaný řádek"_s,
                             u"Dobrý den\n citovaný řádek"_s},
                      Pripad{"mark_at_text_start_stays", u"> první\n> druhý"_s, u"> první\n druhý"_s},
                      Pripad{"doubled_mark_loses_first", u"a\n>> b\n>>> c"_s, u"a\n> b\n>> c"_s},
                      Pripad{"crlf_lines", u"a\r\n>b\r\n> c"_s, u"a\r\nb\r\n c"_s},
                      Pripad{"mark_inside_line_stays", u"a > b"_s, u"a > b"_s}),
    jmeno);

// Entities are deleted, not decoded, and this happens before tags are removed: "&lt;b&gt;" leaves
// "b", which no longer looks like a tag. An entity runs from "&" to the next ";", so "Tom & Jerry;
// konec" loses " Jerry" and keeps two blanks. The head is dropped only after a lower-case
// "<html>".
INSTANTIATE_TEST_SUITE_P(
    Html, CisteniTextu,
    ::testing::Values(
        Pripad{"head_dropped_nbsp_joins",
               u"<html><head><title>Faktura</title><style>p{color:red}</style></head>"
               "<body><p>Dobrý&nbsp;den</p></body></html>"_s,
               u"Dobrýden"_s},
        Pripad{"text_before_html_kept",
               u"Úvod\n<html><head><title>T</title></head><body>Text</body></HTML>"_s, u"Úvod\nText"_s},
        Pripad{"no_body_keeps_text_once", u"Před <html><p>Ahoj</p></html>"_s, u"Před Ahoj"_s},
        Pripad{"html_in_capitals_keeps_head_text",
               u"<HTML><head><title>T</title></head><body>X</body></HTML>"_s, u"TX"_s},
        Pripad{"escaped_brackets_deleted_before_tags", u"&lt;b&gt;tučně&LT;/b&Gt;"_s, u"btučně/b"_s},
        Pripad{"entities_deleted", u"A&amp;B &quot;C&quot;"_s, u"AB C"_s},
        Pripad{"lone_closing_marks_stay", u"x > y; z"_s, u"x > y; z"_s},
        Pripad{"entity_reaches_next_semicolon", u"Tom & Jerry; konec"_s, u"Tom  konec"_s},
        Pripad{"first_lt_to_first_gt", u"<<<>x<a>y"_s, u"xy"_s}),
    jmeno);

// A "<" or "&" with nothing to close it is plain text: it and all after it stay.
INSTANTIATE_TEST_SUITE_P(
    Nedokoncene, CisteniTextu,
    ::testing::Values(Pripad{"lt_without_gt", u"Cena < 1000 Kč\na dál"_s, u"Cena < 1000 Kč\na dál"_s},
                      Pripad{"lt_without_gt_after_tags", u"a<b>c<d"_s, u"ac<d"_s},
                      Pripad{"amp_without_semicolon", u"Novák & syn"_s, u"Novák & syn"_s},
                      Pripad{"amp_after_entity", u"x&amp;y & z"_s, u"xy & z"_s},
                      Pripad{"lt_and_amp_unclosed", u"Novák & syn, cena < 1000 Kč"_s,
                             u"Novák & syn, cena < 1000 Kč"_s},
                      Pripad{"lt_unclosed_after_entity", u"A&nbsp;B < C"_s, u"AB < C"_s},
                      Pripad{"only_openers", u"<<<<"_s, u"<<<<"_s}, Pripad{"empty", u""_s, u""_s}),
    jmeno);

// A "#" comes out as "|", and the sequences for a line end or soft hyphen become a single "\r", in
// either letter case. The last case shows that a sequence already written with "|" is treated the
// same way.
INSTANTIATE_TEST_SUITE_P(Krizky, CisteniTextu,
                         ::testing::Values(Pripad{"escaped_crlf", u"řádek1#$D#$Adva"_s, u"řádek1\rdva"_s},
                                           Pripad{"escaped_crlf_lower_case", u"a#$d#$ab"_s, u"a\rb"_s},
                                           Pripad{"soft_hyphen", u"slovo#$00ADdělení"_s, u"slovo\rdělení"_s},
                                           Pripad{"other_hash", u"č. #12 a #$X"_s, u"č. |12 a |$X"_s},
                                           Pripad{"pipe_sequence_in_text", u"a|$D|$Ab"_s, u"a\rb"_s}),
                         jmeno);

// Long texts full of unterminated marks still end, keeping them as text.
TEST(CisteniTextuDlouhe, NedokonceneZnackyKonci) {
    const QString zacatek = u"Začátek "_s;
    // If the search for a closing mark were repeated from each opener, 200000 of them would take
    // about 20 billion steps. The cleaning has to stop at the first opener that nothing closes.
    EXPECT_EQ(clean_mail_text(zacatek + QString(200000, u'<')), zacatek + QString(200000, u'<'));
    EXPECT_EQ(clean_mail_text(zacatek + QString(200000, u'&')), zacatek + QString(200000, u'&'));
    QString tagy;
    for (int i = 0; i < 50000; ++i)
        tagy += u"<b>x"_s;
    // The opposite load: 50000 closed tags, each removed, with the one letter behind each kept.
    EXPECT_EQ(clean_mail_text(tagy), QString(50000, u'x'));
}

} // namespace
