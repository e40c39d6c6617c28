#pragma once
// "Výběr skeneru": the devices found, one line each; "OK" (or a double click) takes the chosen
// one, "zpět" none.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TVyberSkeneru : public QDialog {
    Q_OBJECT
  public:
    explicit TVyberSkeneru(const QStringList& popisy, QWidget* parent = nullptr);
    // The chosen line, -1 when none is selected.
    int vybrany() const;

  private:
    QListWidget* m_seznam;
    QPushButton* m_ok;
};
