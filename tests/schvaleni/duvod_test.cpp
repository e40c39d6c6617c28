// The rejection reason dialog "Důvod odmítnutí" offscreen: its layout, the memo's focus, the
// message of an empty reason, and the question asked through the window backend of the seam.
#include "core/common/dialogy_test.h"
#include "gui/dialogs/duvod/duvod.h"
#include "gui/dialogs/qt_dialogy.h"
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Returns the first of three candidate families that is installed, so their order is the order of
// preference. The case is ignored in the search, and the name comes back as spelled here. With
// none installed the result is empty and Layout skips its family check.
QString ocekavanePismo() {
    const QStringList rodiny = QFontDatabase::families();
    for (const QString& p : {u"Tahoma"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s})
        if (rodiny.contains(p, Qt::CaseInsensitive))
            return p;
    return {};
}

TEST(Duvod, Layout) {
    Tfduvod d;
    EXPECT_EQ(d.objectName(), u"fduvod"_s);
    EXPECT_EQ(d.windowTitle(), u"Důvod odmítnutí"_s);
    // Equal size, minimum and maximum mean the user cannot resize the dialog, so the fixed
    // coordinates below stay valid.
    EXPECT_EQ(d.size(), QSize(440, 170));
    EXPECT_EQ(d.minimumSize(), QSize(440, 170));
    EXPECT_EQ(d.maximumSize(), QSize(440, 170));
    const Qt::WindowFlags f = d.windowFlags();
    EXPECT_FALSE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.font().pixelSize(), 11);
    if (!ocekavanePismo().isEmpty()) {
        // QFontInfo gives the family actually used after font matching, while d.font() would only
        // repeat the one requested.
        EXPECT_EQ(QFontInfo(d.font()).family(), ocekavanePismo());
    }

    EXPECT_EQ(d.Label1->text(), u"Vložte důvod odmítnutí"_s);
    EXPECT_EQ(d.Label1->pos(), QPoint(8, 8));
    EXPECT_EQ(d.Label1->font().pixelSize(), 13);
    EXPECT_EQ(d.Memo1->geometry(), QRect(8, 33, 420, 89));
    const struct {
        QPushButton* b;
        QString text;
        QRect kde;
    } tlacitka[] = {{d.Button1, u"potvrdit"_s, QRect(224, 132, 99, 30)},
                    {d.Button2, u"zpět"_s, QRect(329, 132, 99, 30)}};
    for (const auto& t : tlacitka) {
        SCOPED_TRACE(t.text.toStdString());
        EXPECT_EQ(t.b->text(), t.text);
        EXPECT_EQ(t.b->geometry(), t.kde);
        EXPECT_EQ(t.b->font().pixelSize(), 13);
        // QRect::bottom() is the last row inside the rectangle: 132 + 30 - 1 = 161, which leaves 8
        // of the dialog's 170 rows below the buttons.
        EXPECT_EQ(t.b->geometry().bottom(), 161) << "kept at the bottom edge";
    }
}

TEST(Duvod, ShownCentredWithTheFocusInTheMemo) {
    Tfduvod d;
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.focusWidget(), d.Memo1);
    if (QScreen* s = d.screen()) {
        // Centres are whole pixels, so halving an odd size may shift one by a pixel; a total
        // distance of 1 is therefore accepted.
        EXPECT_LE((d.frameGeometry().center() - s->availableGeometry().center()).manhattanLength(), 1);
    }
    d.hide();
}

