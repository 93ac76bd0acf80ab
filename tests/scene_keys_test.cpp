// Play by keyboard through the real window: the arrow keys step the
// swimmer's target as a tap or a drag would, Space held dives, and Alt with
// a letter clicks each button, which stays out of the Tab order.

#include "RunUntilQuit.h"
#include "SceneWindowUnderTest.h"
#include "app/CommandLine.h"

#include <QKeySequence>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

class SceneKeysTest : public SceneWindowUnderTest {
protected:
    SceneKeysTest()
    {
        Ticks(25);  // at rest in the top-left corner of the sea
        EXPECT_EQ(Position(), QPoint(0, 370));
    }

    void Key(Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }
    void HoldSpace() { QTest::keyPress(window.windowHandle(), Qt::Key_Space); }
    void LetGoOfSpace() { QTest::keyRelease(window.windowHandle(), Qt::Key_Space); }
    // What a key held down sends again and again.
    void Repeat(QEvent::Type type, Qt::Key key)
    {
        QKeyEvent repeated(type, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&window, &repeated);
    }
    bool Splashing() const { return window.wav1.GetMode() == SoundPlayer::Mode::Playing; }
};

} // namespace

TEST_F(SceneKeysTest, eachArrowSendsTheSwimmerAStepThatWayWithTheSplash)
{
    const struct {
        Qt::Key key;
        QPoint rests;
        int loop;  // the first column of his loop at rest
    } rows[] = {
        {Qt::Key_Right, {60, 370}, 2},
        {Qt::Key_Down, {60, 430}, 2},
        {Qt::Key_Right, {120, 430}, 2},
        {Qt::Key_Left, {60, 430}, 0},
        {Qt::Key_Up, {60, 370}, 0},
        {Qt::Key_Up, {60, 370}, 0},    // the sea's top: no further
        {Qt::Key_Left, {0, 370}, 0},
        {Qt::Key_Left, {0, 370}, 0},   // the left edge
    };
    for (const auto& row : rows) {
        window.wav1.Stop();
        Key(row.key);
        EXPECT_TRUE(Splashing()) << row.rests.x() << "," << row.rests.y();
        EXPECT_FALSE(state.Dragging);  // a tap: pressed and released
        Ticks(20);
        EXPECT_EQ(Position(), row.rests);
        EXPECT_EQ(Swimmer().FirstFrame, row.loop) << row.rests.x() << "," << row.rests.y();
    }
}

TEST_F(SceneKeysTest, anArrowPressedTwiceGoesTwoSteps)
{
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Ticks(30);
    EXPECT_EQ(Position(), QPoint(120, 370));
}

// Held down, an arrow keeps the target ahead of him: he swims on while it
// is held and stops within two steps once it is let go.
TEST_F(SceneKeysTest, anArrowHeldDownKeepsHimSwimmingAndHeStopsSoonAfterItsRelease)
{
    QTest::keyPress(window.windowHandle(), Qt::Key_Right);
    for (int i = 0; i < 30; ++i) {
        Ticks(1);
        Repeat(QEvent::KeyRelease, Qt::Key_Right);
        Repeat(QEvent::KeyPress, Qt::Key_Right);
        EXPECT_LE(Swimmer().TargetX - Swimmer().X, 120);
    }
    QTest::keyRelease(window.windowHandle(), Qt::Key_Right);
    EXPECT_EQ(Swimmer().X, 150);
    Ticks(40);
    EXPECT_EQ(Position(), QPoint(270, 370));
    EXPECT_EQ(Swimmer().FirstFrame, 2);
}

