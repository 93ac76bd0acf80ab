// One whole run of the program, scripted: the title screen and its story,
// "はじめる", drags and dives, the voice buttons, help and back, the finish
// of a long dive, and "帰る". Run in the sanitized build it also proves the
// run leaks nothing of ours.

#include "RunUntilQuit.h"
#include "TestEngine.h"
#include "TestGuards.h"
#include "app/Program.h"
#include "sound/SoundEngine.h"
#include "platform/HandlerGuard.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void Ticks(Timer& timer, int n)
{
    for (int i = 0; i < n; ++i)
        timer.Tick();
}

} // namespace

TEST(FullRun, aWholeRunFromTitleToGoingHome)
{
    const CollectErrorBoxes errors;
    int exitCode = -1;
    {
        Program program(TheEngine());
        program.scene.Timer1.SetEnabled(false);
        program.title.Timer1.SetEnabled(false);
        SceneState& scene = program.sceneState;
        program.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.title.isVisible(); }, 3000));

        Ticks(program.title.Timer1, 10);  // the whole story
        EXPECT_FALSE(program.title.l9->isHidden());
        program.title.Button1->click();
        ASSERT_TRUE(program.scene.isVisible());

        QWindow* window = program.scene.windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(300, 420));
        for (int i = 0; i < 20; ++i) {
            QTest::mouseMove(window, QPoint(300 - 8 * i, 420 + i));
            Ticks(program.scene.Timer1, 1);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(140, 440));
        QTest::mousePress(window, Qt::RightButton, {}, QPoint(140, 440));
        Ticks(program.scene.Timer1, 20);
        QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(140, 440));
        EXPECT_FALSE(scene.Finished);

        for (QPushButton* voice : {program.scene.Button1, program.scene.Button2, program.scene.Button3})
            voice->click();
        program.scene.Button4->click();
        EXPECT_TRUE(program.help.isVisible());
        Ticks(program.scene.Timer1, 5);
        program.help.Button5->click();
        EXPECT_TRUE(program.scene.isVisible());

        QTest::mousePress(window, Qt::RightButton, {}, QPoint(200, 430));
        Ticks(program.scene.Timer1, 51 + 28);
        QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(200, 430));
        EXPECT_TRUE(scene.Finished);
        EXPECT_EQ(scene.Actors[0].Row, 3);

        exitCode = RunUntilQuit([&] { program.scene.Button5->click(); });
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(errors.boxes.empty());
}
