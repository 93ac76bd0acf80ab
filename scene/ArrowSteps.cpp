#include "scene/ArrowSteps.h"

#include <algorithm>

ScenePoint ArrowTarget(const TActor& swimmer, Arrow arrow, int32_t backgroundWidth, int32_t backgroundHeight)
{
    const int32_t step = StrokesPerArrowStep * swimmer.Speed;
    ScenePoint target{swimmer.TargetX, swimmer.TargetY};
    switch (arrow) {
    case Arrow::Left:
        target.X = swimmer.X - step;
        break;
    case Arrow::Right:
        target.X = swimmer.X + step;
        break;
    case Arrow::Up:
        target.Y = swimmer.Y - step;
        break;
    case Arrow::Down:
        target.Y = swimmer.Y + step;
        break;
    }
    target.X = std::clamp(target.X, 0, backgroundWidth - 1);
    target.Y = std::clamp(target.Y, 0, backgroundHeight - 1);
    return target;
}
