#pragma once
// The watched folder's batch in the main window: one button that starts the batch ("ze sledované
// složky"), then moves it on ("další ze složky", "hotovo"; "čekám na soubory…" while the files
// are still written), its tooltip the document's position and file. While the batch is open the
// window's intake buttons given to it are off. Shown only where the setting names a folder.
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class PanelSledovani;
}

namespace vorna {

class TokSlozky;

class PanelSledovani : public QWidget {
    Q_OBJECT

  public:
    // Runs an action of the panel: the window holds itself for it and brings the document up to
    // date first.
    using Obsluha = std::function<void(const std::function<void()>& akce)>;

    PanelSledovani(TokSlozky& tok, QList<QWidget*> vstupy, Obsluha obsluha, QWidget* parent = nullptr);
    ~PanelSledovani() override;

  private:
    void klik();
    void otevrena(bool ano);

    std::unique_ptr<Ui::PanelSledovani> ui;
    TokSlozky& m_tok;
    QList<QWidget*> m_vstupy;
    Obsluha m_obsluha;
};

} // namespace vorna
