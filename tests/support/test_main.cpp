// Test runner: one QApplication for the whole executable (window tests drive real widgets).
#include "gui/dialogs/qt_dialogy.h"
#include "core/pdf/modul.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the program keeps in the user's configuration (the windows' sizes of this workstation)
    // stays in a folder of this run: no test sees what another test or the user left there.
    QTemporaryDir konfigurace;
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfigurace.path()));
    QApplication app(argc, argv);
    vorna::pouzij_qt_dialogy(); // as in the program; tests answer through ZkusebniDialogy
    vorna::nastav_slozku_modulu_pdf(QStringLiteral(VORNA_BIN_DIR)); // the build's PDF module
    return RUN_ALL_TESTS();
}
