// The three windows on a real desktop, where a window manager frames,
// places, minimises and closes them and real input arrives through the X
// server: openbox on Xvfb, a bare X server, a headless Weston. What the
// screen shows is read from the X server and the window manager, not from
// Qt, and input is driven through the X server.

#include "RunUntilQuit.h"
#include "DesktopTools.h"
#include "TestGuards.h"
#include "ProgramParts.h"
#include "platform/HandlerGuard.h"
#include "scene/SceneWindow.h"
#include "screens/HelpScreen.h"
#include "screens/TitleScreen.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class DesktopTest : public testing::Test, protected ProgramParts {
protected:
    DesktopTest()
    {
        SetErrorReporter([this](const QString&, const QString& text) { boxes.push_back(text.toStdString()); });
    }
    ~DesktopTest() override
    {
        QCoreApplication::processEvents();
    }

    // "はじめる", then "ぼく": the help screen is up.
    void ToHelp()
    {
        title.Button1->click();
        scene.Button4->click();
        ASSERT_TRUE(help.isVisible());
    }
    // Waits until a window is on screen where Qt has put it, framed by the
    // window manager where there is one.
    OnScreen Settled(const QWidget& window)
    {
        OnScreen shown;
        const bool settled = QTest::qWaitFor(
            [&] {
                shown = Inspect(window);
                return shown.viewable && shown.client == window.geometry()
                    && (TheDesktop() != Desktop::Openbox || !shown.frame.isNull());
            },
            3000);
        EXPECT_TRUE(settled) << "on screen at " << shown.client.x() << "," << shown.client.y() << " "
                             << shown.client.width() << "x" << shown.client.height() << ", where Qt has it at "
                             << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();
        return shown;
    }
    bool ActiveAndFocused(const QWidget& window)
    {
        return QApplication::activeWindow() == &window
            && Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() == Id(window);
    }
    // Minimises a screen through the window manager; it must come back on
    // screen by itself.
    void ExpectBackAtOnceAfterAMinimise(Form& screen)
    {
        Settled(screen);
        EventWatch minimised(screen, QEvent::WindowStateChange);
        Xdotool({QStringLiteral("windowminimize"), Id(screen)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return minimised.count > 0; }, 3000)) << "the window manager did nothing";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !(screen.windowState() & Qt::WindowMinimized) && screen.windowHandle()->isExposed(); },
            10000))
            << "not back";
        EXPECT_TRUE(Settled(screen).viewable);
    }

    std::vector<std::string> boxes;
    UseErrorReporter restoreReporter;
};


} // namespace

TEST_F(DesktopTest, theSceneHasAFullFrameAndTheScreensAFixedOneWithACaptionBar)
{
    if (TheDesktop() != Desktop::Openbox)
        GTEST_SKIP() << "frames need a window manager";
    Start();
    for (const QWidget* window : {static_cast<QWidget*>(&scene), static_cast<QWidget*>(&title)})
        EXPECT_GT(Settled(*window).frame.top(), 0);
    const QString sceneActions = AllowedActions(scene);
    for (const char* action : {"RESIZE", "MAXIMIZE_HORZ", "MINIMIZE", "CLOSE"})
        EXPECT_TRUE(sceneActions.contains(QString::fromLatin1(action))) << action;
    ToHelp();
    EXPECT_GT(Settled(help).frame.top(), 0);
    for (const QWidget* screen : {static_cast<QWidget*>(&title), static_cast<QWidget*>(&help)}) {
        const QString actions = AllowedActions(*screen);
        EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE"))) << actions.toStdString();
        EXPECT_FALSE(actions.contains(QStringLiteral("RESIZE"))) << actions.toStdString();
        EXPECT_FALSE(actions.contains(QStringLiteral("MAXIMIZE"))) << actions.toStdString();
    }
}