TEST_F(SceneKeysTest, spaceHeldDivesAndItsReleaseEndsTheDive)
{
    HoldSpace();
    EXPECT_TRUE(state.Diving);
    EXPECT_EQ(Swimmer().Row, 1);
    for (int i = 0; i < 30; ++i) {
        Ticks(1);
        Repeat(QEvent::KeyRelease, Qt::Key_Space);
        Repeat(QEvent::KeyPress, Qt::Key_Space);
    }
    EXPECT_TRUE(state.Diving);
    EXPECT_EQ(state.DiveTicks, 30);
    LetGoOfSpace();
    EXPECT_FALSE(state.Diving);
    EXPECT_EQ(Swimmer().Row, 0);
    EXPECT_EQ(state.DiveTicks, 0);
}

TEST_F(SceneKeysTest, spaceHeldTooLongEndsThePlayAndThenTheKeysDoNothing)
{
    HoldSpace();
    Ticks(51);
    EXPECT_TRUE(state.Finished);
    EXPECT_EQ(Swimmer().Row, 2);
    LetGoOfSpace();
    const SceneState finished = state;
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Space})
        Key(key);
    EXPECT_TRUE(state == finished);
}

TEST_F(SceneKeysTest, anArrowCarriesADragInProgressAndTheDragGoesOn)
{
    QWindow* handle = window.windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(300, 420));
    Ticks(80);
    ASSERT_EQ(Position(), QPoint(300, 420));
    Key(Qt::Key_Left);
    EXPECT_TRUE(state.Dragging);
    EXPECT_EQ(Target(), QPoint(240, 420));
    QTest::mouseMove(handle, QPoint(150, 398));
    EXPECT_EQ(Target(), QPoint(150, 398));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(150, 398));
    EXPECT_FALSE(state.Dragging);
}

// Its release then goes to another window.
TEST_F(SceneKeysTest, aDiveOnSpaceEndsWhenTheWindowLosesTheKeyboard)
{
    HoldSpace();
    ASSERT_TRUE(state.Diving);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(state.Diving);
    EXPECT_EQ(Swimmer().Row, 0);
}

TEST_F(SceneKeysTest, altWithALetterClicksEachButtonAndItsToolTipSaysWhich)
{
    const struct {
        QPushButton* button;
        Qt::Key letter;
    } rows[] = {
        {window.Button1, Qt::Key_W},
        {window.Button2, Qt::Key_U},
        {window.Button3, Qt::Key_C},
        {window.Button4, Qt::Key_B},
    };
    for (const auto& row : rows) {
        const std::string caption = row.button->text().toStdString();
        QSignalSpy clicks(row.button, &QPushButton::clicked);
        QTest::keyClick(window.windowHandle(), row.letter, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicks.count() == 1; }, 2000)) << caption;
        const QString key = QKeySequence(Qt::ALT | row.letter).toString(QKeySequence::NativeText);
        EXPECT_TRUE(row.button->toolTip().endsWith(QStringLiteral("（%1）").arg(key))) << caption;
        EXPECT_EQ(row.button->focusPolicy(), Qt::NoFocus) << caption;
    }
    EXPECT_EQ(window.wav2.GetMode(), SoundPlayer::Mode::Playing);  // the clips play
    // The scene is left alone.
    EXPECT_EQ(Target(), QPoint(0, 0));
    EXPECT_FALSE(state.Dragging);
    EXPECT_FALSE(state.Diving);
}

TEST_F(SceneKeysTest, altKGoesHomeAndEndsTheProgram)
{
    EXPECT_EQ(RunUntilQuit([this] { QTest::keyClick(window.windowHandle(), Qt::Key_K, Qt::AltModifier); }), 0);
}

// The keys --help lists are the buttons' own.
TEST_F(SceneKeysTest, theHelpOnTheCommandLineNamesEachButtonsKey)
{
    const QString help = AnswerArguments({QStringLiteral("poronera"), QStringLiteral("--help")}).Out;
    for (QPushButton* button : {window.Button1, window.Button2, window.Button3, window.Button4, window.Button5}) {
        const QString entry = button->shortcut().toString(QKeySequence::NativeText) + u' ' + button->text();
        EXPECT_TRUE(help.contains(entry)) << entry.toStdString();
    }
}
