#pragma once
// The line of the form that says what the public registries say of the supplier: the VAT register
// ("nespolehlivý plátce" in red, "účet … není zveřejněn", "ověřeno 05.01.2027", a grey "registr DPH
// nedostupný") and ARES (an IČ it does not know, a company that has ceased), with "doplnit z ARES"
// when ARES knows a supplier the form has no name or VAT ID for. It shows the Doklad's check and
// writes only what the operator takes from ARES.
#include <QWidget>

class QLabel;
class QPushButton;

namespace vorna {

class Doklad;

class PanelOvereni : public QWidget {
    Q_OBJECT

  public:
    explicit PanelOvereni(Doklad& d, QWidget* parent = nullptr);

    // The line as shown (plain text) and whether "doplnit z ARES" is offered; for tests.
    QString text() const;
    bool nabiziAres() const;
    // "doplnit z ARES".
    void doplnZAres();

  private:
    void ukaz();
    Doklad& m_d;
    QLabel* m_text;
    QPushButton* m_ares;
};

} // namespace vorna
