#include "app/cestina.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Installs the Czech texts for one test and takes them away again, so other tests of this
// program see Qt as they expect.
class Cestina : public ::testing::Test {
protected:
    void SetUp() override {
        m_locale = QLocale();
        m_nactene = vorna::pouzij_cestinu(*qApp);
    }
    void TearDown() override {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(m_locale);
    }
    QLocale m_locale;
    QStringList m_nactene;
};

} // namespace

TEST_F(Cestina, QtWindowsSpeakCzech) {
    ASSERT_EQ(m_nactene, QStringList{QStringLiteral("qtbase")});
    EXPECT_EQ(QLocale().language(), QLocale::Czech);
    EXPECT_EQ(QLocale().territory(), QLocale::Czechia);

    // The calendar of the date fields: month and day names.
    QCalendarWidget kalendar;
    kalendar.setCurrentPage(2026, 1);
    kalendar.show();
    QStringList tlacitka;
    for (const QToolButton* b : kalendar.findChildren<QToolButton*>())
        tlacitka << b->text();
    EXPECT_TRUE(tlacitka.contains(QStringLiteral("leden"))) << tlacitka.join(u',').toStdString();
    EXPECT_EQ(kalendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("po"));
    EXPECT_EQ(kalendar.locale().standaloneMonthName(1), QStringLiteral("leden"));

    // Standard buttons.
    QDialogButtonBox tlacitkaDialogu(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    EXPECT_EQ(tlacitkaDialogu.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zrušit"));
    EXPECT_EQ(tlacitkaDialogu.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Ano"));

    // The file dialog: its labels and the message for a file that does not exist.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel* hledat = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    const QLabel* nazev = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_TRUE(hledat && nazev);
    EXPECT_EQ(hledat->text(), QStringLiteral("Hledat v:"));
    EXPECT_EQ(nazev->text(), QStringLiteral("Název &souboru:"));
    const QString nenalezen = QCoreApplication::translate(
        "QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_TRUE(nenalezen.contains(QStringLiteral("Soubor se nepodařilo nalézt."))) << nenalezen.toStdString();
}
