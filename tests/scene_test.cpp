// The scene tick, the pointer rules in every state, the dive and finish
// timing, and what a failed swim-sound request leaves behind.

#include "scene/Scene.h"
#include "SceneRecorder.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Each test starts from a placed swimmer. The recorder logs every output call the scene makes, so
// tests can compare the calls as well as the state.
class SceneTest : public testing::Test {
protected:
    SceneTest() { scene.PlaceSwimmer(); }

    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            scene.Timer1Timer();
    }
    TActor& Swimmer() { return state.Actors[0]; }

    // Declared before scene, which is built from both, so they exist first.
    SceneState state;
    SceneRecorder recorder;
    Scene scene{state, recorder};
};

using Call = SceneCall;

} // namespace

TEST_F(SceneTest, aTickDrawsPresentsAndRestoresAtTheDrawnPlaceThenMoves)
{
    Ticks(1);
    // The first tick draws at the placed spot, presents, and restores the background at that same
    // spot before moving. X goes from 100 to 95, and Y 500 is clamped to the sea's bottom, 448,
    // instead of stepping to 495.
    EXPECT_EQ(recorder.calls, (std::vector<Call>{
                                  {Call::Draw, 100, 500, 0, 0},
                                  {Call::Present},
                                  {Call::Restore, 100, 500},
                              }));
    EXPECT_EQ(Swimmer().X, 95);
    EXPECT_EQ(Swimmer().Y, 448);
}

TEST_F(SceneTest, fromStartTheSwimmerGoesToTheTopLeftOfTheSeaAndRests)
{
    for (int tick = 1; tick <= 25; ++tick) {
        Ticks(1);
        // X falls 5 a tick from 100 and reaches 0 at tick 20. Y is 448 after the clamp of tick 1
        // and then falls 5 a tick, so tick 17 would give 368 and is held at 370.
        const int32_t expectX = std::max(100 - 5 * tick, 0);
        const int32_t expectY = tick == 1 ? 448 : std::max(448 - 5 * (tick - 1), 370);
        EXPECT_EQ(Swimmer().X, expectX) << "after tick " << tick;
        EXPECT_EQ(Swimmer().Y, expectY) << "after tick " << tick;
        EXPECT_EQ(Swimmer().Row, 0);
        EXPECT_EQ(Swimmer().FirstFrame, 0);
        EXPECT_EQ(Swimmer().LastFrame, 1);
        // Left-facing columns, four draws each.
        EXPECT_EQ(recorder.LastDraw().frame, ((tick - 1) / 4) % 2) << "tick " << tick;
    }
    EXPECT_TRUE(Swimmer().FacingLatched);
    // Fixed points of the path the text of the program relies on.
    SceneState fresh;
    SceneRecorder quiet;
    Scene again{fresh, quiet};
    again.PlaceSwimmer();
    std::vector<std::pair<int32_t, int32_t>> path;
    for (int tick = 1; tick <= 20; ++tick) {
        again.Timer1Timer();
        path.emplace_back(fresh.Actors[0].X, fresh.Actors[0].Y);
    }
    // path[15] is tick 16: 448 - 75 = 373. Tick 17 is the first at the top, 370.
    EXPECT_EQ(path[0], std::make_pair(95, 448));
    EXPECT_EQ(path[15].second, 373);
    EXPECT_EQ(path[16].second, 370);
    EXPECT_EQ(path[19], std::make_pair(0, 370));
}

TEST_F(SceneTest, aDiveOfFiftyTicksEndsWithoutAFinish)
{
    scene.FormMouseDown(MouseButton::Right, 10, 10);
    // Fifty ticks is the longest hold that does not finish; the release then zeroes the count and
    // surfaces.
    Ticks(50);
    EXPECT_FALSE(state.Finished);
    EXPECT_EQ(state.DiveTicks, 50);
    EXPECT_EQ(Swimmer().Row, 1);
    scene.FormMouseUp(MouseButton::Right);
    EXPECT_EQ(state.DiveTicks, 0);
    EXPECT_EQ(Swimmer().Row, 0);
    EXPECT_FALSE(state.Diving);
    // A new hold counts from zero again.
    scene.FormMouseDown(MouseButton::Right, 10, 10);
    Ticks(50);
    EXPECT_FALSE(state.Finished);
}

