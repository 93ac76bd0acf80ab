// The title screen's story counter and the action each tick asks for.

#include "screens/StoryStep.h"

#include <gtest/gtest.h>

#include <limits>

// Each row pins one step value to its action: zero, negatives and anything past 10 get the default
// action, 1 hides the scene, and a step n from 2 to 10 shows line n-1.
TEST(StoryStep, eachValueAsksForItsAction)
{
    const struct {
        int32_t step;
        StoryAction action;
    } rows[] = {
        {0, {}},
        {-1, {}},
        {std::numeric_limits<int32_t>::min(), {}},
        {1, {StoryActionKind::HideSceneAndSlowDown, 0}},
        {2, {StoryActionKind::ShowLine, 1}},
        {3, {StoryActionKind::ShowLine, 2}},
        {9, {StoryActionKind::ShowLine, 8}},
        {10, {StoryActionKind::ShowLine, 9}},
        {11, {}},
        {12345, {}},
        {std::numeric_limits<int32_t>::max(), {}},
    };
    for (auto row : rows)
        EXPECT_EQ(StoryActionFor(row.step), row.action) << "step " << row.step;
}

TEST(StoryStep, ticksRevealTheLinesInOrderAfterHidingTheScene)
{
    StoryState state;
    EXPECT_EQ(AdvanceStory(state).Kind, StoryActionKind::HideSceneAndSlowDown);
    for (int line = 1; line <= StoryLines; ++line) {
        const StoryAction a = AdvanceStory(state);
        EXPECT_EQ(a.Kind, StoryActionKind::ShowLine);
        EXPECT_EQ(a.Line, line);
    }
    // Ticks after the last line still advance the counter: one hide, the lines and 20 idle ticks
    // bring it to 30.
    for (int tick = 0; tick < 20; ++tick)
        EXPECT_EQ(AdvanceStory(state).Kind, StoryActionKind::Nothing);
    EXPECT_EQ(state.StoryStep, 30);
}

TEST(StoryStep, theCounterStopsAtItsLargestValue)
{
    StoryState state;
    // One below the largest value, the first tick reaches the maximum and the second must leave it
    // there instead of wrapping to the minimum.
    state.StoryStep = std::numeric_limits<int32_t>::max() - 1;
    EXPECT_EQ(AdvanceStory(state).Kind, StoryActionKind::Nothing);
    EXPECT_EQ(AdvanceStory(state).Kind, StoryActionKind::Nothing);
    EXPECT_EQ(state.StoryStep, std::numeric_limits<int32_t>::max());
}
