// Rules of the main window that need no window: row colours, values of an opened record,
// the menu and icon rules, the date field.
#include "gui/prvky/jvdateedit.h"
#include "gui/mainwindow/vzhled.h"
#include "core/register/prehled_model.h"
#include "core/register/stav_okna.h"
#include "core/register/zaznam.h"
#include <gtest/gtest.h>

using namespace vorna;

namespace {

// Background and text colours come in pairs: a cancelled row uses red text, while a note and a
// complete row share green text and differ only in the background.
const QColor zrusenaPozadi(255, 225, 225), cervena(255, 0, 0);
const QColor poznamkaPozadi(191, 255, 223), zelena(0, 128, 0);
const QColor kompletPozadi(255, 226, 213);

// One table row: a label for the failure message, the inputs of barvy_radku, and the two expected
// colours. An empty optional means the rules set no colour, which differs from expecting white or
// black.
struct PripadBarev {
    const char* nazev;
    const char* odmitnuta;
    const char* poznamka;
    const char* komplet;
    bool vybrany;
    bool rezimN;
    std::optional<QColor> pozadi;
    std::optional<QColor> text;
};

// The table pins the precedence: complete in mode N beats a note, and a note beats cancelled. So
// "Z" with note "x" and "K" gives the complete colours in mode N, while "Z" with "x" and "N" gives
// the note colours. Selection suppresses the note and cancelled colours but not the complete ones.
TEST(OknoBarvyRadku, PravidlaVPoradi) {
    const PripadBarev pripady[] = {
        {"active row, usual colours", "", "", "N", false, false, {}, {}},
        {"cancelled", "Z", "", "N", false, false, zrusenaPozadi, cervena},
        {"cancelled but selected", "Z", "", "N", true, false, {}, {}},
        {"rejected is not cancelled", "A", "", "N", false, false, {}, {}},
        {"note", "", "bez ověření", "N", false, false, poznamkaPozadi, zelena},
        {"note of a selected row", "", "bez ověření", "N", true, false, {}, {}},
        {"note overrides cancelled", "Z", "x", "N", false, false, poznamkaPozadi, zelena},
        {"blank note counts as a note", "", " ", "N", false, false, poznamkaPozadi, zelena},
        {"complete outside mode N", "", "", "K", false, false, {}, {}},
        {"complete in mode N", "", "", "K", false, true, kompletPozadi, zelena},
        {"complete in mode N, selected", "", "", "K", true, true, kompletPozadi, zelena},
        {"complete overrides note and cancelled", "Z", "x", "K", false, true, kompletPozadi, zelena},
        {"waiting in mode N", "", "", "W", false, true, {}, {}},
        {"note in mode N", "", "x", "W", false, true, poznamkaPozadi, zelena},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the label says
    // which one failed.
    for (const PripadBarev& p : pripady) {
        const BarvyRadku b = barvy_radku(QString::fromUtf8(p.odmitnuta), QString::fromUtf8(p.poznamka),
                                         QString::fromUtf8(p.komplet), p.vybrany, p.rezimN);
        EXPECT_EQ(b.pozadi, p.pozadi) << p.nazev;
        EXPECT_EQ(b.text, p.text) << p.nazev;
    }
}

TEST(OknoZaznam, CastkyADataProFormular) {
    // Input has a decimal point, the form a decimal comma and two places, so "700" becomes
    // "700,00".
    const std::pair<const char*, const char*> castky[] = {
        {"480.50", "480,50"}, {"1000.00", "1000,00"}, {"0.00", "0,00"},
        {"-12.30", "-12,30"}, {"12.34", "12,34"},     {"", ""},
        {"700", "700,00"},
    };
    for (const auto& [z, na] : castky) {
        // Text that yields no amount is compared as an empty string, which is what the "" case
        // expects.
        const std::optional<Castka> c = Castka::zTextu(QString::fromLatin1(z));
        EXPECT_EQ(c ? c->proFormular() : QString(), QString::fromLatin1(na)) << z;
    }

    // 30 December 1899 counts as no date, just like a null QDate; the very next day is already
    // kept unchanged.
    EXPECT_FALSE(datum_zaznamu(QDate(1899, 12, 30)).isValid());
    EXPECT_FALSE(datum_zaznamu(QDate()).isValid());
    EXPECT_EQ(datum_zaznamu(QDate(1899, 12, 31)), QDate(1899, 12, 31));
    EXPECT_EQ(stav_nacteni(QStringLiteral("2024001"), QStringLiteral("Alfa s.r.o."),
                           QDateTime(QDate(2024, 3, 2), QTime(9, 5, 7))),
              QStringLiteral("Načtena fa: 2024001 Alfa s.r.o. - vložena: 02.03.2024 09:05:07"));
}

TEST(OknoStyly, NazvyAPosun) {
    // The position is the style index, so the order matters and the list needs a name for every
    // index below pocet_stylu.
    const char* nazvy[] = {"Coral",  "Emerald",        "Iceberg classico", "Smokey Quartz Kamri",
                           "Copper", "Amethyst Kamri", "Windows"};
    for (int i = 0; i < pocet_stylu; ++i)
        EXPECT_EQ(nazev_stylu(i), QString::fromLatin1(nazvy[i]));
    // 7 and -1 lie just outside the valid indexes 0 to 6.
    EXPECT_TRUE(nazev_stylu(7).isEmpty());
    EXPECT_TRUE(nazev_stylu(-1).isEmpty());
    // The step adds one and returns to 0 from the last index 6 or beyond, so 9 gives 0. A negative
    // index is only incremented: -3 gives -2.
    const std::pair<int, int> posun[] = {{0, 1}, {5, 6}, {6, 0}, {9, 0}, {-3, -2}};
    for (const auto& [z, na] : posun)
        EXPECT_EQ(dalsi_styl(z), na) << z;
    EXPECT_FALSE(pouzij_styl(QStringLiteral("Neznámý")));
}

TEST(OknoJvDateEdit, PrazdneAPlatneDatum) {
    JvDateEdit e;
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(e.text(), QString());
    EXPECT_FALSE(e.date().isValid());

    e.setDate(QDate(2024, 2, 29));
    EXPECT_EQ(e.text(), QStringLiteral("29.02.2024"));
    EXPECT_EQ(e.date(), QDate(2024, 2, 29));

    // Setting an invalid date is how the field is cleared.
    e.setDate(QDate());
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(e.text(), QString());

    // A half-typed date is not empty, and it is no date.
    e.setText(QStringLiteral("31.0"));
    EXPECT_FALSE(e.isEmpty());
    EXPECT_FALSE(e.date().isValid());
    // All digits are filled in, but February has no 31st day, so the text still gives no date.
    e.setText(QStringLiteral("31.02.2024"));
    EXPECT_FALSE(e.date().isValid());

    // Only blanks between the dots count as empty; a single digit is enough to make it non-empty.
    EXPECT_TRUE(datum_prazdne(QStringLiteral("  .  .    ")));
    EXPECT_FALSE(datum_prazdne(QStringLiteral("1 .  .    ")));
}

} // namespace
