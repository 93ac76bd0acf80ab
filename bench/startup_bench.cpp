// Time from the start of the process to the title screen on screen, and the
// process's peak memory: the program's own start-up, run until the title
// screen's window is exposed and painted. Run it under a real window system
// (X11 or Wayland), beside minimal_window for the floor Qt sets.

#include "StartupClock.h"
#include "app/Program.h"
#include "platform/FontWarmUp.h"
#include "sound/SoundEngine.h"
#include "sound/TuneCache.h"

#include "platform/WaylandTitleBars.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    StartupClock clock;
    SoundEngine::PrepareProcess();
    FontConfigWarmUp fontConfig;
    LeaveWaylandTitleBarsToUs();
    QApplication app(argc, argv);
    clock.Mark("the application object");
    SetUpApplication(app);
    const std::jthread faces = WarmUpFaces(fontConfig);
    clock.Mark("its set-up");
    SoundOptions soundOptions;
    soundOptions.TuneCacheFolder = TuneCache::DefaultFolder();
    SoundEngine sound(soundOptions);
    clock.Mark("the sound engine and its output");
    Program program(sound);
    clock.Mark("the three windows");
    PaintWatch watch;
    program.title.installEventFilter(&watch);
    program.Start();
    clock.Mark("showing the scene window");
    std::printf("title bars: %s\n", WindowsDrawOwnTitleBars() ? "drawn by the program" : "left to the window system");
    return clock.ReportWhenShown(program.title, watch, "the title screen");
}