// The scene's outer width is 512 whatever the frame, its client is what is
// left; the title screen takes the scene's outer size; the help screen
// keeps its client size.
TEST_F(DesktopTest, eachWindowHasItsOuterSizeWhateverTheFrame)
{
    if (!OnX11())
        GTEST_SKIP() << "read from the X server";
    Start();
    const OnScreen sceneShown = Settled(scene);
    EXPECT_EQ(sceneShown.Outer().width(), 512);
    EXPECT_EQ(sceneShown.client.width(), 512 - sceneShown.frame.left() - sceneShown.frame.right());
    EXPECT_EQ(sceneShown.client.height(), 562);
    EXPECT_EQ(scene.Width(), 512);
    EXPECT_EQ(scene.Height(), sceneShown.Outer().height());
    const OnScreen titleShown = Settled(title);
    EXPECT_EQ(titleShown.Outer().size(), sceneShown.Outer().size());
    ToHelp();
    const OnScreen helpShown = Settled(help);
    EXPECT_EQ(helpShown.client.size(), QSize(504, 555));
    EXPECT_EQ(help.Width(), helpShown.Outer().width());
    EXPECT_EQ(help.Height(), helpShown.Outer().height());
}

TEST_F(DesktopTest, eachWindowIsCentredOnItsOuterSizeWhenFirstShownAndComesBackWhereItWasLeft)
{
    if (!OnX11())
        GTEST_SKIP() << "windows cannot place themselves under Wayland";
    Start();
    const QRect sceneFirst = Settled(scene).Outer();
    EXPECT_EQ(sceneFirst.topLeft(), Centred(sceneFirst.size()));
    const QRect titleFirst = Settled(title).Outer();
    EXPECT_EQ(titleFirst.topLeft(), Centred(titleFirst.size()));
    EXPECT_EQ(titleFirst, sceneFirst);

    title.Timer1.Tick();  // hides the scene behind the title screen
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Inspect(scene).viewable; }, 3000));
    title.Button1->click();
    EXPECT_EQ(Settled(scene).Outer(), sceneFirst);
    scene.Button4->click();
    const QRect helpFirst = Settled(help).Outer();
    EXPECT_EQ(helpFirst.topLeft(), Centred(helpFirst.size()));

    Xdotool({QStringLiteral("windowmove"), Id(help), QStringLiteral("100"), QStringLiteral("80")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Inspect(help).Outer().topLeft() != helpFirst.topLeft(); }, 3000));
    const QRect moved = Settled(help).Outer();
    help.Button5->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Inspect(help).viewable; }, 3000));
    scene.Button4->click();
    EXPECT_EQ(Settled(help).Outer(), moved);
}

TEST_F(DesktopTest, theTitleAndHelpScreensComeBackAtOnceAfterAMinimise)
{
    if (TheDesktop() != Desktop::Openbox)
        GTEST_SKIP() << "minimising needs a window manager";
    Start();
    ExpectBackAtOnceAfterAMinimise(title);
    ToHelp();
    ExpectBackAtOnceAfterAMinimise(help);
}

// Wayland tells a window neither its place nor that it was minimised: the
// screens are shown anew after a minimise, and the frame Qt draws there
// counts in the outer size.
TEST_F(DesktopTest, underWaylandTheOuterSizeHoldsAndAMinimisedScreenIsShownAnew)
{
    if (TheDesktop() != Desktop::Weston)
        GTEST_SKIP() << "Wayland only";
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.windowHandle()->isExposed() && title.windowHandle()->isExposed(); }, 3000));
    const QMargins frame = scene.windowHandle()->frameMargins();
    EXPECT_GT(frame.top(), 0);
    EXPECT_EQ(scene.frameGeometry().width(), 512);
    EXPECT_EQ(scene.width(), 512 - frame.left() - frame.right());
    EXPECT_EQ(title.frameGeometry().size(), scene.frameGeometry().size());

    // Where Qt hears of the minimise, the screen must be shown anew; where
    // it never hears of it (some compositors, Qt 6.8), the screen must
    // still be up as the program knows it.
    EventWatch shown(title, QEvent::Show);
    EventWatch minimised(title, QEvent::WindowStateChange);
    title.windowHandle()->showMinimized();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return (minimised.count == 0 || shown.count > 0) && title.isVisible()
                && title.windowHandle()->isExposed();
        },
        10000));
}

