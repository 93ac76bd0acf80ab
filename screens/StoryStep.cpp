/*
 * Turns each timer tick into a title-screen action. The saturating counter never wraps, so step 1,
 * which hides the scene, comes only once.
 */
#include "screens/StoryStep.h"

#include "platform/Saturate.h"

StoryAction StoryActionFor(int32_t step)
{
    if (step == 1)
        return {StoryActionKind::HideSceneAndSlowDown, 0};
    if (step >= 2 && step <= StoryLines + 1)
        return {StoryActionKind::ShowLine, step - 1};
    return {};
}

StoryAction AdvanceStory(StoryState& state)
{
    SaturatingIncrement(state.StoryStep);
    return StoryActionFor(state.StoryStep);
}
