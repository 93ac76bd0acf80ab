#pragma once
// Where the arrow keys send the swimmer. A key moves his target a step
// further its way: from the target when it already lies ahead of him that
// way, from where he is otherwise, so that a key always turns him its way
// at once. The target never runs more than two steps ahead of him, so that
// he stops soon after a key held down is let go. The other axis keeps its
// target, and two keys make a diagonal. The window plays the step as a tap
// or a drag of the left button there, splash included.

#include "scene/Actor.h"

#include <cstdint>

enum class Arrow { Left, Right, Up, Down };

// A step is a whole number of the swimmer's strokes: he comes to rest on
// the new target, facing the way he swam.
inline constexpr int32_t StrokesPerArrowStep = 12;
inline constexpr int32_t StepsAheadAtMost = 2;

struct ScenePoint {
    int32_t X = 0;
    int32_t Y = 0;

    bool operator==(const ScenePoint&) const = default;
};

// The target an arrow key gives, within the background: where a pointer
// on the scene could have put it.
ScenePoint ArrowTarget(const TActor& swimmer, Arrow arrow, int32_t backgroundWidth, int32_t backgroundHeight);