// The keyboard: Tab leaves the reason for the buttons (no TAB is typed into it), Shift+Tab comes
// back; Esc closes the dialog as "zpět".
TEST(Duvod, TabMovesTheFocusAndEscGoesBack) {
    Tfduvod d;
    d.show();
    d.activateWindow();
    QCoreApplication::processEvents();
    d.Memo1->setFocus();
    QTest::keyClicks(d.Memo1, u"duplicita"_s);
    QTest::keyClick(d.Memo1, Qt::Key_Tab);
    EXPECT_EQ(d.Memo1->toPlainText(), u"duplicita"_s);
    EXPECT_EQ(d.focusWidget(), d.Button1);
    QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(d.focusWidget(), d.Button2);
    // Two steps back are needed: from Button2 to Button1, then from Button1 to the memo.
    QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(d.focusWidget(), d.Memo1);
    QTest::keyClick(d.Memo1, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // no minimise or maximise box
    EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST(Duvod, ConfirmingNeedsAReasonButDoesNotTrimIt) {
    // Takes the place of the real message window: the error raised by the click is recorded in
    // zobrazene, where the test can read it.
    ZkusebniDialogy dialogy;
    Tfduvod d;
    d.show();
    QCoreApplication::processEvents();
    d.Button1->click();
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"Důvod musí být vyplněn!"_s);
    EXPECT_EQ(dialogy.zobrazene[0].caption, u"Zásobník PDF dokladů"_s);
    EXPECT_EQ(dialogy.zobrazene[0].druh, DruhDialogu::Chyba);
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    // QDialog::Rejected is also 0, so this alone cannot tell an open dialog from one that was sent
    // back; the visibility check above does that.
    EXPECT_EQ(d.result(), 0);

    d.Memo1->setPlainText(u"\n"_s); // a line break alone counts as filled
    d.Button1->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Still the one message from the first click: the accepted reason raised no other.
    EXPECT_EQ(dialogy.zobrazene.size(), 1);
}

TEST(Duvod, TheWindowBackendAsksTheDialogOfTheStartWithAnEmptyMemo) {
    Tfduvod fduvod;
    // The window backend is given no dialog in the call below, so the instance created here must
    // be the one that fduvod() returns.
    ASSERT_EQ(Tfduvod::fduvod(), &fduvod);
    const struct {
        const char* nazev;
        QPushButton* tlacitko;
        std::optional<QString> ocekavano;
    } pripady[] = {
        {"potvrdit", fduvod.Button1, u"Chybná částka\nviz e-mail"_s},
        {"zpět", fduvod.Button2, std::nullopt},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // Text left over from an earlier question, put back for each case so that the emptying is
        // really tested.
        fduvod.Memo1->setPlainText(u"z minula"_s);
        QString naZacatku = u"?"_s;
        // Must be queued before duvod(), which blocks until the dialog closes. The zero timer
        // fires once the event loop runs, and then plays the operator. Both cases type the same
        // text, so the nullopt of "zpět" shows that going back discards it.
        QTimer::singleShot(0, &fduvod, [&] {
            naZacatku = fduvod.Memo1->toPlainText();
            fduvod.Memo1->setPlainText(u"Chybná částka\nviz e-mail"_s);
            p.tlacitko->click();
        });
        EXPECT_EQ(qt_dialogy().duvod(), p.ocekavano);
        // If the callback never ran, the "?" would remain and fail here. A null and an empty
        // QString compare equal.
        EXPECT_EQ(naZacatku, QString()) << "the memo is emptied before it is shown";
    }
}

// Answers are used in the order they were queued. The third question finds the queue empty and
// also gets nullopt, so only neocekavane tells it from the queued "zpět"; dotazyNaDuvod counts all
// three.
TEST(Duvod, TheTestBackendAnswersFromItsQueue) {
    ZkusebniDialogy dialogy;
    dialogy.odpovezDuvod(u"a"_s);
    dialogy.odpovezDuvod(std::nullopt);
    EXPECT_EQ(zeptej_duvod(), std::optional<QString>(u"a"_s));
    EXPECT_EQ(zeptej_duvod(), std::nullopt);
    EXPECT_EQ(dialogy.neocekavane, 0);
    EXPECT_EQ(zeptej_duvod(), std::nullopt);
    EXPECT_EQ(dialogy.neocekavane, 1);
    EXPECT_EQ(dialogy.dotazyNaDuvod, 3);
}

} // namespace
