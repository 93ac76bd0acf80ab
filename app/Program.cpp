#include "app/Program.h"

#include "platform/Application.h"
#include "platform/Fonts.h"

#include "assets/Pictures.h"

#include <QApplication>
#include <QIcon>

void SetUpApplication(QApplication& app)
{
    EndOnlyWithTheMainWindow(app);
    SetApplicationTitle(QStringLiteral("ポロネラ"));
    // Ties the windows to the installed desktop entry and its icon (the
    // task bar's name and icon, the application id under Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.poronera"));
    QGuiApplication::setWindowIcon(QIcon(PicturePath(StoredPicture::Icon)));
    MapFaceNames();
}

Program::Program(SoundEngine& engine)
    : sounds(engine), scene(sceneState, sounds), title(storyState, sounds, scene), help(scene)
{
    scene.ShowTitleScreen = [this] { title.Show(); };
    scene.ShowHelpScreen = [this] { help.Show(); };
}
