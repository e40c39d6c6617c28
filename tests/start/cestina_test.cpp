#include "gui/mainwindow/cestina.h"
#include "gui/dialogs/qt_dialogy.h"
#include "tests/support/fixtures.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QHeaderView>
#include <QTreeView>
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

namespace {

// The row of `nazev` in the file dialog's list, once the list has been read (Qt reads folders in
// the background); an invalid index when it does not show up within ten seconds.
// The file dialog being shown (modal, in its own event loop).
QFileDialog* zobrazenyDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

QModelIndex radekSouboru(QFileDialog& dialog, const QString& nazev) {
    auto* seznam = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!seznam)
        return {};
    const QDeadlineTimer konec(10000);
    while (!konec.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QAbstractItemModel* m = seznam->model();
        for (int r = 0; r < m->rowCount(seznam->rootIndex()); ++r) {
            const QModelIndex i = m->index(r, 0, seznam->rootIndex());
            if (i.data().toString() == nazev)
                return i;
        }
    }
    return {};
}

} // namespace

// The file dialog of "ze složky": Czech type names and dates whatever the system's locale, the
// sample documents the first time, then the folder the user was last in.
TEST_F(Cestina, FileDialogListsInCzechAndStartsInTheSampleDocuments) {
    vorna::test::ProgramovaSlozka program;
    const QString ukazky = program.cesta(QStringLiteral("ukazkove_doklady"));
    ASSERT_TRUE(QDir().mkpath(ukazky + QStringLiteral("/starsi")));
    vorna::test::zapis(ukazky + QStringLiteral("/faktura_qr.pdf"), "%PDF-1.4\n" + QByteArray(2560 - 9, ' '));
    {
        QFile f(ukazky + QStringLiteral("/faktura_qr.pdf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 21), QTime(14, 37)), QFileDevice::FileModificationTime));
    }
    vorna::SouborovyDialog d;
    d.title = QStringLiteral("PDF faktury");
    d.filter = QStringLiteral("PDF faktury (*.pdf)");

    QString slozka, typSouboru, datum, typSlozky;
    QString velikost;
    bool celeTexty = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = zobrazenyDialog();
        ASSERT_TRUE(dialog);
        slozka = dialog->directory().absolutePath();
        const QModelIndex pdf = radekSouboru(*dialog, QStringLiteral("faktura_qr.pdf"));
        const QModelIndex podslozka = radekSouboru(*dialog, QStringLiteral("starsi"));
        typSouboru = pdf.siblingAtColumn(2).data().toString();
        datum = pdf.siblingAtColumn(3).data().toString();
        typSlozky = podslozka.siblingAtColumn(2).data().toString();
        velikost = pdf.siblingAtColumn(1).data().toString();
        // The type and the date are not cut.
        if (auto* seznam = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QCoreApplication::processEvents();
            celeTexty = seznam->header()->sectionSize(2) > seznam->fontMetrics().horizontalAdvance(typSouboru) &&
                        seznam->header()->sectionSize(3) > seznam->fontMetrics().horizontalAdvance(datum);
        }
        dialog->setDirectory(ukazky + QStringLiteral("/starsi")); // the user goes elsewhere
        dialog->reject();
    });
    EXPECT_TRUE(vorna::qt_dialogy().otevritSoubor(d).isEmpty());
    EXPECT_EQ(slozka, QDir(ukazky).absolutePath());
    EXPECT_EQ(typSouboru, QStringLiteral("Soubor PDF"));
    EXPECT_EQ(typSlozky, QStringLiteral("Složka"));
    EXPECT_EQ(datum, QStringLiteral("21.12.2026 14:37"));
    EXPECT_TRUE(celeTexty);
    EXPECT_EQ(velikost, QStringLiteral("2,50 KiB")) << "the size in Czech as well";

    QTimer::singleShot(0, [&] {
        auto* dialog = zobrazenyDialog();
        ASSERT_TRUE(dialog);
        slozka = dialog->directory().absolutePath();
        dialog->reject();
    });
    vorna::qt_dialogy().otevritSoubor(d);
    EXPECT_EQ(slozka, QDir(ukazky + QStringLiteral("/starsi")).absolutePath()) << "where the user last was";
}