TEST_F(SceneTest, theFiftyFirstDiveTickStartsTheFinishAndRowThreeComesTwentyEightTicksLater)
{
    Ticks(20);  // at rest in the top-left corner
    scene.FormMouseDown(MouseButton::Right, 10, 10);
    // After 20 ticks at rest, the 51st dive tick sets Finished and leaves FinishTicks at 2.
    Ticks(51);
    EXPECT_TRUE(state.Finished);
    EXPECT_EQ(state.DiveTicks, 51);
    EXPECT_EQ(state.FinishTicks, 2);
    EXPECT_EQ(Swimmer().Row, 2);
    Ticks(27);
    EXPECT_EQ(Swimmer().Row, 2);
    EXPECT_EQ(recorder.LastDraw().row, 2);
    // This tick brings FinishTicks to 30 and the row to 3. Its draw comes before the update, so it
    // still shows row 2; the next draw shows row 3.
    Ticks(1);
    EXPECT_EQ(state.FinishTicks, 30);
    EXPECT_EQ(Swimmer().Row, 3);
    EXPECT_EQ(recorder.LastDraw().row, 2);
    Ticks(1);
    EXPECT_EQ(recorder.LastDraw().row, 3);
    Ticks(100);
    EXPECT_EQ(Swimmer().Row, 3);
    // FinishTicks keeps counting, from 31 after the draw of row 3 plus 100 more, while DiveTicks
    // stays at 51.
    EXPECT_EQ(state.FinishTicks, 131);
    EXPECT_EQ(state.DiveTicks, 51);
}

TEST_F(SceneTest, afterTheFinishTheSwimmerNoLongerMovesButIsStillDrawn)
{
    scene.FormMouseDown(MouseButton::Left, 300, 420);
    scene.FormMouseDown(MouseButton::Right, 300, 420);
    Ticks(51);
    ASSERT_TRUE(state.Finished);
    const TActor atFinish = Swimmer();
    // The left button, held since before the finish, still retargets.
    recorder.calls.clear();
    // The move retargets and asks for the swim sound, yet the ticks below leave the swimmer where
    // he finished.
    scene.FormMouseMove(0, 500);
    EXPECT_EQ(recorder.Count(Call::SwimSound), 1);
    EXPECT_EQ(Swimmer().TargetX, 0);
    Ticks(10);
    EXPECT_EQ(Swimmer().X, atFinish.X);
    EXPECT_EQ(Swimmer().Y, atFinish.Y);
    EXPECT_EQ(recorder.Count(Call::Draw), 10);
    scene.FormMouseUp(MouseButton::Left);
    EXPECT_FALSE(state.Dragging);
}

TEST_F(SceneTest, bothButtonsSwimInTheDivingRowAndStillFinish)
{
    Ticks(20);
    scene.FormMouseDown(MouseButton::Right, 0, 0);
    scene.FormMouseDown(MouseButton::Left, 200, 400);
    Ticks(10);
    // From rest at (0, 370), ten steps of 5 toward x 200 give 50. The rightward motion picks the
    // loop that starts at column 2, even in the diving row.
    EXPECT_EQ(Swimmer().X, 50);
    EXPECT_EQ(Swimmer().Row, 1);
    EXPECT_EQ(Swimmer().FirstFrame, 2);
    // 10 + 41 = 51 dive ticks: swimming during the dive does not hold the finish off.
    Ticks(41);
    EXPECT_TRUE(state.Finished);
}

