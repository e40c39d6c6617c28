#include "gui/dialogs/duvod/duvod.h"
#include "core/common/dialogy.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

// Points to the dialog without owning it. A second dialog created while the first is alive does
// not replace it.
Tfduvod* s_fduvod = nullptr;

// Tahoma where it is installed, else a sans of similar metrics.
QFont pismo(int pixelu) {
    QFont f;
    f.setFamilies({u"Tahoma"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s});
    f.setPixelSize(pixelu);
    return f;
}

} // namespace

Tfduvod::Tfduvod(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(u"fduvod"_s);
    setWindowTitle(u"Důvod odmítnutí"_s);
    setModal(true);
    setFont(pismo(11));
    // A fixed single border: the client area is 440 x 170 and cannot be resized.
    setFixedSize(440, 170);
    setSizeGripEnabled(false);

    Label1 = new QLabel(u"Vložte důvod odmítnutí"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setFont(pismo(13));
    Label1->move(8, 8);
    Label1->adjustSize();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setGeometry(8, 33, 420, 89);
    // Tab moves to the buttons (a TAB typed into the reason would be saved with it).
    Memo1->setTabChangesFocus(true);

    Button1 = new QPushButton(u"potvrdit"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setFont(pismo(13));
    Button1->setGeometry(224, 132, 99, 30);
    Button2 = new QPushButton(u"zpět"_s, this);
    Button2->setObjectName(u"Button2"_s);
    Button2->setFont(pismo(13));
    Button2->setGeometry(329, 132, 99, 30);
    // Enter in the memo starts a new line; neither button takes it.
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { vorna::hlidej([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    if (!s_fduvod)
        s_fduvod = this;
}

Tfduvod::~Tfduvod() {
    // A second, temporary dialog must leave the pointer to the first one alone when it is
    // destroyed.
    if (s_fduvod == this)
        s_fduvod = nullptr;
}

Tfduvod* Tfduvod::fduvod() {
    return s_fduvod;
}

void Tfduvod::Button1Click() {
    if (Memo1->toPlainText().isEmpty()) {
        vorna::show_error(u"Důvod musí být vyplněn!"_s, u"Zásobník PDF dokladů"_s);
        return;
    }
    accept();
}

void Tfduvod::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centred on the screen, the memo ready for typing.
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    Memo1->setFocus(Qt::OtherFocusReason);
}
