// The program: its title, its three windows, the event loop.

#include "app/CommandLine.h"
#include "app/Program.h"
#include "platform/FontWarmUp.h"
#include "platform/QuitOnSignals.h"
#include "platform/WindowSystemCheck.h"
#include "sound/SoundEngine.h"
#include "sound/TuneCache.h"

#include "platform/WaylandTitleBars.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Help, version and refused arguments end the process here, before sound, fonts or any window
    // system is touched.
    if (const std::optional<int> status = AnswerCommandLine(argc, argv))
        return *status;
    SoundEngine::PrepareProcess();
    FontConfigWarmUp fontConfig;
    WindowSystemCheck check;
    LeaveWaylandTitleBarsToUs();
    // QApplication gets argc and argv, so Qt reads its own options, such as -platform, that
    // AnswerCommandLine let through.
    QApplication app(argc, argv);
    check.Passed();
    SetUpApplication(app);
    // A jthread joins when it is destroyed, so main waits for the face warm-up to finish before it
    // returns.
    const std::jthread faces = WarmUpFaces(fontConfig);
    QuitOnTerminationSignals();
    SoundOptions soundOptions;
    soundOptions.TuneCacheFolder = TuneCache::DefaultFolder();
    SoundEngine sound(soundOptions);
    Program program(sound);
    program.Start();
    return app.exec();
}
