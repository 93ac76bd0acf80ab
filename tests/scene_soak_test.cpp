// A million ticks of the scene with random pointer input: the swimmer's
// invariants hold after every tick, and a tick allocates nothing.

#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

namespace {

// Counts every call of the replaced operator new overloads below; each run reads it before and
// after its tick loop, so only what that loop allocates counts against the run.
std::atomic<long> allocations{0};

// An output that draws nothing and counts only the cells whose frame is zero or more; the test
// expects exactly one such draw per tick.
class QuietOutput : public SceneOutput {
public:
    long draws = 0;
    void DrawCell(const TActor& a) override { draws += a.Frame >= 0; }
    void PresentScene() override {}
    void RestoreBackground(const TActor&) override {}
    void PlaySwimSound() override {}
    int32_t BackgroundWidth() const override { return 512; }
    int32_t BackgroundHeight() const override { return 512; }
};

} // namespace

// A zero-byte request still gets a distinct pointer by asking malloc for one byte; when malloc
// fails, this throws, as the standard new must.
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
// The sized form is replaced too, so a sized delete also goes back to free, to match the malloc
// above.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
// The test framework allocates some things without exceptions: they too
// must come from malloc, to go back through the free above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

TEST(SceneSoak, aMillionRandomTicksKeepTheSwimmerInTheSeaAndAllocateNothing)
{
    constexpr int Runs = 20;
    constexpr int TicksPerRun = 50'000;
    // A fixed seed replays the same input on every run of the test. Coordinates reach far beyond
    // the 512-square background, so the clamping of the target is put to work.
    std::mt19937 random(20260812);
    std::uniform_int_distribution<int> coordinate(-2000, 2000);
    std::uniform_int_distribution<int> percent(0, 99);

    long broken = 0, ticks = 0, finishes = 0;
    long allocated = 0;
    for (int run = 0; run < Runs; ++run) {
        SceneState state;
        QuietOutput output;
        Scene scene{state, output};
        scene.PlaceSwimmer();
        // Taken after the scene is built and the swimmer placed, so setup allocations are not
        // counted.
        const long before = allocations.load();
        // Every fourth run holds the right button long enough to finish.
        const int rightRelease = run % 4 == 0 ? 1 : 30;
        bool leftHeld = false, rightHeld = false, dragging = false;
        for (int t = 0; t < TicksPerRun; ++t) {
            const int roll = percent(random);
            if (roll < 8 && !leftHeld) {
                // A left press starts a drag only before the finish, judged here from the state
                // before the press; a drag that is already running stays on.
                dragging = dragging || !state.Finished;
                scene.FormMouseDown(MouseButton::Left, coordinate(random), coordinate(random));
                leftHeld = true;
            } else if (roll < 14 && leftHeld) {
                scene.FormMouseUp(MouseButton::Left);
                leftHeld = dragging = false;
            } else if (roll < 40) {
                scene.FormMouseMove(coordinate(random), coordinate(random));
            } else if (roll < 41 && !rightHeld) {
                scene.FormMouseDown(MouseButton::Right, coordinate(random), coordinate(random));
                rightHeld = true;
            } else if (roll >= 41 && roll < 41 + rightRelease && rightHeld) {
                scene.FormMouseUp(MouseButton::Right);
                rightHeld = false;
            } else if (roll == 99) {
                scene.FormMouseDown(MouseButton::Middle, 0, 0);
                scene.FormMouseUp(MouseButton::Middle);
            }
            scene.Timer1Timer();
            ++ticks;

            const TActor& a = state.Actors[0];
            // The swimmer stays in the box 0..448 by 370..448, and his loop is either columns 0..1
            // or 2..3. The dive count stays at 51 or below. The row follows the phase: 2 or 3 once
            // finished, otherwise 1 while diving and 0 when not.
            const bool ok = a.X >= 0 && a.X <= 448 && a.Y >= 370 && a.Y <= 448 && a.Frame >= 0 && a.Frame <= 3
                && a.FirstFrame >= 0 && a.LastFrame == a.FirstFrame + 1 && (a.FirstFrame == 0 || a.FirstFrame == 2)
                && a.FrameTicks >= 0 && a.FrameTicks <= 3 && state.DiveTicks >= 0 && state.DiveTicks <= 51
                && (state.Finished ? (a.Row == 2 || a.Row == 3) && state.FinishTicks >= 2
                                   : a.Row == (state.Diving ? 1 : 0) && state.FinishTicks == 0)
                && state.Dragging == dragging;
            // Counted, not asserted, so a broken invariant gives one failure instead of one per
            // tick.
            broken += !ok;
        }
        allocated += allocations.load() - before;
        finishes += state.Finished;
        EXPECT_EQ(output.draws, TicksPerRun);
    }
    EXPECT_EQ(ticks, 1'000'000);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(allocated, 0);
    EXPECT_GT(finishes, 0);           // some runs reached the finish
    EXPECT_LT(finishes, Runs);        // and some swam on to the end
}
