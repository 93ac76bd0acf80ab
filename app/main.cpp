// The program: its title, its windows, the event loop.

#include "app/Windows.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "scene/SceneWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    SetApplicationTitle(QStringLiteral("ポロネラ"));
    MapFaceNames();

    Tform1 scene;
    scene.Show();
    return app.exec();
}
