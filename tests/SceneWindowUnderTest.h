#pragma once
// A scene window on its own, shown and active, its timer stopped (the
// tests tick it themselves) and its swim sound ready, as after the title
// screen.

#include "TestEngine.h"
#include "scene/SceneWindow.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"

#include <QTest>
#include <gtest/gtest.h>

class SceneWindowUnderTest : public testing::Test {
protected:
    SceneWindowUnderTest()
    {
        window.Timer1.SetEnabled(false);
        window.wav1.FileName = SoundFilePath("oyogu.wav");
        window.wav1.Open();
        window.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    const TActor& Swimmer() const { return state.Actors[0]; }
    QPoint Target() const { return {Swimmer().TargetX, Swimmer().TargetY}; }
    QPoint Position() const { return {Swimmer().X, Swimmer().Y}; }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            window.Timer1.Tick();
    }

    SceneState state;
    Sounds sounds{TheEngine()};
    Tform1 window{state, sounds};
};