TEST_F(DesktopTest, afterTheErrorBoxTheWindowActiveBeforeIsActiveAgainAndTabReachesItsButtons)
{
    if (!OnX11())
        GTEST_SKIP() << "X input";
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveAndFocused(title); }, 3000));
    title.Button1->setFocus();

    const UseTheRealErrorBox realBox;
    Guard([] { throw std::runtime_error("MCI ﾃﾞﾊﾞｲｽがありません"); });
    // The box runs its own event loop: OK is clicked from inside it.
    bool clicked = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (clicked || !box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        clicked = true;
        const QPushButton* ok = static_cast<QPushButton*>(box->button(QMessageBox::Ok));
        Xdotool(At(ok->mapToGlobal(ok->rect().center())) << QStringLiteral("click") << QStringLiteral("1"));
    });
    clicker.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked && !QApplication::activeModalWidget(); }, 5000));

    EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveAndFocused(title); }, 2000));
    Xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == title.Button2; }, 2000));
}

// Qt keeps the pointer for the widget that took the first press; a left
// press over a control while the right button holds a dive on the scene
// must still reach the control, and a left press on the sea the scene.
TEST_F(DesktopTest, aLeftClickWhileTheRightButtonIsHeldReachesTheControlUnderThePointer)
{
    if (!OnX11())
        GTEST_SKIP() << "X input";
    Start();
    title.Button1->click();  // the scene, with its swim sound ready
    Settled(scene);
    const TActor& swimmer = sceneState.Actors[0];
    const QPoint sea(250, 300);
    const auto diveAndLeftClick = [&](QPoint where) {
        Xdotool(At(scene.mapToGlobal(sea)) << QStringLiteral("mousedown") << QStringLiteral("3"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sceneState.Diving; }, 2000));
        Xdotool(At(scene.mapToGlobal(where)) << QStringLiteral("click") << QStringLiteral("1"));
    };
    const auto surface = [&] {
        Xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
        // Input arrives in order: the left click was handled before this.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sceneState.Diving; }, 2000));
    };

    diveAndLeftClick({250, 509});  // the separator strip
    surface();
    EXPECT_FALSE(sceneState.Dragging);
    EXPECT_EQ(QPoint(swimmer.TargetX, swimmer.TargetY), QPoint(0, 0));

    diveAndLeftClick({180, 420});  // the sea
    surface();
    EXPECT_EQ(QPoint(swimmer.TargetX, swimmer.TargetY), QPoint(180, 420));

    diveAndLeftClick(scene.Button4->geometry().center());  // ぼく
    EXPECT_TRUE(QTest::qWaitFor([&] { return help.isVisible(); }, 2000));
    EXPECT_FALSE(scene.isVisible());
    EXPECT_EQ(QPoint(swimmer.TargetX, swimmer.TargetY), QPoint(180, 420));
    Xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DesktopTest, closeRequestsAndAltF4LeaveTheTitleAndHelpScreensUp)
{
    if (TheDesktop() != Desktop::Openbox)
        GTEST_SKIP() << "close requests come from a window manager";
    Start();
    const auto expectStaysUp = [&](Form& screen) {
        Settled(screen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveAndFocused(screen); }, 3000));
        EventWatch requests(screen, QEvent::Close);
        Xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count == 1; }, 3000)) << "no close request from Alt+F4";
        Tool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), Id(screen)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count == 2; }, 3000)) << "no close request from wmctrl";
        QCoreApplication::processEvents();
        EXPECT_TRUE(screen.isVisible());
        EXPECT_TRUE(Inspect(screen).viewable);
    };
    expectStaysUp(title);
    ToHelp();
    expectStaysUp(help);
}

TEST_F(DesktopTest, aCloseRequestOrAltF4OnTheSceneWindowEndsTheProgram)
{
    if (TheDesktop() != Desktop::Openbox)
        GTEST_SKIP() << "close requests come from a window manager";
    Start();
    title.Button1->click();
    Settled(scene);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveAndFocused(scene); }, 3000));
    EXPECT_EQ(RunUntilQuit([] { Xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")}); }), 0);
    EXPECT_EQ(RunUntilQuit([&] { Tool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), Id(scene)}); }), 0);
}
