#pragma once
// A date field with the input mask dd.mm.yyyy; an empty date shows blank.
// A button beside the text drops down a calendar.
#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

class JvDateEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool tabStop READ tabStop WRITE setTabStop)

  public:
    explicit JvDateEdit(QWidget* parent = nullptr);

    // The date of the text; invalid when the field is blank or holds no valid date.
    QDate date() const;
    // An invalid date blanks the field.
    void setDate(const QDate& d);
    // "dd.mm.yyyy" as shown, or "" when the field is blank.
    QString text() const;
    void setText(const QString& t);
    bool isEmpty() const;

    bool tabStop() const { return m_tabStop; }
    void setTabStop(bool ano);

    QLineEdit* editor() const { return m_edit; }

  private:
    void ukazKalendar();

    QLineEdit* m_edit;
    QToolButton* m_tlacitko;
    bool m_tabStop = true;
};

namespace vorna {
// Whether the text of a masked date field means "no date": nothing but the separators.
bool datum_prazdne(const QString& text);
} // namespace vorna
