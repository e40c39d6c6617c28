/*
 * Builds a dialog description from a bit mask of standard buttons and shows it through a backend,
 * which is Qt windows unless set_dialogy installed another. The message functions meet in sestav,
 * which fills two parallel lists of captions and results; the backend maps the clicked position
 * back to a result. hlidej wraps an action and turns an exception into an error dialog and a false
 * return. The installed backend is one pointer shared by the whole process and looked up again for
 * each dialog.
 */
#include "common/dialogy.h"
#include "common/chyba.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <array>

namespace vorna {

namespace {

struct StandardniTlacitko {
    Tlacitko tlacitko;
    int vysledek;
    const char16_t* popis;
};

// The fixed order of the standard buttons, with their Czech default captions.
constexpr std::array<StandardniTlacitko, 12> poradi{{
    {mbYes, mrYes, u"&Ano"},
    {mbNo, mrNo, u"&Ne"},
    {mbOK, mrOk, u"OK"},
    {mbCancel, mrCancel, u"Storno"},
    {mbAbort, mrAbort, u"&Přerušit"},
    {mbRetry, mrRetry, u"&Opakovat"},
    {mbIgnore, mrIgnore, u"&Ignorovat"},
    {mbAll, mrAll, u"&Vše"},
    {mbNoToAll, mrNoToAll, u"N&e všem"},
    {mbYesToAll, mrYesToAll, u"Ano &všem"},
    {mbHelp, mrHelp, u"&Nápověda"},
    {mbClose, mrClose, u"&Zavřít"},
}};

// A message box whose buttons stay in the order given and whose closing (the window's
// close button or Escape) counts as Cancel, whatever buttons it has.
class Zprava : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    // Set on both ways out that bypass the buttons; ukaz tests it before it looks at the clicked
    // button.
    bool zavreno = false;

protected:
    // The base handler is not called, because QMessageBox ignores a close event when it finds no
    // escape button, and the window would then stay open.
    void closeEvent(QCloseEvent* e) override {
        zavreno = true;
        e->accept();
        done(0);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Only a bare Escape ends the dialog here; with a modifier it goes to the base class like
        // other keys.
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
        // Message texts may break lines with a carriage return, as the one in pripoj_databazi
        // does; the box needs line feeds.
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
        // The position links button and result: for mbYes | mbNo a click on the second button
        // gives i = 1 and results[1], mrNo. A closed box gives -1 and so mrCancel, and value()
        // falls back to mrCancel if results is shorter than captions.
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
        // A cancelled dialog gives an empty string, so callers test for that before they use the
        // path.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {};
        return dlg.selectedFiles().first();
    }
};

// Returns the pointer by reference so that set_dialogy can assign through it. Null selects the Qt
// backend. Nothing here deletes the backend, so its owner must keep it alive while it is
// installed.
DialogyBackend*& instalovany() {
    static DialogyBackend* b = nullptr;
    return b;
}

// Own captions are matched to the buttons in the order of poradi, not in the order the mask was
// written. With captions {"Uložit"} and mbNo | mbYes, Yes comes first and gets "Uložit", and No
// keeps "&Ne".
Dialog sestav(const QString& caption, const QString& text, DruhDialogu druh, const QStringList& captions,
              unsigned buttons) {
    Dialog d;
    d.caption = caption;
    d.text = text;
    d.druh = druh;
    qsizetype n = 0;
    for (const auto& t : poradi) {
        if (!(buttons & t.tlacitko))
            continue;
        d.captions.append(n < captions.size() ? captions[n] : QString::fromUtf16(t.popis));
        d.results.append(t.vysledek);
        ++n;
    }
    return d;
}

} // namespace

// Compares whole values, so a mask of several buttons matches no row and gives mrNone.
int result_of(Tlacitko b) {
    for (const auto& t : poradi)
        if (t.tlacitko == b)
            return t.vysledek;
    return mrNone;
}

DialogyBackend& dialogy() {
    static QtDialogy qt;
    DialogyBackend* b = instalovany();
    return b ? *b : qt;
}

void set_dialogy(DialogyBackend* backend) { instalovany() = backend; }

int ask_buttons(const QString& caption, const QString& text, DruhDialogu druh, const QStringList& captions,
                unsigned buttons) {
    return dialogy().ukaz(sestav(caption, text, druh, captions, buttons));
}

int message_box(const QString& text, const QString& caption, DruhDialogu druh, unsigned buttons) {
    return dialogy().ukaz(sestav(caption, text, druh, {}, buttons));
}

void show_info(const QString& text, const QString& caption) {
    message_box(text, caption, DruhDialogu::Informace, mbOK);
}

void show_error(const QString& text, const QString& caption) {
    message_box(text, caption, DruhDialogu::Chyba, mbOK);
}

void general_error(const QString& message) {
    Dialog d = sestav(QStringLiteral("Vorna - zásobník PDF"), message, DruhDialogu::Chyba, {}, mbOK);
    d.obecnaChyba = true;
    dialogy().ukaz(d);
}

// True means that akce ran to its end. On false the user has already been shown the message, so
// the caller need not report it again.
bool hlidej(const std::function<void()>& akce) {
    try {
        akce();
        return true;
    } catch (const Chyba& e) {
        general_error(e.zprava());
    } catch (const std::exception& e) {
        general_error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        general_error(QStringLiteral("Neočekávaná chyba programu."));
    }
    return false;
}

} // namespace vorna
