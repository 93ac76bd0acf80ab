// A whole run by keyboard alone, as someone who cannot use a mouse plays:
// Enter on the title screen's focused button, the arrows and Space in the
// scene, Alt+B to the help screen and Alt+M back, Alt+K to end.

#include "RunUntilQuit.h"
#include "ProgramParts.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class KeyboardFlowTest : public testing::Test, protected ProgramParts {
protected:
    ~KeyboardFlowTest() override { QCoreApplication::processEvents(); }

    // Keys go to the window that is active, as the window system sends them.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QGuiApplication::focusWindow(), key, modifiers);
    }
    static bool Comes(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 3000); }
};

} // namespace

TEST_F(KeyboardFlowTest, aWholeRunByKeyboardAlone)
{
    scene.Show();
    ASSERT_TRUE(Comes([&] { return title.isActiveWindow(); }));
    title.Timer1.Tick();  // the title screen's first tick hides the scene
    ASSERT_EQ(QApplication::focusWidget(), title.Button1);

    Press(Qt::Key_Return);  // はじめる
    ASSERT_TRUE(Comes([&] { return scene.isActiveWindow(); }));
    EXPECT_FALSE(title.isVisible());

    for (int i = 0; i < 25; ++i)
        scene.Timer1.Tick();
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    for (int i = 0; i < 20; ++i)
        scene.Timer1.Tick();
    EXPECT_EQ(sceneState.Actors[0].X, 60);
    EXPECT_EQ(sceneState.Actors[0].Y, 430);
    QTest::keyPress(QGuiApplication::focusWindow(), Qt::Key_Space);
    EXPECT_TRUE(sceneState.Diving);
    QTest::keyRelease(QGuiApplication::focusWindow(), Qt::Key_Space);
    EXPECT_FALSE(sceneState.Diving);

    Press(Qt::Key_B, Qt::AltModifier);  // ぼく
    ASSERT_TRUE(Comes([&] { return help.isActiveWindow(); }));
    EXPECT_FALSE(scene.isVisible());
    Press(Qt::Key_M, Qt::AltModifier);  // もどる
    ASSERT_TRUE(Comes([&] { return scene.isActiveWindow(); }));
    EXPECT_FALSE(help.isVisible());

    EXPECT_EQ(RunUntilQuit([] { Press(Qt::Key_K, Qt::AltModifier); }), 0);  // 帰る
}
