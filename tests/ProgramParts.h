#pragma once
// The program as it runs, with its parts under the names the tests use, and
// its timers still: the tests tick them themselves.

#include "TestEngine.h"
#include "app/Program.h"
#include "sound/SoundEngine.h"

#include <QTest>
#include <gtest/gtest.h>

struct ProgramParts {
    ProgramParts()
    {
        scene.Timer1.SetEnabled(false);
        title.Timer1.SetEnabled(false);
    }

    // The program's start: the scene window is shown, and its first
    // activation brings up the title screen over it.
    void Start()
    {
        program.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return title.isVisible(); }, 20000));
    }

    Program program{TheEngine()};
    SceneState& sceneState = program.sceneState;
    StoryState& story = program.storyState;
    Tform1& scene = program.scene;
    TForm2& title = program.title;
    TForm3& help = program.help;
};
