// The program: its title, its three windows, the event loop.

#include "app/Program.h"
#include "platform/QuitOnSignals.h"
#include "sound/SoundEngine.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    SoundEngine::PrepareProcess();
    QApplication app(argc, argv);
    SetUpApplication(app);
    QuitOnTerminationSignals();
    SoundEngine sound;
    Program program;
    program.Start();
    return app.exec();
}
