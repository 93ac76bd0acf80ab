#include "app/Program.h"

#include "platform/Application.h"
#include "platform/Fonts.h"

#include "assets/Pictures.h"

#include <QApplication>
#include <QIcon>

void SetUpApplication(QApplication& app)
{
    // The program ends when the scene window closes, not when the last
    // window is hidden.
    app.setQuitOnLastWindowClosed(false);
    SetApplicationTitle(QStringLiteral("ポロネラ"));
    // Ties the windows to the installed desktop entry and its icon (the
    // task bar's name and icon, the application id under Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.poronera"));
    QGuiApplication::setWindowIcon(QIcon(PicturePath(StoredPicture::Icon)));
    MapFaceNames();
}
