// Entry of the test binaries that need Qt: a QApplication on the offscreen
// platform, with the silent audio driver.

#include "platform/Application.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("SDL_AUDIODRIVER").isEmpty())
        qputenv("SDL_AUDIODRIVER", "dummy");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    SetApplicationTitle(QStringLiteral("ポロネラ"));
    MapFaceNames();
    return RUN_ALL_TESTS();
}
