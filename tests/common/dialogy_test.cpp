/*
 * Puts the dialog functions through two backends and then through none: a Qt one whose real modal
 * box a timer clicks or closes, and a recording one that answers from a queue. A call that shows a
 * real box blocks until the box is gone, so the reaction has to be arranged before the call, and
 * captions collected by it are compared afterwards. The backend is shared by the whole process, so
 * the order in which it is replaced and set matters.
 */
#include "core/common/dialogy.h"
#include "core/common/chyba.h"
#include "core/common/dialogy_test.h"
#include "gui/dialogs/qt_dialogy.h"
#include <QKeyEvent>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace vorna;

namespace {

// The buttons of the modal message box now shown, left to right.
QList<QAbstractButton*> tlacitka_zleva(QMessageBox* box) {
    // The box's own list does not promise the order on screen, so positions decide: a button at x
    // = 40 comes before one at x = 130. The box must already be laid out, which holds inside an
    // action run by `az_se_ukaze`.
    QList<QAbstractButton*> b = box->buttons();
    std::sort(b.begin(), b.end(), [](QAbstractButton* x, QAbstractButton* y) {
        return x->mapToGlobal(QPoint()).x() < y->mapToGlobal(QPoint()).x();
    });
    return b;
}

// Runs `akce` on the real message box once it is shown.
void az_se_ukaze(std::function<void(QMessageBox*)> akce) {
    auto* t = new QTimer;
    t->setInterval(10);
    // The box does not exist yet when this is connected, hence the polling. `akce` is copied
    // because this function returns long before it runs; whatever it captures by reference must
    // live until the box closes.
    QObject::connect(t, &QTimer::timeout, [t, akce] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before the action, or a later tick could act on the next box too. The timer
            // is inside its own signal here, so it may only be deleted later.
            t->stop();
            t->deleteLater();
            akce(box);
        }
    });
    t->start();
}

} // namespace

TEST(QtDialogy, ButtonsInTheFixedOrderWithTheirCaptionsAndResults) {
    QStringList videno;
    az_se_ukaze([&](QMessageBox* box) {
        for (QAbstractButton* b : tlacitka_zleva(box))
            videno << b->text();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Zásobník PDF dokladů"));
        EXPECT_EQ(box->text(), QStringLiteral("Načtený doklad, pokračovat?"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        tlacitka_zleva(box).at(1)->click();
    });
    // Captions follow the fixed order OK, Cancel and not the way the mask is written: with
    // `mbCancel | mbOK` the first caption still belongs to OK.
    const int r = ask_buttons(QStringLiteral("Zásobník PDF dokladů"), QStringLiteral("Načtený doklad, pokračovat?"),
                              DruhDialogu::Potvrzeni, {QStringLiteral("pokračuj"), QStringLiteral("zpět")},
                              mbCancel | mbOK);
    EXPECT_EQ(videno, (QStringList{QStringLiteral("pokračuj"), QStringLiteral("zpět")}));
    EXPECT_EQ(r, mrCancel); // the second button in the fixed order is Cancel

    // Yes, No, Cancel keep their order whatever the platform's button layout prefers.
    videno.clear();
    az_se_ukaze([&](QMessageBox* box) {
        for (QAbstractButton* b : tlacitka_zleva(box))
            videno << b->text();
        tlacitka_zleva(box).at(0)->click();
    });
    EXPECT_EQ(message_box(QStringLiteral("Opakovat?"), QStringLiteral("Skener"), DruhDialogu::Varovani,
                          mbYes | mbNo | mbCancel),
              mrYes);
    EXPECT_EQ(videno, (QStringList{QStringLiteral("&Ano"), QStringLiteral("&Ne"), QStringLiteral("Storno")}));
}

TEST(QtDialogy, ClosingTheDialogCountsAsCancel) {
    for (const bool escape : {false, true}) {
        az_se_ukaze([escape](QMessageBox* box) {
            if (escape) {
                QKeyEvent k(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &k);
            } else {
                box->close();
            }
        });
        // The mask offers only Yes and No, yet closing gives `mrCancel` and not `mrNo`; callers
        // have to expect a result they offered no button for.
        EXPECT_EQ(message_box(QStringLiteral("Otázka"), QStringLiteral("Zásobník PDF dokladů"),
                              DruhDialogu::Potvrzeni, mbYes | mbNo),
                  mrCancel)
            << (escape ? "Escape" : "close");
    }
}

TEST(ZkusebniDialogy, RecordsAndAnswersWithoutBlocking) {
    ZkusebniDialogy d;
    // One answer for three dialogs: the question takes it, and both error boxes find the queue
    // empty.
    d.odpovez(mrOk);
    EXPECT_EQ(ask_buttons(QStringLiteral("A"), QStringLiteral("B"), DruhDialogu::Potvrzeni,
                          {QStringLiteral("ano"), QStringLiteral("ne")}, mbOK | mbCancel),
              mrOk);
    show_error(QStringLiteral("Chyba\rdruhý řádek"), QStringLiteral("Vorna - zasobnik PDF"));
    EXPECT_FALSE(hlidej([] { throw Chyba(QStringLiteral("Spojení selhalo")); }));
    ASSERT_EQ(d.zobrazene.size(), 3);
    EXPECT_EQ(d.zobrazene[0].captions, (QStringList{QStringLiteral("ano"), QStringLiteral("ne")}));
    EXPECT_EQ(d.zobrazene[0].results, (QVector<int>{mrOk, mrCancel}));
    EXPECT_EQ(d.zobrazene[1].druh, DruhDialogu::Chyba);
    EXPECT_EQ(d.zobrazene[1].captions, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(d.zobrazene[2].obecnaChyba);
    EXPECT_EQ(d.zobrazene[2].text, QStringLiteral("Spojení selhalo"));
    EXPECT_EQ(d.neocekavane, 2); // the two error boxes had no queued answer: answered as closed
}

// A program without windows that sets up no backend: the dialog goes to standard error and
// counts as closed, nothing waits for an answer.
TEST(BezOken, DialogsAnswerAsClosed) {
    set_vychozi_dialogy(nullptr);
    EXPECT_EQ(message_box(QStringLiteral("Uložit?"), QStringLiteral("Zásobník PDF dokladů"), DruhDialogu::Potvrzeni,
                          mbYes | mbNo),
              mrCancel);
    EXPECT_TRUE(dialogy().otevritSoubor(SouborovyDialog{}).isEmpty());
    EXPECT_FALSE(hlidej([] { throw Chyba(QStringLiteral("Spojení selhalo")); }));
    // Later tests in the same process would otherwise run without a backend.
    pouzij_qt_dialogy();
}
