#include "shell/application.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The program's own application object. Test discovery runs the binary without the
// test environment: widgets must never need a display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Crash journals of the windows under test stay in a folder of this process.
    QTemporaryDir state;
    if (!state.isValid())
        return 1;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    ZvApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
