// The swimmer's record: start values, the motion step with its clamps,
// and the frame rule around each draw.

#include "scene/Actor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TActor Swimmer()
{
    TActor a;
    GiveSwimmerStartValues(a);
    return a;
}

TActor At(int32_t x, int32_t y, int32_t targetX, int32_t targetY)
{
    TActor a = Swimmer();
    a.X = x;
    a.Y = y;
    a.TargetX = targetX;
    a.TargetY = targetY;
    return a;
}

void Move(TActor& a, int times = 1)
{
    for (int i = 0; i < times; ++i)
        StepTowardTarget(a, 512, 512);
}

// What a draw shows: clamp, note the column, step.
int32_t Draw(TActor& a)
{
    ClampFrame(a);
    const int32_t shown = a.Frame;
    StepFrame(a);
    return shown;
}

} // namespace

TEST(Actor, startValuesPutTheSwimmerBelowTheSeaFacingLeft)
{
    const TActor a = Swimmer();
    EXPECT_TRUE(a.Active);
    EXPECT_EQ(a.X, 100);
    EXPECT_EQ(a.Y, 500);
    EXPECT_EQ(a.Row, 0);
    EXPECT_EQ(a.FirstFrame, 0);
    EXPECT_EQ(a.LastFrame, 1);
    EXPECT_EQ(a.Frame, 0);
    EXPECT_EQ(a.Speed, 5);
    EXPECT_EQ(a.TargetX, 0);
    EXPECT_EQ(a.TargetY, 0);
    EXPECT_EQ(a.FrameTicks, 0);
    EXPECT_FALSE(a.FacingLatched);
}

// One call per row of the gap table, on the x axis (speed 5, from x 200,
// with the loop and frame set to something no row produces).
struct GapCase {
    int32_t gap;
    int32_t netChange;
    int32_t firstFrame, lastFrame;  // the loop after the call
};

class HorizontalGap : public testing::TestWithParam<GapCase> {};

TEST_P(HorizontalGap, netChangeAndLoopFollowTheGap)
{
    const GapCase c = GetParam();
    TActor a = At(200, 400, 200 + c.gap, 400);
    a.FirstFrame = 1;  // a marker: "unchanged" must keep it
    a.LastFrame = 2;
    Move(a);
    EXPECT_EQ(a.X, 200 + c.netChange);
    EXPECT_EQ(a.FirstFrame, c.firstFrame);
    EXPECT_EQ(a.LastFrame, c.lastFrame);
}

INSTANTIATE_TEST_SUITE_P(Actor, HorizontalGap, testing::Values(
    GapCase{5, 5, 2, 3},     // d = s
    GapCase{40, 5, 2, 3},    // d > s
    GapCase{1, 0, 0, 1},     // 0 < d < s: forward and straight back, facing left
    GapCase{4, 0, 0, 1},
    GapCase{0, 0, 1, 2},     // no gap: loop untouched
    GapCase{-1, -5, 0, 1},   // any negative gap steps a whole Speed
    GapCase{-40, -5, 0, 1}));

TEST(Actor, verticalGapsMoveLikeHorizontalOnesButTouchNoFrameField)
{
    struct { int32_t gap, netChange; } rows[] = {{5, 5}, {40, 5}, {3, 0}, {0, 0}, {-2, -5}};
    for (auto row : rows) {
        TActor a = At(200, 400, 200, 400 + row.gap);
        a.Frame = 3;
        a.FirstFrame = 2;
        a.LastFrame = 3;
        Move(a);
        EXPECT_EQ(a.Y, 400 + row.netChange) << "gap " << row.gap;
        EXPECT_EQ(a.Frame, 3);
        EXPECT_EQ(a.FirstFrame, 2);
        EXPECT_FALSE(a.FacingLatched);
    }
}

TEST(Actor, firstMoveFromStartGoesUpIntoTheSeaFacingLeft)
{
    TActor a = Swimmer();
    Move(a);
    EXPECT_EQ(a.X, 95);
    EXPECT_EQ(a.Y, 448);  // 495, clamped to the sea's bottom
    EXPECT_EQ(a.FirstFrame, 0);
    EXPECT_EQ(a.LastFrame, 1);
    EXPECT_EQ(a.Frame, 0);
    EXPECT_TRUE(a.FacingLatched);
}

TEST(Actor, aSmallGapLatchesTheRightFacingFrameWithinTheLeftLoop)
{
    TActor a = At(100, 400, 103, 400);
    Move(a);
    EXPECT_EQ(a.X, 100);
    EXPECT_EQ(a.FirstFrame, 0);
    EXPECT_EQ(a.LastFrame, 1);
    EXPECT_EQ(a.Frame, 2);  // chosen by the forward half, kept by the latch
    EXPECT_TRUE(a.FacingLatched);

    EXPECT_EQ(Draw(a), 2);  // shown once, above the loop
    EXPECT_EQ(a.Frame, 0);
}

