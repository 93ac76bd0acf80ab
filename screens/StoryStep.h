#pragma once
// The title screen's timer as a plain counter: each tick adds one to the
// story step and says what the screen should do for the new value.

#include <cstdint>

struct StoryState {
    int32_t StoryStep = 0;  // never reset; stops at its largest value
};

inline constexpr int StoryLines = 9;
inline constexpr int SlowStoryIntervalMs = 2000;

enum class StoryActionKind {
    Nothing,
    HideSceneAndSlowDown,  // hide the scene window, tick every 2000 ms from now on
    ShowLine,              // make story line `Line` (1 .. 9) visible
};

struct StoryAction {
    StoryActionKind Kind = StoryActionKind::Nothing;
    int Line = 0;

    bool operator==(const StoryAction&) const = default;
};

// What a story step value asks for: 1 hides the scene, 2 .. 10 show the
// lines l1 .. l9, every other value nothing.
StoryAction StoryActionFor(int32_t step);

// One tick of the title screen's timer.
StoryAction AdvanceStory(StoryState& state);
