// Windows that draw their own title bars (Wayland, where the compositor
// draws none): the client area lies below the bar, and everything the
// windows place, draw and take from the pointer is the client area's as it
// would be under a window manager's frame.

#include "ProgramParts.h"
#include "RunUntilQuit.h"
#include "SceneWindowUnderTest.h"
#include "platform/TitleBar.h"
#include "platform/WaylandTitleBars.h"

#include <QFrame>
#include <QPointingDevice>
#include <QPushButton>
#include <QToolButton>

namespace {

struct OwnTitleBarsChosen {
    OwnTitleBarsChosen() { ChooseOwnTitleBars(true); }
    ~OwnTitleBarsChosen() { ChooseOwnTitleBars(false); }
};

// Made before the window, so that the window draws its own.
class OwnTitleBarTest : private OwnTitleBarsChosen, public SceneWindowUnderTest {
protected:
    static constexpr int Bar = TitleBar::Height;

    QImage Grab(const QRect& area) { return window.grab(area).toImage().convertToFormat(QImage::Format_RGB32); }
};

class OwnTitleBarProgramTest : private OwnTitleBarsChosen, public testing::Test, protected ProgramParts {};

class PlainForm : public Form {
public:
    explicit PlainForm(Frame frame) : Form(frame) { Create(); }
};

QPointingDevice* TouchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

} // namespace

TEST_F(OwnTitleBarTest, theClientAreaKeepsItsSizeAndItsControlsBelowTheBar)
{
    ASSERT_NE(window.OwnTitleBar(), nullptr);
    EXPECT_EQ(window.ClientOrigin(), QPoint(0, Bar));
    // The client area is as tall as without the bar, and the window as wide
    // as its outer width leaves it.
    EXPECT_EQ(window.Width(), 512);
    EXPECT_EQ(window.ClientSize(), QSize(window.width(), 562));
    EXPECT_EQ(window.height(), 562 + Bar);
    EXPECT_EQ(window.OwnTitleBar()->geometry(), QRect(0, 0, window.width(), Bar));
    EXPECT_EQ(window.Button1->geometry(), QRect(0, 512 + Bar, 98, 49));
    EXPECT_EQ(window.Button5->geometry(), QRect(406, 512 + Bar, 98, 49));
    EXPECT_EQ(window.Panel1->geometry(), QRect(0, 508 + Bar, 513, 4));

    window.SetClientSize(600, 700);
    EXPECT_EQ(window.OwnTitleBar()->width(), 600);
    EXPECT_EQ(window.ClientSize(), QSize(600, 700));
}

TEST_F(OwnTitleBarTest, thePointerAndFingersReachTheSceneAtClientCoordinatesAndNeverFromTheBar)
{
    QWindow* handle = window.windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(250, 10));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(250, 10));
    QTest::mousePress(handle, Qt::RightButton, {}, QPoint(120, 20));
    QTest::mouseRelease(handle, Qt::RightButton, {}, QPoint(120, 20));
    QTest::touchEvent(&window, TouchScreen()).press(0, {200, 12});
    QTest::touchEvent(&window, TouchScreen()).release(0, {200, 12});
    EXPECT_FALSE(state.Dragging);
    EXPECT_FALSE(state.Diving);
    EXPECT_EQ(Target(), QPoint(0, 0));

    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(300, 423 + Bar));
    EXPECT_EQ(Target(), QPoint(300, 423));
    QTest::mouseMove(handle, QPoint(150, 398 + Bar));
    EXPECT_EQ(Target(), QPoint(150, 398));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(150, 398 + Bar));

    QTest::touchEvent(&window, TouchScreen()).press(0, {180, 420 + Bar});
    EXPECT_EQ(Target(), QPoint(180, 420));
    QTest::touchEvent(&window, TouchScreen()).release(0, {180, 420 + Bar});

    // The buttons under the scene are where they look to be.
    QTest::mouseClick(handle, Qt::LeftButton, {}, window.Button4->geometry().center());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(RunUntilQuit([&] { QTest::mouseClick(handle, Qt::LeftButton, {}, window.Button5->geometry().center()); }),
              0);
}

TEST_F(OwnTitleBarTest, theSceneIsDrawnBelowTheBarAndTheBarShowsTheTitle)
{
    Ticks(3);
    const QImage scene = Grab(QRect(0, Bar, 504, 508));
    EXPECT_EQ(scene, window.Surface().GetPicture().Pixels().copy(0, 0, 504, 508));

    const QImage titled = Grab(QRect(0, 0, 504, Bar));
    window.setWindowTitle(QStringLiteral(" "));
    const QImage untitled = Grab(QRect(0, 0, 504, Bar));
    EXPECT_NE(titled, untitled);
    // Nothing of the scene shows through the bar.
    EXPECT_EQ(untitled.pixel(250, 5), untitled.pixel(100, 20));
    EXPECT_NE(untitled.pixel(250, 5), scene.pixel(250, 5));
}

TEST_F(OwnTitleBarTest, aFixedWindowsBarHasNoButtonsAndANormalOnesCloseFollowsTheWindowsRules)
{
    PlainForm fixed(Form::Frame::Fixed);
    ASSERT_NE(fixed.OwnTitleBar(), nullptr);
    EXPECT_EQ(fixed.OwnTitleBar()->CloseButton(), nullptr);
    EXPECT_EQ(fixed.OwnTitleBar()->MinimiseButton(), nullptr);

    // Not the main window: as from a window manager's frame, a close from
    // its bar is refused (such windows are left through their own buttons).
    PlainForm other(Form::Frame::Sizeable);
    other.Show();
    ASSERT_NE(other.OwnTitleBar()->CloseButton(), nullptr);
    other.OwnTitleBar()->CloseButton()->click();
    EXPECT_TRUE(other.isVisible());

    // The main window's close button ends the program.
    ASSERT_TRUE(window.IsMainWindow());
    EXPECT_EQ(RunUntilQuit([&] { window.OwnTitleBar()->CloseButton()->click(); }), 0);
}

// The windows are laid out for their client areas: below the bar they
// keep the sizes they have under a window manager's frame, and every
// control lies between the bar and the window's bottom edge.
TEST_F(OwnTitleBarProgramTest, everyWindowKeepsItsClientAreaAndItsControlsBelowTheBar)
{
    Start();
    help.Show();
    EXPECT_EQ(scene.ClientSize().height(), 562);
    EXPECT_EQ(title.ClientSize().height(), 562);
    EXPECT_EQ(help.ClientSize(), QSize(504, 555));
    for (Form* window : std::initializer_list<Form*>{&scene, &title, &help}) {
        ASSERT_NE(window->OwnTitleBar(), nullptr);
        for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control == window->OwnTitleBar() || !control->isVisible())
                continue;
            // (Across, the scene's strip runs past the window's edge as laid out.)
            const QRect at = control->geometry();
            EXPECT_GE(at.top(), TitleBar::Height) << control->metaObject()->className() << " at " << at.y();
            EXPECT_LE(at.bottom(), window->rect().bottom()) << control->metaObject()->className() << " at " << at.y();
        }
    }
}