TEST(Actor, restsShortOfATargetOnTheLowSideForEver)
{
    TActor a = At(103, 400, 100, 400);
    Move(a);
    EXPECT_EQ(a.X, 98);
    for (int i = 0; i < 10; ++i) {
        Move(a);
        EXPECT_EQ(a.X, 98);
        EXPECT_EQ(a.FirstFrame, 0);  // resting short always shows the left loop
    }
}

TEST(Actor, reachesATargetAMultipleOfSpeedAwayExactly)
{
    TActor a = At(100, 400, 110, 400);
    Move(a, 2);
    EXPECT_EQ(a.X, 110);
    Move(a, 5);
    EXPECT_EQ(a.X, 110);
    EXPECT_EQ(a.FirstFrame, 2);
    EXPECT_EQ(a.LastFrame, 3);
}

TEST(Actor, diagonalStepsMoveSpeedOnBothAxes)
{
    TActor a = At(100, 400, 200, 500);
    Move(a);
    EXPECT_EQ(a.X, 105);
    EXPECT_EQ(a.Y, 405);
}

// Where the swimmer ends up for targets outside the sea.
TEST(Actor, clampsKeepTheCellInTheSea)
{
    struct {
        int32_t targetX, targetY;
        int32_t restX, restY;
        int32_t firstFrame;
    } rows[] = {
        {600, 400, 448, 400, 2},    // beyond the right edge
        {450, 400, 448, 400, 0},    // 453 passes the target, each call steps back
        {-50, 400, 0, 400, 0},      // left of the scene
        {200, 100, 200, 370, 0},    // above the sea: steps to 365, put back
        {200, 530, 200, 448, 0},    // below the bottom
        {-9999, -9999, 0, 370, 0},
        {INT32_MAX, INT32_MAX, 448, 448, 2},
        {INT32_MIN, INT32_MIN, 0, 370, 0},
    };
    for (auto row : rows) {
        TActor a = At(200, 400, row.targetX, row.targetY);
        Move(a, 200);
        EXPECT_EQ(a.X, row.restX) << row.targetX << "," << row.targetY;
        EXPECT_EQ(a.Y, row.restY) << row.targetX << "," << row.targetY;
        EXPECT_EQ(a.FirstFrame, row.firstFrame) << row.targetX << "," << row.targetY;
        EXPECT_EQ(a.LastFrame, row.firstFrame + 1);
    }
}

TEST(Actor, clampsReadTheBackgroundSizeGivenAtEachCall)
{
    TActor a = At(200, 400, 1000, 1000);
    StepTowardTarget(a, 300, 450);
    EXPECT_EQ(a.X, 205);
    EXPECT_EQ(a.Y, 386);  // 405, clamped to 450 - 64
    StepTowardTarget(a, 260, 450);
    EXPECT_EQ(a.X, 196);
}

TEST(Actor, anInactiveSlotIsNeverMovedNorStepped)
{
    TActor a;
    a.TargetX = 300;
    a.TargetY = 300;
    a.Frame = 1;
    const TActor before = a;
    StepTowardTarget(a, 512, 512);
    EXPECT_EQ(a, before);
}

// The frame rule: (loop, frame, ticks before) -> (column shown, frame and ticks after).
TEST(Actor, frameRuleClampsBeforeAndStepsAfterEachDraw)
{
    struct {
        int32_t first, last, frame, ticks;
        int32_t shown, frameAfter, ticksAfter;
    } rows[] = {
        {2, 3, 0, 0, 2, 2, 1},  // a turn to the right shows at once
        {0, 1, 3, 0, 3, 0, 1},  // a frame above the loop is shown once, then wraps
        {0, 1, 1, 3, 1, 0, 0},  // the fourth draw advances and wraps
        {0, 1, 0, 3, 0, 1, 0},
        {2, 3, 3, 3, 3, 2, 0},
        {0, 1, 0, 0, 0, 0, 1},
    };
    for (auto row : rows) {
        TActor a = Swimmer();
        a.FirstFrame = row.first;
        a.LastFrame = row.last;
        a.Frame = row.frame;
        a.FrameTicks = row.ticks;
        EXPECT_EQ(Draw(a), row.shown);
        EXPECT_EQ(a.Frame, row.frameAfter);
        EXPECT_EQ(a.FrameTicks, row.ticksAfter);
    }
}

TEST(Actor, eachColumnShowsForFourDrawsAndTheLoopRepeatsEveryEight)
{
    TActor a = Swimmer();
    std::vector<int32_t> shown;
    for (int i = 0; i < 16; ++i)
        shown.push_back(Draw(a));
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(Actor, aTurnLeftWhileLatchedShowsTheOldRightColumnOnceMore)
{
    TActor a = At(100, 400, 200, 400);
    Move(a);  // facing right, latched
    EXPECT_EQ(Draw(a), 2);
    a.TargetX = 0;
    Move(a);  // loop 0..1, frame stays 2
    EXPECT_EQ(a.FirstFrame, 0);
    EXPECT_EQ(Draw(a), 2);
    EXPECT_EQ(Draw(a), 0);
}
