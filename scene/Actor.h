#pragma once
// The scene's moving figures: the actor record, the fixed table of slots,
// and the integer rules that move an actor and step its animation frame.

#include <array>
#include <cstdint>

// One figure: the 64 x 64 sheet cell (column Frame, row Row) drawn with its
// top-left corner at (X, Y), stepping toward (TargetX, TargetY).
struct TActor {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t TargetX = 0;
    int32_t TargetY = 0;
    int32_t Speed = 0;
    int32_t FirstFrame = 0;   // first column of the current animation loop
    int32_t LastFrame = 0;    // last column of the loop, inclusive
    int32_t Frame = 0;
    int32_t Row = 0;          // 0 swimming, 1 diving, 2 and 3 the finish
    int32_t FrameTicks = 0;   // draws counted on the current frame
    bool Active = false;
    bool FacingLatched = false;  // a horizontal step chose the facing since the last left press

    bool operator==(const TActor&) const = default;
};

inline constexpr int ActorSlots = 11;
inline constexpr int32_t CellSize = 64;
inline constexpr int32_t SeaTop = 370;  // the cell never rises above this line

// Slot 0 is the swimmer; the other slots stay empty for the whole run.
using ActorTable = std::array<TActor, ActorSlots>;

// The swimmer's values at the creation of the scene window: below the
// visible sea, so the first steps bring him up into it.
void GiveSwimmerStartValues(TActor& actor);

// One step of Speed pixels per axis toward the target, then clamping the
// cell into the sea of a background of the given size. An actor whose gap
// is not a multiple of Speed rests just short of the target on the low side.
void StepTowardTarget(TActor& actor, int32_t backgroundWidth, int32_t backgroundHeight);

// Before a draw: a frame below the loop is raised to its first column.
void ClampFrame(TActor& actor);

// After a draw: every fourth draw advances the frame, wrapping at the loop's end.
void StepFrame(TActor& actor);
