#pragma once
// The program: its set-up, its state, its sound players and its three
// windows, created in order: the scene window first, which makes it the
// main window, then the title screen and the help screen, both hidden. The
// program hands each window what it uses and wires what one window brings
// up in another.

#include "scene/Scene.h"
#include "scene/SceneWindow.h"
#include "screens/HelpScreen.h"
#include "screens/StoryStep.h"
#include "screens/TitleScreen.h"
#include "sound/Sounds.h"

class QApplication;
class SoundEngine;

// The application's title, its end with the main window, the face names
// mapped to installed faces, the desktop entry and the icon.
void SetUpApplication(QApplication& app);

struct Program {
    explicit Program(SoundEngine& engine);

    SceneState sceneState;
    StoryState storyState;
    Sounds sounds;
    Tform1 scene;
    TForm2 title;
    TForm3 help;

    // Shows the scene window; its first activation brings up the title.
    void Start() { scene.Show(); }
};
