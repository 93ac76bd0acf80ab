#pragma once
// The program's set-up and its three windows, created in order: the scene
// window first, which makes it the main window, then the title screen and
// the help screen, both hidden. Destroying it stops the timers and closes
// the sound players.

#include "scene/SceneWindow.h"
#include "screens/HelpScreen.h"
#include "screens/TitleScreen.h"

class QApplication;

// The application's title, and the face names mapped to installed faces.
void SetUpApplication(QApplication& app);

struct Program {
    Tform1 scene;
    TForm2 title;
    TForm3 help;

    // Shows the scene window; its first activation brings up the title.
    void Start() { scene.Show(); }
};
