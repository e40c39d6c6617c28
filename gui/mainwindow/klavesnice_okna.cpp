// The keyboard of the main window: the Tab order through the form in reading order to "uložit",
// the overview that Tab leaves and Enter opens, and the function keys of the buttons (shown in
// their tooltips).
#include "gui/mainwindow/pripoj.h"
#include "gui/viewer/prohlizec.h"
#include "core/common/dialogy.h"
#include "gui/formular/formular_dokladu.h"
#include "ui_pripoj.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPdfView>
#include <QShortcut>

using namespace vorna;

namespace {

// The tooltip names the key; the caption stays as it is.
void popis(QAbstractButton* b, const QKeySequence& k, const QString& text = QString()) {
    b->setToolTip((text.isEmpty() ? b->text() : text) + QStringLiteral(" (") + k.toString(QKeySequence::NativeText) + u')');
}

} // namespace

// The button's function key: a shortcut of the window of its own (a button's own shortcut goes
// whenever its caption changes), pressing the button only when it can be pressed with the mouse.
void TForm1::klavesa(QAbstractButton* b, const QKeySequence& k, const QString& text) {
    popis(b, k, text);
    auto* s = new QShortcut(k, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, [this, b] {
        if (!zaneprazdneno() && b->isVisible() && b->isEnabled())
            b->click();
    });
}

void TForm1::pripravKlavesnici() {
    // Reading order of the form, then "uložit" and "vyčistit"; the overview after them (the PDF's
    // view, made with the first document, comes last).
    // "Přijato dne" takes no Tab.
    std::vector<QWidget*> poradi{ui->CheckBox3, ui->CheckBox4};
    for (const Pole p : k_vsechnaPole)
        if (p != Pole::Doslodne)
            poradi.push_back(m_formularDokladu->prvek(p));
    poradi.insert(poradi.end(), {ui->Button4, ui->Button3, ui->DBGrid1});
    for (size_t i = 0; i + 1 < poradi.size(); ++i)
        setTabOrder(poradi[i], poradi[i + 1]);
    // Tab leaves the overview instead of moving from cell to cell; Enter opens its current row.
    ui->DBGrid1->setTabKeyNavigation(false);

    klavesa(ui->Button1, QKeySequence(Qt::Key_F2));
    klavesa(ui->Button8, QKeySequence(Qt::Key_F3));
    klavesa(ui->Button2, QKeySequence(Qt::Key_F4));
    // "ověřuje", "bez ověření", "zařadit", "odmítnout"
    const auto schvaleni = m_schvaleni->tlacitka();
    const Qt::Key klavesySchvaleni[] = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};
    for (size_t i = 0; i < schvaleni.size(); ++i)
        klavesa(schvaleni[i], QKeySequence(klavesySchvaleni[i]));
    klavesa(ui->Button4, QKeySequence(Qt::Key_F9));
    klavesa(ui->Button3, QKeySequence(Qt::Key_F10));
    klavesa(ui->Button12, QKeySequence(Qt::Key_F11), QStringLiteral("PDF šířka / PDF strana"));
}

bool TForm1::enterVPrehledu(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress || (o != ui->DBGrid1 && o != ui->DBGrid1->viewport()))
        return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() != Qt::NoModifier)
        return false;
    if (aktualniRadek() >= 0)
        hlidej([this] { DBGrid1DblClick(); });
    return true;
}
