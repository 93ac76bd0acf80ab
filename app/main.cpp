// The program: its title, its three windows, the event loop.

#include "app/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    Program program;
    program.Start();
    return app.exec();
}
