#include "gui/dialogs/qt_dialogy.h"
#include "gui/dialogs/duvod/duvod.h"
#include "core/common/soubory.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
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

// The file dialog's list in Czech whatever the system's locale: Qt's model names the types in
// English (its Czech translation lacks them) and writes the dates in the system's locale.
class CeskySeznamSouboru : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The columns of Qt's file list.
    enum { Nazev, Velikost, Typ, Datum };

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* soubory = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !soubory || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex zdroj = mapToSource(index);
        switch (index.column()) {
        case Velikost:
            return soubory->isDir(zdroj) ? QString() : cesky().formattedDataSize(soubory->size(zdroj));
        case Typ:
            return typ(soubory->fileInfo(zdroj));
        case Datum:
            return cesky().toString(soubory->lastModified(zdroj), QStringLiteral("d.M.yyyy H:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

    static QString typ(const QFileInfo& f) {
        if (f.isRoot())
            return QStringLiteral("Jednotka");
        if (f.isDir())
            return QStringLiteral("Složka");
        if (f.suffix().isEmpty())
            return QStringLiteral("Soubor");
        return QStringLiteral("Soubor ") + f.suffix().toUpper();
    }

private:
    static QLocale cesky() { return QLocale(QLocale::Czech, QLocale::Czechia); }
};

// Where the file dialog opens when the caller names no folder: the sample documents the first
// time, then the folder the user last was in (per program folder, for this run).
QString slozkaDialogu(const QHash<QString, QString>& posledni) {
    const QString byl = posledni.value(program_folder());
    if (!byl.isEmpty() && QFileInfo(byl).isDir())
        return byl;
    const QString ukazky = program_folder() + QStringLiteral("ukazkove_doklady");
    return QFileInfo(ukazky).isDir() ? ukazky : program_folder();
}

class QtDialogy : public DialogyBackend {
public:
    int ukaz(const Dialog& d) override {
        Zprava box(QApplication::activeWindow());
        box.setWindowTitle(d.caption);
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
        const qsizetype i = box.zavreno ? -1 : tlacitka.indexOf(box.clickedButton());
        return i < 0 ? mrCancel : d.results.value(i, mrCancel);
    }

    QString otevritSoubor(const SouborovyDialog& d) override {
        QFileDialog dlg(QApplication::activeWindow(), d.title, QString(), d.filter);
        // Qt's own dialog (not the desktop's): its list is the one made Czech here.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        auto* seznam = new CeskySeznamSouboru(&dlg);
        dlg.setProxyModel(seznam);
        // Size, type and date as wide as their texts; the name takes the rest. Set again once the
        // dialog is shown: showing it restores the column layout Qt saved last time.
        const auto sirkaSloupcu = [&dlg] {
            auto* soubory = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
            if (!soubory)
                return;
            QHeaderView* sloupce = soubory->header();
            sloupce->setStretchLastSection(false);
            sloupce->setSectionResizeMode(CeskySeznamSouboru::Nazev, QHeaderView::Stretch);
            for (const int sloupec :
                 {CeskySeznamSouboru::Velikost, CeskySeznamSouboru::Typ, CeskySeznamSouboru::Datum})
                sloupce->setSectionResizeMode(sloupec, QHeaderView::ResizeToContents);
        };
        dlg.resize(qMax(dlg.width(), 760), qMax(dlg.height(), 460));
        sirkaSloupcu();
        QTimer::singleShot(0, &dlg, sirkaSloupcu);
        dlg.setDirectory(d.folder.isEmpty() ? slozkaDialogu(m_posledni) : d.folder);
        dlg.setFileMode(d.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setOption(QFileDialog::ReadOnly, false);
        if (!d.defaultSuffix.isEmpty())
            dlg.setDefaultSuffix(d.defaultSuffix);
        if (!d.acceptCaption.isEmpty())
            dlg.setLabelText(QFileDialog::Accept, d.acceptCaption);
        dlg.setSizeGripEnabled(true);
        const int vysledek = dlg.exec();
        m_posledni.insert(program_folder(), dlg.directory().absolutePath());
        if (vysledek != QDialog::Accepted || dlg.selectedFiles().isEmpty())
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
        d->Memo1->clear();
        if (d->exec() != QDialog::Accepted)
            return std::nullopt;
        return d->Memo1->toPlainText();
    }

private:
    QHash<QString, QString> m_posledni; // program folder -> the file dialog's last folder
};

} // namespace

DialogyBackend& qt_dialogy() {
    static QtDialogy qt;
    return qt;
}

void pouzij_qt_dialogy() { set_vychozi_dialogy(&qt_dialogy()); }

} // namespace vorna
