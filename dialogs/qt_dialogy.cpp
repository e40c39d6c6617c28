/*
 * Puts the program's questions, file choice and reason prompt on screen with Qt widgets.
 * pouzij_qt_dialogy registers the single QtDialogy object as the default backend. Its methods
 * block in exec() until the operator answers, then turn the outcome into a plain value: a result
 * code, a path or an optional text. Giving up comes back as mrCancel, an empty path or nullopt.
 */
#include "dialogs/qt_dialogy.h"
#include "dialogs/duvod/duvod.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace vorna {

namespace {

// A message box whose buttons stay in the order given and whose closing (the window's
// close button or Escape) counts as Cancel, whatever buttons it has.
class Zprava : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool zavreno = false;

protected:
    // Bypasses QMessageBox's own handler, which refuses to close a box that has no escape button.
    // The flag is set before done(0) so that ukaz can tell closing from a click.
    void closeEvent(QCloseEvent* e) override {
        zavreno = true;
        e->accept();
        done(0);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            zavreno = true;
            done(0);
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
};

class QtDialogy : public DialogyBackend {
public:
    int ukaz(const Dialog& d) override {
        Zprava box(QApplication::activeWindow());
        box.setWindowTitle(d.caption);
        // Callers break lines with a bare "\r", as in "…emailů.\rFunkci…"; the box needs "\n".
        box.setText(QString(d.text).replace(u'\r', u'\n'));
        switch (d.druh) {
        case DruhDialogu::Varovani: box.setIcon(QMessageBox::Warning); break;
        case DruhDialogu::Chyba: box.setIcon(QMessageBox::Critical); break;
        case DruhDialogu::Informace: box.setIcon(QMessageBox::Information); break;
        case DruhDialogu::Potvrzeni: box.setIcon(QMessageBox::Question); break;
        }
        // One role for all buttons: the button box then keeps the order in which they are added.
        QVector<QAbstractButton*> tlacitka;
        for (qsizetype i = 0; i < d.captions.size(); ++i)
            tlacitka.append(box.addButton(d.captions[i], QMessageBox::ActionRole));
        if (!tlacitka.isEmpty())
            box.setDefaultButton(qobject_cast<QPushButton*>(tlacitka.first()));
        box.exec();
        // The clicked button's position picks the entry of d.results: the second of two buttons
        // gives index 1 and so d.results[1]. Closing gives -1, and that or a missing entry ends as
        // mrCancel.
        const qsizetype i = box.zavreno ? -1 : tlacitka.indexOf(box.clickedButton());
        return i < 0 ? mrCancel : d.results.value(i, mrCancel);
    }

    QString otevritSoubor(const SouborovyDialog& d) override {
        QFileDialog dlg(QApplication::activeWindow(), d.title, d.folder, d.filter);
        dlg.setFileMode(d.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setOption(QFileDialog::ReadOnly, false);
        if (!d.defaultSuffix.isEmpty())
            dlg.setDefaultSuffix(d.defaultSuffix);
        if (!d.acceptCaption.isEmpty())
            dlg.setLabelText(QFileDialog::Accept, d.acceptCaption);
        dlg.setSizeGripEnabled(true);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {};
        return dlg.selectedFiles().first();
    }

    std::optional<QString> duvod() override {
        // The dialog created at start-up; a program without it gets one for this question.
        std::unique_ptr<Tfduvod> docasny;
        Tfduvod* d = Tfduvod::fduvod();
        if (!d) {
            docasny = std::make_unique<Tfduvod>(QApplication::activeWindow());
            d = docasny.get();
        }
        // A dialog kept since start-up still holds the text of the previous question.
        d->Memo1->clear();
        // nullopt means the question was abandoned; an accepted dialog without text gives an empty
        // string instead.
        if (d->exec() != QDialog::Accepted)
            return std::nullopt;
        return d->Memo1->toPlainText();
    }
};

} // namespace

DialogyBackend& qt_dialogy() {
    static QtDialogy qt;
    return qt;
}

void pouzij_qt_dialogy() { set_vychozi_dialogy(&qt_dialogy()); }

} // namespace vorna
