// Where the arrow keys send the swimmer, and that he comes to rest there
// facing the way he swam.

#include "scene/ArrowSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int32_t Side = 512;  // the background's width and height

TActor SwimmerAt(int32_t x, int32_t y, int32_t targetX, int32_t targetY)
{
    TActor swimmer;
    GiveSwimmerStartValues(swimmer);
    swimmer.X = x;
    swimmer.Y = y;
    swimmer.TargetX = targetX;
    swimmer.TargetY = targetY;
    return swimmer;
}

} // namespace

TEST(ArrowSteps, aStepIsTwelveStrokesFurtherAtMostTwoAheadAndLeavesTheOtherAxisAlone)
{
    const struct {
        TActor swimmer;
        Arrow arrow;
        ScenePoint target;
    } rows[] = {
        // At rest: a step from him, each way.
        {SwimmerAt(200, 400, 200, 400), Arrow::Right, {260, 400}},
        {SwimmerAt(200, 400, 200, 400), Arrow::Left, {140, 400}},
        {SwimmerAt(200, 400, 200, 400), Arrow::Down, {200, 460}},
        {SwimmerAt(200, 400, 200, 400), Arrow::Up, {200, 340}},
        // A target ahead goes a step further, but no more than two steps
        // ahead of him: a key pressed twice goes twice as far, a key held
        // down does not run away from him.
        {SwimmerAt(200, 400, 260, 400), Arrow::Right, {320, 400}},
        {SwimmerAt(205, 400, 260, 400), Arrow::Right, {320, 400}},
        {SwimmerAt(200, 400, 320, 400), Arrow::Right, {320, 400}},
        {SwimmerAt(200, 400, 500, 400), Arrow::Right, {320, 400}},
        {SwimmerAt(200, 400, 150, 400), Arrow::Left, {90, 400}},
        {SwimmerAt(200, 400, 200, 430), Arrow::Down, {200, 490}},
        // A target behind him: the key turns him its way at once.
        {SwimmerAt(300, 380, 100, 440), Arrow::Right, {360, 440}},
        {SwimmerAt(300, 380, 100, 440), Arrow::Down, {100, 500}},
        {SwimmerAt(0, 370, 0, 0), Arrow::Down, {0, 430}},  // at the start the target is (0, 0)
        {SwimmerAt(0, 370, 0, 0), Arrow::Right, {60, 0}},
        // Within the background, where a pointer could have put it.
        {SwimmerAt(30, 400, 30, 400), Arrow::Left, {0, 400}},
        {SwimmerAt(448, 448, 448, 448), Arrow::Right, {508, 448}},
        {SwimmerAt(448, 448, 508, 448), Arrow::Right, {511, 448}},
        {SwimmerAt(448, 448, 448, 448), Arrow::Down, {448, 508}},
        {SwimmerAt(200, 400, -40, 700), Arrow::Up, {0, 340}},
        {SwimmerAt(200, 400, 900, -5), Arrow::Left, {140, 0}},
    };
    for (const auto& row : rows) {
        const ScenePoint target = ArrowTarget(row.swimmer, row.arrow, Side, Side);
        EXPECT_EQ(target, row.target) << "at " << row.swimmer.X << "," << row.swimmer.Y << " toward "
                                      << row.swimmer.TargetX << "," << row.swimmer.TargetY << ", arrow "
                                      << static_cast<int>(row.arrow) << ": " << target.X << "," << target.Y;
    }
}

// He reaches the target exactly, or the edge of the sea beyond it, and at
// rest still faces the way the key sent him.
TEST(ArrowSteps, theSwimmerComesToRestOnTheStepFacingTheWayHeSwam)
{
    for (int32_t x = 0; x <= 448; x += 32) {
        for (int32_t y = 370; y <= 448; y += 13) {
            for (Arrow arrow : {Arrow::Left, Arrow::Right, Arrow::Up, Arrow::Down}) {
                TActor swimmer = SwimmerAt(x, y, x, y);
                const ScenePoint target = ArrowTarget(swimmer, arrow, Side, Side);
                swimmer.TargetX = target.X;
                swimmer.TargetY = target.Y;
                swimmer.FacingLatched = false;  // the key's press, as a left press does
                for (int i = 0; i < 40; ++i)
                    StepTowardTarget(swimmer, Side, Side);
                const std::string at = std::to_string(x) + "," + std::to_string(y) + " arrow "
                                       + std::to_string(static_cast<int>(arrow));
                EXPECT_EQ(swimmer.X, std::clamp(target.X, 0, Side - CellSize)) << at;
                EXPECT_EQ(swimmer.Y, std::clamp(target.Y, SeaTop, Side - CellSize)) << at;
                if (arrow == Arrow::Right && x < 448) {
                    EXPECT_EQ(swimmer.FirstFrame, 2) << at;
                }
                if (arrow == Arrow::Left && x > 0) {
                    EXPECT_EQ(swimmer.FirstFrame, 0) << at;
                }
            }
        }
    }
}