TEST_F(SceneTest, aSecondRightPressDoesNotResetTheDiveCount)
{
    scene.FormMouseDown(MouseButton::Right, 0, 0);
    Ticks(30);  // the release happened outside the window and was lost
    scene.FormMouseDown(MouseButton::Right, 0, 0);
    Ticks(20);
    // The second press leaves the count at 30, so twenty more ticks reach 50.
    EXPECT_EQ(state.DiveTicks, 50);
    scene.FormMouseUp(MouseButton::Right);
    EXPECT_EQ(state.DiveTicks, 0);
    EXPECT_FALSE(state.Finished);
}

TEST_F(SceneTest, aRightPressKeepsTheFrameSoARightColumnOfTheDivingRowShowsOnce)
{
    Swimmer().X = 100;
    Swimmer().Y = 400;
    scene.FormMouseDown(MouseButton::Left, 300, 400);
    Ticks(1);  // turns right: loop 2..3, frame 2
    ASSERT_EQ(Swimmer().Frame, 2);
    scene.FormMouseUp(MouseButton::Left);
    scene.FormMouseDown(MouseButton::Right, 0, 0);
    // The press sets the diving loop 0..1 but keeps frame 2, so the next draw still shows column 2
    // in row 1.
    EXPECT_EQ(Swimmer().Frame, 2);
    EXPECT_EQ(Swimmer().FirstFrame, 0);
    Ticks(1);
    EXPECT_EQ(recorder.LastDraw().frame, 2);
    EXPECT_EQ(recorder.LastDraw().row, 1);
    EXPECT_EQ(Swimmer().Frame, 0);  // wrapped into the diving loop 0..1
    // The tick's motion to the right brings the loop 2..3 back in row 1.
    EXPECT_EQ(Swimmer().FirstFrame, 2);
    Ticks(1);
    EXPECT_EQ(recorder.LastDraw().frame, 2);
    EXPECT_EQ(recorder.LastDraw().row, 1);
}

TEST_F(SceneTest, aRightReleaseLeavesTheLoopAsThePressSetIt)
{
    Swimmer().X = 100;
    Swimmer().Y = 400;
    Swimmer().TargetX = 100;
    Swimmer().TargetY = 400;
    Swimmer().FirstFrame = 2;
    Swimmer().LastFrame = 3;
    // The target equals the position, so no tick's motion touches the loop; the press sets 0..1
    // and the release keeps it.
    scene.FormMouseDown(MouseButton::Right, 0, 0);
    Ticks(3);
    scene.FormMouseUp(MouseButton::Right);
    EXPECT_EQ(Swimmer().Row, 0);
    EXPECT_EQ(Swimmer().FirstFrame, 0);
    EXPECT_EQ(Swimmer().LastFrame, 1);
}

TEST_F(SceneTest, releasingTheLeftButtonLetsTheSwimmerGoOnToTheLastTarget)
{
    Ticks(20);
    scene.FormMouseDown(MouseButton::Left, 100, 420);
    scene.FormMouseUp(MouseButton::Left);
    Ticks(20);
    EXPECT_EQ(Swimmer().X, 100);
    EXPECT_EQ(Swimmer().Y, 420);
}

TEST_F(SceneTest, whileDraggingAPointerBeyondTheSceneIsStoredUnchanged)
{
    scene.FormMouseDown(MouseButton::Left, 10, 10);
    scene.FormMouseMove(-300, 9000);
    EXPECT_EQ(Swimmer().TargetX, -300);
    EXPECT_EQ(Swimmer().TargetY, 9000);
    // The stored target lies off the sea, but the position is clamped: X to 0 and Y to the bottom,
    // 448.
    Ticks(100);
    EXPECT_EQ(Swimmer().X, 0);
    EXPECT_EQ(Swimmer().Y, 448);
}

