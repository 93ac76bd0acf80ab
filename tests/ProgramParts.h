#pragma once
// The program as it runs, with its parts under the names the tests use.

#include "TestEngine.h"
#include "app/Program.h"
#include "sound/SoundEngine.h"

struct ProgramParts {
    Program program{TheEngine()};
    SceneState& sceneState = program.sceneState;
    StoryState& story = program.storyState;
    Tform1& scene = program.scene;
    TForm2& title = program.title;
    TForm3& help = program.help;
};
