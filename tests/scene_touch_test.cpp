// Play by touch through the real window: one finger on the sea is the left
// button, a second finger the right one; a tap on a button clicks it and
// never reaches the scene.

#include "SceneWindowUnderTest.h"

#include <QFrame>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>

namespace {

QPointingDevice* TouchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

class SceneTouchTest : public SceneWindowUnderTest {
protected:
    QTest::QTouchEventWidgetSequence Touch() { return QTest::touchEvent(&window, TouchScreen()); }
    bool Splashing() const { return window.wav1.GetMode() == SoundPlayer::Mode::Playing; }
};

} // namespace

TEST_F(SceneTouchTest, oneFingerOnTheSeaLeadsTheSwimmerWithTheSplashWhereverItGoes)
{
    Touch().press(0, {300, 423});
    EXPECT_TRUE(state.Dragging);
    EXPECT_EQ(Target(), QPoint(300, 423));
    EXPECT_TRUE(Splashing());
    Ticks(60);
    EXPECT_EQ(Position(), QPoint(300, 423));

    // Every move makes its own swim-sound request, as a drag does.
    const struct {
        QPoint to;
        QPoint rests;
    } moves[] = {
        {{150, 398}, {150, 398}},
        {{-40, 700}, {0, 448}},  // beyond the window's edges the finger still leads
        {{420, 383}, {420, 383}},
    };
    for (const auto& move : moves) {
        window.wav1.Stop();
        Touch().move(0, move.to);
        EXPECT_EQ(Target(), move.to);
        EXPECT_TRUE(Splashing()) << move.to.x() << "," << move.to.y();
        Ticks(100);
        EXPECT_EQ(Position(), move.rests) << move.to.x() << "," << move.to.y();
    }
    Touch().release(0, {420, 383});
    EXPECT_FALSE(state.Dragging);
    EXPECT_FALSE(state.Diving);
}

TEST_F(SceneTouchTest, aSecondFingerDivesUntilItLiftsWhileTheFirstStillLeads)
{
    Touch().press(0, {300, 423});
    Touch().stationary(0).press(1, {100, 400});
    EXPECT_TRUE(state.Diving);
    EXPECT_EQ(Swimmer().Row, 1);
    EXPECT_EQ(Target(), QPoint(300, 423));  // the diving finger leads nothing

    Touch().stationary(0).move(1, {200, 450});
    EXPECT_EQ(Target(), QPoint(300, 423));
    Touch().move(0, {250, 400}).stationary(1);
    EXPECT_EQ(Target(), QPoint(250, 400));
    Ticks(10);
    EXPECT_EQ(state.DiveTicks, 10);

    Touch().stationary(0).release(1, {200, 450});
    EXPECT_FALSE(state.Diving);
    EXPECT_EQ(Swimmer().Row, 0);
    EXPECT_EQ(state.DiveTicks, 0);
    EXPECT_TRUE(state.Dragging);
    Touch().release(0, {250, 400});
    EXPECT_FALSE(state.Dragging);
}

TEST_F(SceneTouchTest, aDiveHeldTooLongEndsThePlayAndThenFingersDoNothing)
{
    Touch().press(0, {300, 423});
    Touch().stationary(0).press(1, {100, 400});
    Ticks(51);
    EXPECT_TRUE(state.Finished);
    Touch().release(0, {300, 423}).release(1, {100, 400});
    const SceneState finished = state;
    Touch().press(0, {200, 400});
    Touch().stationary(0).press(1, {100, 400});
    Touch().release(0, {200, 400}).release(1, {100, 400});
    EXPECT_TRUE(state == finished);
}

TEST_F(SceneTouchTest, aTapOnAButtonClicksItAndATouchOnTheStripDoesNothingAndNeitherReachesTheScene)
{
    const struct {
        QWidget* control;
        QPushButton* button;  // the one the tap clicks, if any
    } rows[] = {
        {window.Button1, window.Button1},
        {window.Button3, window.Button3},
        {window.Button4, window.Button4},
        {window.Panel1, nullptr},
    };
    for (const auto& row : rows) {
        QSignalSpy thisClick(row.button ? row.button : window.Button2, &QPushButton::clicked);
        const QPoint at = row.control->geometry().center();
        Touch().press(0, at);
        Touch().release(0, at);
        EXPECT_EQ(thisClick.count(), row.button ? 1 : 0) << at.x() << "," << at.y();
        EXPECT_FALSE(state.Dragging) << at.x() << "," << at.y();
        EXPECT_FALSE(state.Diving) << at.x() << "," << at.y();
        EXPECT_EQ(Target(), QPoint(0, 0)) << at.x() << "," << at.y();
    }
}

// A second finger on a button while the first holds the sea belongs to the
// sea as Qt gathers it, as a right press there would while the left holds.
TEST_F(SceneTouchTest, aSecondFingerOverAButtonStillDives)
{
    QSignalSpy clicks(window.Button3, &QPushButton::clicked);
    Touch().press(0, {300, 423});
    Touch().stationary(0).press(1, window.Button3->geometry().center());
    EXPECT_TRUE(state.Diving);
    Touch().release(0, {300, 423}).release(1, window.Button3->geometry().center());
    EXPECT_FALSE(state.Diving);
    EXPECT_FALSE(state.Dragging);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(SceneTouchTest, aCancelledTouchLiftsBothButtons)
{
    Touch().press(0, {300, 423});
    Touch().stationary(0).press(1, {100, 400});
    ASSERT_TRUE(state.Dragging && state.Diving);
    QTouchEvent cancel(QEvent::TouchCancel, TouchScreen());
    QCoreApplication::sendEvent(&window, &cancel);
    EXPECT_FALSE(state.Dragging);
    EXPECT_FALSE(state.Diving);
    EXPECT_EQ(Swimmer().Row, 0);
}

// With the leading finger lifted and the diving one still down, the next
// finger leads; a third finger plays nothing.
TEST_F(SceneTouchTest, theNextFingerTakesWhicheverButtonIsFree)
{
    Touch().press(0, {300, 423});
    Touch().stationary(0).press(1, {100, 400});
    Touch().release(0, {300, 423}).stationary(1);
    EXPECT_FALSE(state.Dragging);
    EXPECT_TRUE(state.Diving);
    Touch().stationary(1).press(2, {200, 410});
    EXPECT_TRUE(state.Dragging);
    EXPECT_EQ(Target(), QPoint(200, 410));
    Touch().stationary(1).stationary(2).press(3, {400, 400});
    EXPECT_EQ(Target(), QPoint(200, 410));
    Touch().stationary(1).stationary(2).release(3, {400, 400});
    EXPECT_TRUE(state.Diving);
    EXPECT_TRUE(state.Dragging);
    Touch().release(1, {100, 400}).release(2, {200, 410});
    EXPECT_FALSE(state.Diving);
    EXPECT_FALSE(state.Dragging);
}

// A touchpad's fingers lie on the pad: they move the pointer, which the
// pad's own mouse events report.
TEST_F(SceneTouchTest, aTouchpadsFingersAreNotTouchesOfTheScene)
{
    static QPointingDevice* touchpad = QTest::createTouchDevice(
        QInputDevice::DeviceType::TouchPad, QInputDevice::Capability::Position | QInputDevice::Capability::MouseEmulation);
    QTest::touchEvent(&window, touchpad).press(0, {300, 423});
    QTest::touchEvent(&window, touchpad).stationary(0).press(1, {100, 400});
    EXPECT_FALSE(state.Dragging);
    EXPECT_FALSE(state.Diving);
    QTest::touchEvent(&window, touchpad).release(0, {300, 423}).release(1, {100, 400});
}
