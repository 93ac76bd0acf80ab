#include "scene/ArrowSteps.h"

#include <algorithm>

namespace {

// A step of `step` (signed: the key's way) on one axis, from the target
// when it lies ahead, from the swimmer otherwise, at most the last step
// ahead of him.
int32_t StepOnAxis(int32_t at, int32_t target, int32_t step)
{
    const int32_t farthest = at + (StepsAheadAtMost - 1) * step;
    const int32_t from = step > 0 ? std::clamp(target, at, farthest) : std::clamp(target, farthest, at);
    return from + step;
}

} // namespace

ScenePoint ArrowTarget(const TActor& swimmer, Arrow arrow, int32_t backgroundWidth, int32_t backgroundHeight)
{
    const int32_t step = StrokesPerArrowStep * swimmer.Speed;
    ScenePoint target{swimmer.TargetX, swimmer.TargetY};
    switch (arrow) {
    case Arrow::Left:
        target.X = StepOnAxis(swimmer.X, swimmer.TargetX, -step);
        break;
    case Arrow::Right:
        target.X = StepOnAxis(swimmer.X, swimmer.TargetX, step);
        break;
    case Arrow::Up:
        target.Y = StepOnAxis(swimmer.Y, swimmer.TargetY, -step);
        break;
    case Arrow::Down:
        target.Y = StepOnAxis(swimmer.Y, swimmer.TargetY, step);
        break;
    }
    target.X = std::clamp(target.X, 0, backgroundWidth - 1);
    target.Y = std::clamp(target.Y, 0, backgroundHeight - 1);
    return target;
}
