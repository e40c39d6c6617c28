/*
 * Offers a list of scanner descriptions and reports the chosen row. The row number equals the
 * position in the list passed to the constructor, so the caller can use it as an index.
 */
#include "gui/dialogs/sken/vyber_skeneru.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TVyberSkeneru::TVyberSkeneru(const QStringList& popisy, QWidget* parent)
    : QDialog(parent), m_seznam(new QListWidget(this)), m_ok(new QPushButton(u"OK"_s, this)) {
    setObjectName(u"TVyberSkeneru"_s);
    setWindowTitle(u"Výběr skeneru"_s);
    setModal(true);
    m_seznam->setObjectName(u"ListBox1"_s);
    m_seznam->addItems(popisy);
    m_seznam->setMinimumWidth(420);
    // With the first row selected and OK as the default button, Enter alone confirms the first
    // device.
    if (!popisy.isEmpty())
        m_seznam->setCurrentRow(0);
    m_ok->setObjectName(u"Button1"_s);
    m_ok->setDefault(true);
    auto* zpet = new QPushButton(u"zpět"_s, this);
    zpet->setObjectName(u"Button2"_s);

    auto* tlacitka = new QHBoxLayout;
    tlacitka->addStretch();
    tlacitka->addWidget(m_ok);
    tlacitka->addWidget(zpet);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(u"Vyberte skener:"_s, this));
    l->addWidget(m_seznam);
    l->addLayout(tlacitka);

    auto povol = [this] { m_ok->setEnabled(m_seznam->currentRow() >= 0); };
    // Called once by hand because the row was selected before the signal is connected; an empty
    // list thus starts with OK disabled.
    povol();
    connect(m_seznam, &QListWidget::currentRowChanged, this, povol);
    connect(m_seznam, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
}

int TVyberSkeneru::vybrany() const {
    // The row stays selected after a cancel too, so it counts as a choice only when exec()
    // returned Accepted.
    return m_seznam->currentRow();
}
