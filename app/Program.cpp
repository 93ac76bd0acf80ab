#include "app/Program.h"

#include "platform/Application.h"
#include "platform/Fonts.h"

#include <QApplication>

void SetUpApplication(QApplication& app)
{
    // The program ends when the scene window closes, not when the last
    // window is hidden.
    app.setQuitOnLastWindowClosed(false);
    SetApplicationTitle(QStringLiteral("ポロネラ"));
    MapFaceNames();
}