// The pointer rules in every state of the scene.
namespace {

enum class Phase { Idle, Swimming, Diving, Finishing, Finished };

struct PhaseCase {
    Phase phase;
    const char* name;
};

const PhaseCase phases[] = {
    {Phase::Idle, "idle"},
    {Phase::Swimming, "swimming"},
    {Phase::Diving, "diving"},
    {Phase::Finishing, "finishing"},
    {Phase::Finished, "finished"},
};

class PointerRules : public SceneTest {
protected:
    // Every phase begins with five ticks. Finishing holds right for 55 ticks, giving FinishTicks 2
    // + 4 = 6 and still row 2. Finished holds for 90, giving FinishTicks 41 and row 3. The
    // recorder is then cleared, so each case sees only the calls of the action under test.
    void Enter(Phase phase)
    {
        Ticks(5);
        switch (phase) {
        case Phase::Idle:
            break;
        case Phase::Swimming:
            scene.FormMouseDown(MouseButton::Left, 250, 400);
            Ticks(2);
            break;
        case Phase::Diving:
            scene.FormMouseDown(MouseButton::Right, 250, 400);
            Ticks(2);
            break;
        case Phase::Finishing:
            scene.FormMouseDown(MouseButton::Right, 250, 400);
            Ticks(55);
            break;
        case Phase::Finished:
            scene.FormMouseDown(MouseButton::Right, 250, 400);
            Ticks(90);
            break;
        }
        recorder.calls.clear();
    }
    // True for the phases in which the finish has not started.
    static bool BeforeFinish(Phase p) { return p != Phase::Finishing && p != Phase::Finished; }
};

} // namespace

TEST_F(PointerRules, leftPressRetargetsAndAsksForTheSwimSoundBeforeTheFinishOnly)
{
    for (const PhaseCase& p : phases) {
        state = {};
        scene.PlaceSwimmer();
        Enter(p.phase);
        // Set so the test can see the press clear it.
        Swimmer().FacingLatched = true;
        const SceneState before = state;
        // A target above the sea, y -7, is stored as given.
        scene.FormMouseDown(MouseButton::Left, 321, -7);
        if (BeforeFinish(p.phase)) {
            EXPECT_TRUE(state.Dragging) << p.name;
            EXPECT_FALSE(Swimmer().FacingLatched) << p.name;
            EXPECT_EQ(Swimmer().TargetX, 321) << p.name;
            EXPECT_EQ(Swimmer().TargetY, -7) << p.name;
            EXPECT_EQ(recorder.Count(Call::SwimSound), 1) << p.name;
            EXPECT_EQ(Swimmer().Row, before.Actors[0].Row) << p.name;
        } else {
            EXPECT_EQ(state, before) << p.name;
            EXPECT_TRUE(recorder.calls.empty()) << p.name;
        }
    }
}

TEST_F(PointerRules, rightPressDivesBeforeTheFinishOnlyAndTouchesNothingElse)
{
    for (const PhaseCase& p : phases) {
        state = {};
        scene.PlaceSwimmer();
        Enter(p.phase);
        const SceneState before = state;
        scene.FormMouseDown(MouseButton::Right, 321, 400);
        // A right press changes only the row, the loop and Diving; DiveTicks is left for the ticks
        // to count.
        SceneState expected = before;
        if (BeforeFinish(p.phase)) {
            expected.Actors[0].Row = 1;
            expected.Actors[0].FirstFrame = 0;
            expected.Actors[0].LastFrame = 1;
            expected.Diving = true;
        }
        EXPECT_EQ(state, expected) << p.name;
        EXPECT_TRUE(recorder.calls.empty()) << p.name;
    }
}

TEST_F(PointerRules, rightReleaseSurfacesBeforeTheFinishOnly)
{
    for (const PhaseCase& p : phases) {
        state = {};
        scene.PlaceSwimmer();
        Enter(p.phase);
        const SceneState before = state;
        scene.FormMouseUp(MouseButton::Right);
        SceneState expected = before;
        // Surfacing zeroes DiveTicks but leaves the loop as it was.
        if (BeforeFinish(p.phase)) {
            expected.Actors[0].Row = 0;
            expected.Diving = false;
            expected.DiveTicks = 0;
        }
        EXPECT_EQ(state, expected) << p.name;
    }
}

