// One application object and one browser engine for all window tests.

#include "app/chinese_locale.h"
#include "app/guarded_application.h"
#include "browser/composition.h"
#include "browser/engine.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Nothing of the user's: the browser's storage and every other home-folder file go to a
    // folder of the test's own.
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit().constData(), 1);
    QStandardPaths::setTestModeEnabled(true);
    const pg::browser::EngineLifetime engine;
    pg::app::GuardedApplication app(argc, argv);
    pg::app::SpeakChinese(app);
    // Composed as the program composes on this machine.
    pg::browser::ComposeInRasterOnSoftwareOpenGl();
    return RUN_ALL_TESTS();
}
