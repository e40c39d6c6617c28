/*
 * Couples a masked line edit with a drop-down calendar; the text of the line edit is the only
 * place the date is kept. Reading parses that text each time and writing replaces it, so typed,
 * set and picked dates end in the same state. A field that holds nothing but separators counts as
 * blank, which is kept apart from a filled field that is no valid date.
 */
#include "gui/prvky/jvdateedit.h"
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace vorna {
bool datum_prazdne(const QString& text) {
    // An untouched mask reduces to "..", while a single typed digit gives "1.." and the field is
    // no longer blank.
    return QString(text).remove(u' ') == QStringLiteral("..");
}
} // namespace vorna

namespace {
const QString formatData = QStringLiteral("dd.MM.yyyy");
}

JvDateEdit::JvDateEdit(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("editor"));
    m_edit->setInputMask(QStringLiteral("99.99.9999; "));
    m_tlacitko = new QToolButton(this);
    m_tlacitko->setObjectName(QStringLiteral("kalendar"));
    m_tlacitko->setText(QStringLiteral("\u25BE"));
    m_tlacitko->setFocusPolicy(Qt::NoFocus);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    l->addWidget(m_edit, 1);
    l->addWidget(m_tlacitko);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_tlacitko, &QToolButton::clicked, this, &JvDateEdit::ukazKalendar);
}

QDate JvDateEdit::date() const {
    const QString t = m_edit->text();
    if (vorna::datum_prazdne(t))
        return {};
    // 31.02.2024 fits the mask but is no date, so the result is invalid although isEmpty is false.
    return QDate::fromString(QString(t).remove(u' '), formatData);
}

void JvDateEdit::setDate(const QDate& d) {
    if (d.isValid())
        m_edit->setText(d.toString(formatData));
    else
        m_edit->clear();
}

QString JvDateEdit::text() const {
    const QString t = m_edit->text();
    // displayText keeps the mask's blanks, so the digits of a half-filled date stay in their
    // positions; text() would drop them.
    return vorna::datum_prazdne(t) ? QString() : m_edit->displayText();
}

void JvDateEdit::setText(const QString& t) {
    if (t.trimmed().isEmpty())
        m_edit->clear();
    else
        m_edit->setText(t);
}

bool JvDateEdit::isEmpty() const {
    return vorna::datum_prazdne(m_edit->text());
}

void JvDateEdit::setTabStop(bool ano) {
    m_tabStop = ano;
    // The editor takes the focus for the whole widget, so both policies change together.
    // ClickFocus takes the field out of the Tab order but still lets a click edit it.
    m_edit->setFocusPolicy(ano ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusPolicy(ano ? Qt::StrongFocus : Qt::ClickFocus);
}

void JvDateEdit::ukazKalendar() {
    QMenu menu(this);
    auto* kal = new QCalendarWidget(&menu);
    kal->setGridVisible(true);
    if (date().isValid())
        kal->setSelectedDate(date());
    auto* a = new QWidgetAction(&menu);
    a->setDefaultWidget(kal);
    menu.addAction(a);
    // The menu is a local object, and capturing it by reference holds because exec below does not
    // return before the menu closes. It is also the connection's context, so the handler goes with
    // it.
    connect(kal, &QCalendarWidget::clicked, &menu, [this, &menu](QDate d) {
        setDate(d);
        menu.close();
    });
    menu.exec(mapToGlobal(QPoint(0, height())));
}
