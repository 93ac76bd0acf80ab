// Entry of the test binaries that need Qt: a QApplication on the offscreen
// platform, with the audio driver the binary was built for (SDL's silent
// dummy driver, or one that does not exist).

#include "TestEngine.h"
#include "app/Program.h"
#include "platform/HandlerGuard.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <string_view>

namespace {

SoundEngine* engine = nullptr;

} // namespace

SoundEngine& TheEngine()
{
    return *engine;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("SDL_AUDIODRIVER").isEmpty())
        qputenv("SDL_AUDIODRIVER", AUDIO_DRIVER);
    if (qgetenv("QT_SCALE_FACTOR").isEmpty())
        qputenv("QT_SCALE_FACTOR", SCALE_FACTOR);
    // Nothing a test runs writes into the user's home.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    testing::InitGoogleTest(&argc, argv);
    SoundEngine::PrepareProcess();
    QApplication app(argc, argv);
    SetUpApplication(app);
    SoundOptions options;
    if (std::string_view(SOUND_OUTPUT) == "manual")
        options.Output = SoundOptions::Output::Manual;
    SoundEngine sound(options);
    engine = &sound;
    // The sound files the build copied; tests that need another folder set their own.
    SetProgramFolder(QStringLiteral(SOUND_DIR));
    // An error box nobody expects fails the test instead of waiting for a click.
    SetErrorReporter([](const QString&, const QString& text) {
        ADD_FAILURE() << "unexpected error box: " << text.toStdString();
    });
    return RUN_ALL_TESTS();
}
