#pragma once
// The scene's play without a window: the 100 ms tick, the pointer rules
// and the dive and finish sequence, acting on a SceneState and reaching the
// compositor and the swim sound through SceneOutput.

#include "scene/Actor.h"

#include <cstdint>

enum class MouseButton { Left, Right, Middle };

// The scene's flags, counters and actor table. They live for the whole run
// and are never reset; the program has one instance, tests make their own.
struct SceneState {
    ActorTable Actors{};
    bool Dragging = false;     // left button down on the scene, not yet released
    bool Diving = false;       // right button down on the scene, not yet released
    int32_t DiveTicks = 0;     // ticks of the current dive
    bool Finished = false;     // the finish has begun; final
    int32_t FinishTicks = 0;   // 0 before the finish, then one more per tick
    bool FirstActivation = false;  // the scene window has not been activated yet

    bool operator==(const SceneState&) const = default;
};

// What the scene asks of the rest of the program.
class SceneOutput {
public:
    virtual ~SceneOutput() = default;
    // Compose the actor's current cell into the composition buffer.
    virtual void DrawCell(const TActor& actor) = 0;
    // Copy the composition buffer onto the window.
    virtual void PresentScene() = 0;
    // Copy the background back over the actor's area of the buffer.
    virtual void RestoreBackground(const TActor& actor) = 0;
    // Start the swim sound, or let it go on; may throw when no sound is open.
    virtual void PlaySwimSound() = 0;
    virtual int32_t BackgroundWidth() const = 0;
    virtual int32_t BackgroundHeight() const = 0;
};

inline constexpr int32_t DiveTicksBeforeFinish = 50;
inline constexpr int32_t LastRowAtFinishTick = 30;

class Scene {
public:
    Scene(SceneState& state, SceneOutput& output) : state_(state), output_(output) {}

    // Puts the swimmer into slot 0 with its start values.
    void PlaceSwimmer();

    void Timer1Timer();
    void FormMouseDown(MouseButton button, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp(MouseButton button);

    // Frame clamp, the cell's drawing, frame step; nothing for an empty slot.
    void DrawActor(uint8_t slot);
    void MoveActor(uint8_t slot);
    void StartFinish();

    const SceneState& State() const { return state_; }

private:
    TActor& Swimmer() { return state_.Actors[0]; }
    void CountDive();
    void CountFinish();

    SceneState& state_;
    SceneOutput& output_;
};