TEST_F(PointerRules, leftReleaseEndsTheDragInEveryState)
{
    for (const PhaseCase& p : phases) {
        state = {};
        scene.PlaceSwimmer();
        Enter(p.phase);
        // Forced on, so the release has a drag to end even in phases where no left press was made.
        state.Dragging = true;
        SceneState expected = state;
        expected.Dragging = false;
        scene.FormMouseUp(MouseButton::Left);
        EXPECT_EQ(state, expected) << p.name;
    }
}

TEST_F(PointerRules, movesRetargetOnlyWhileDraggingInEveryState)
{
    for (const PhaseCase& p : phases) {
        for (bool dragging : {false, true}) {
            state = {};
            scene.PlaceSwimmer();
            Enter(p.phase);
            state.Dragging = dragging;
            SceneState expected = state;
            // Only a move during a drag stores the raw point and asks for one swim sound, whatever
            // the phase.
            if (dragging) {
                expected.Actors[0].TargetX = 77;
                expected.Actors[0].TargetY = 444;
            }
            scene.FormMouseMove(77, 444);
            EXPECT_EQ(state, expected) << p.name << " dragging " << dragging;
            EXPECT_EQ(recorder.Count(Call::SwimSound), dragging ? 1 : 0) << p.name;
        }
    }
}

TEST_F(PointerRules, theMiddleButtonDoesNothingInAnyState)
{
    for (const PhaseCase& p : phases) {
        state = {};
        scene.PlaceSwimmer();
        Enter(p.phase);
        const SceneState before = state;
        scene.FormMouseDown(MouseButton::Middle, 10, 10);
        scene.FormMouseUp(MouseButton::Middle);
        EXPECT_EQ(state, before) << p.name;
        EXPECT_TRUE(recorder.calls.empty()) << p.name;
    }
}

TEST_F(SceneTest, aFailedSwimSoundLeavesTheTargetHalfUpdated)
{
    Swimmer().TargetX = 11;
    Swimmer().TargetY = 22;
    Swimmer().FacingLatched = true;
    recorder.failSwimSound = true;

    // The recorder throws from the swim sound request, which the press makes after storing TargetX
    // and before TargetY. Dragging and the cleared latch are already set by then.
    EXPECT_THROW(scene.FormMouseDown(MouseButton::Left, 300, 400), std::runtime_error);
    EXPECT_TRUE(state.Dragging);
    EXPECT_FALSE(Swimmer().FacingLatched);
    EXPECT_EQ(Swimmer().TargetX, 300);
    EXPECT_EQ(Swimmer().TargetY, 22);

    // A move fails the same way: X becomes 120 and Y keeps 22.
    EXPECT_THROW(scene.FormMouseMove(120, 440), std::runtime_error);
    EXPECT_EQ(Swimmer().TargetX, 120);
    EXPECT_EQ(Swimmer().TargetY, 22);

    // The next ticks carry the swimmer toward the half-updated target.
    Ticks(40);
    EXPECT_EQ(Swimmer().X, 120);
    // Y 22 lies above the sea, so the swimmer stops at its top, 370.
    EXPECT_EQ(Swimmer().Y, 370);
}

TEST_F(SceneTest, theFinishCounterStopsAtItsLargestValue)
{
    state.Finished = true;
    // One below the largest int32. Three ticks end at the largest value without overflowing, and
    // row 3 stays.
    state.FinishTicks = std::numeric_limits<int32_t>::max() - 1;
    Swimmer().Row = 3;
    Ticks(3);
    EXPECT_EQ(state.FinishTicks, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Swimmer().Row, 3);
}

TEST_F(SceneTest, emptySlotsAreNeitherDrawnNorMoved)
{
    // Slot 3 holds no actor, so a target set on it must neither move it nor cause a draw call.
    state.Actors[3].TargetX = 400;
    const TActor before = state.Actors[3];
    scene.DrawActor(3);
    scene.MoveActor(3);
    scene.DrawActor(200);  // beyond the table
    scene.MoveActor(200);
    EXPECT_EQ(state.Actors[3], before);
    EXPECT_TRUE(recorder.calls.empty());
}
