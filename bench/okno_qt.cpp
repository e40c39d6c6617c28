// The reference of the window's start: a minimal Qt Widgets program showing a window of the main
// window's size with a table of the overview's size (18 rows, six columns), built as the program is.
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget okno;
    okno.resize(1224, 821);
    auto* tabulka = new QTableView(&okno);
    tabulka->setGeometry(10, 10, 800, 400);
    auto* model = new QStandardItemModel(18, 6, tabulka);
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 6; ++c)
            model->setItem(r, c, new QStandardItem(QString::number(2025000000 + r * 6 + c)));
    tabulka->setModel(model);
    okno.show();
    return QApplication::exec();
}
