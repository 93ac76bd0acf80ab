#pragma once
// Where the arrow keys send the swimmer. A key moves his target a step
// from where he is, in its direction, and keeps the target on the other
// axis, so that two keys make a diagonal. The window plays the step as a
// tap or a drag of the left button there, splash included.

#include "scene/Actor.h"

#include <cstdint>

enum class Arrow { Left, Right, Up, Down };

// A step is a whole number of the swimmer's strokes: he comes to rest on
// the new target, facing the way he swam.
inline constexpr int32_t StrokesPerArrowStep = 12;

struct ScenePoint {
    int32_t X = 0;
    int32_t Y = 0;

    bool operator==(const ScenePoint&) const = default;
};

// The target an arrow key gives, within the background: where a pointer
// on the scene could have put it.
ScenePoint ArrowTarget(const TActor& swimmer, Arrow arrow, int32_t backgroundWidth, int32_t backgroundHeight);
