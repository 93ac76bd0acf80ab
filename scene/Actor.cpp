/*
 * Sets the swimmer's start values and holds the per-tick rules for moving and animating an actor.
 * StepTowardTarget moves each axis by Speed and picks the facing loop from the horizontal step.
 * ClampFrame runs before a draw and StepFrame after it, keeping Frame within
 * FirstFrame..LastFrame.
 */
#include "scene/Actor.h"

void GiveSwimmerStartValues(TActor& actor)
{
    actor.Active = true;
    actor.X = 100;
    actor.Y = 500;
    actor.Row = 0;
    actor.FirstFrame = 0;
    actor.LastFrame = 1;
    actor.Frame = 0;
    actor.Speed = 5;
}

namespace {

void FaceRight(TActor& actor)
{
    actor.FirstFrame = 2;
    actor.LastFrame = 3;
    // Only the first horizontal step after the latch is cleared jumps Frame to the loop's start;
    // later steps leave the animation running.
    if (!actor.FacingLatched) {
        actor.Frame = 2;
        actor.FacingLatched = true;
    }
}

void FaceLeft(TActor& actor)
{
    actor.FirstFrame = 0;
    actor.LastFrame = 1;
    if (!actor.FacingLatched) {
        actor.Frame = 0;
        actor.FacingLatched = true;
    }
}

} // namespace

void StepTowardTarget(TActor& actor, int32_t backgroundWidth, int32_t backgroundHeight)
{
    if (!actor.Active)
        return;

    // Each test sees the result of the one before it: a gap smaller than
    // Speed steps forward and straight back within the same call.
    if (actor.X < actor.TargetX) {
        actor.X += actor.Speed;
        FaceRight(actor);
    }
    // Example: X 100, TargetX 103, Speed 5: X goes to 105, then back to 100, and the actor ends
    // facing left.
    if (actor.X > actor.TargetX) {
        actor.X -= actor.Speed;
        FaceLeft(actor);
    }
    if (actor.Y < actor.TargetY)
        actor.Y += actor.Speed;
    if (actor.Y > actor.TargetY)
        actor.Y -= actor.Speed;

    if (actor.X < 0)
        actor.X = 0;
    if (actor.X > backgroundWidth - CellSize)
        actor.X = backgroundWidth - CellSize;
    if (actor.Y < SeaTop)
        actor.Y = SeaTop;
    if (actor.Y > backgroundHeight - CellSize)
        actor.Y = backgroundHeight - CellSize;
}

void ClampFrame(TActor& actor)
{
    if (actor.Frame < actor.FirstFrame)
        actor.Frame = actor.FirstFrame;
}

void StepFrame(TActor& actor)
{
    ++actor.FrameTicks;
    if (actor.FrameTicks > 3) {
        ++actor.Frame;
        actor.FrameTicks = 0;
    }
    if (actor.Frame > actor.LastFrame)
        actor.Frame = actor.FirstFrame;
}
