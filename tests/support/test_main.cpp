// Test runner: one QApplication for the whole executable (window tests drive real widgets).
#include "gui/dialogs/qt_dialogy.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vorna::pouzij_qt_dialogy(); // as in the program; tests answer through ZkusebniDialogy
    return RUN_ALL_TESTS();
}
