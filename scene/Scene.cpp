/*
 * Runs the scene's tick and pointer rules on the shared SceneState through SceneOutput. Each tick
 * draws slot 0, presents, restores the background under the swimmer, and moves him unless the
 * finish has begun. It then advances the dive and finish counters. A dive held past
 * DiveTicksBeforeFinish ticks starts the finish, which sets row 2, and row 3 at finish tick 30.
 */
#include "scene/Scene.h"

#include "platform/Saturate.h"

void Scene::PlaceSwimmer()
{
    GiveSwimmerStartValues(Swimmer());
}

void Scene::Timer1Timer()
{
    DrawActor(0);
    output_.PresentScene();
    // The restore comes after the present, so the window has shown the cell before the buffer
    // loses it. It also uses the position the cell was drawn at, before the move.
    output_.RestoreBackground(Swimmer());
    if (!state_.Finished)
        MoveActor(0);
    CountDive();
    CountFinish();
}

void Scene::CountDive()
{
    // Once the finish has started, the dive count stops.
    if (!state_.Diving || state_.FinishTicks != 0)
        return;
    SaturatingIncrement(state_.DiveTicks);
    if (state_.DiveTicks > DiveTicksBeforeFinish) {
        state_.FinishTicks = 1;
        state_.Finished = true;
        StartFinish();
    }
}

void Scene::CountFinish()
{
    if (state_.FinishTicks <= 0)
        return;
    SaturatingIncrement(state_.FinishTicks);
    if (state_.FinishTicks == LastRowAtFinishTick)
        Swimmer().Row = 3;
}

void Scene::StartFinish()
{
    Swimmer().Row = 2;
}

void Scene::FormMouseDown(MouseButton button, int32_t x, int32_t y)
{
    if (state_.Finished)
        return;
    TActor& swimmer = Swimmer();
    switch (button) {
    case MouseButton::Left:
        state_.Dragging = true;
        swimmer.FacingLatched = false;
        // The target's y is written only once the sound request has
        // returned: a failed request leaves a half-updated target.
        swimmer.TargetX = x;
        output_.PlaySwimSound();
        swimmer.TargetY = y;
        break;
    case MouseButton::Right:
        swimmer.Row = 1;
        swimmer.FirstFrame = 0;
        swimmer.LastFrame = 1;
        state_.Diving = true;
        break;
    case MouseButton::Middle:
        break;
    }
}

void Scene::FormMouseMove(int32_t x, int32_t y)
{
    if (!state_.Dragging)
        return;
    TActor& swimmer = Swimmer();
    swimmer.TargetX = x;
    output_.PlaySwimSound();
    swimmer.TargetY = y;
}

void Scene::FormMouseUp(MouseButton button)
{
    switch (button) {
    case MouseButton::Left:
        state_.Dragging = false;
        break;
    case MouseButton::Right:
        // After the finish, letting go of the right button leaves the finish row in place.
        if (state_.Finished)
            break;
        Swimmer().Row = 0;
        state_.Diving = false;
        state_.DiveTicks = 0;
        break;
    case MouseButton::Middle:
        break;
    }
}

void Scene::DrawActor(uint8_t slot)
{
    if (slot >= ActorSlots)
        return;
    TActor& actor = state_.Actors[slot];
    if (!actor.Active)
        return;
    ClampFrame(actor);
    output_.DrawCell(actor);
    StepFrame(actor);
}

void Scene::MoveActor(uint8_t slot)
{
    if (slot >= ActorSlots)
        return;
    StepTowardTarget(state_.Actors[slot], output_.BackgroundWidth(), output_.BackgroundHeight());
}
