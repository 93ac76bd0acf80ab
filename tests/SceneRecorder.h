#pragma once
// A stand-in for the compositor and the swim sound: records every call the
// scene makes, and can make the swim-sound request fail.

#include "scene/Scene.h"

#include <stdexcept>
#include <string>
#include <vector>

struct SceneCall {
    enum Kind { Draw, Present, Restore, SwimSound } kind;
    int32_t x = 0, y = 0, frame = 0, row = 0;

    bool operator==(const SceneCall&) const = default;
};

class SceneRecorder : public SceneOutput {
public:
    std::vector<SceneCall> calls;
    bool failSwimSound = false;
    int32_t width = 512;
    int32_t height = 512;

    void DrawCell(const TActor& a) override { calls.push_back({SceneCall::Draw, a.X, a.Y, a.Frame, a.Row}); }
    void PresentScene() override { calls.push_back({SceneCall::Present}); }
    void RestoreBackground(const TActor& a) override { calls.push_back({SceneCall::Restore, a.X, a.Y}); }
    void PlaySwimSound() override
    {
        calls.push_back({SceneCall::SwimSound});
        if (failSwimSound)
            throw std::runtime_error("no swim sound");
    }
    int32_t BackgroundWidth() const override { return width; }
    int32_t BackgroundHeight() const override { return height; }

    int Count(SceneCall::Kind kind) const
    {
        int n = 0;
        for (const SceneCall& c : calls)
            n += c.kind == kind;
        return n;
    }
    // The cell drawn by the most recent tick.
    SceneCall LastDraw() const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == SceneCall::Draw)
                return *it;
        throw std::logic_error("nothing drawn");
    }
};
