// One tick of the scene's logic (frame rule, motion, counters) with the
// drawing and the sound left out.

#include "scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

class NoOutput : public SceneOutput {
public:
    void DrawCell(const TActor& a) override { benchmark::DoNotOptimize(a.Frame); }
    void PresentScene() override {}
    void RestoreBackground(const TActor& a) override { benchmark::DoNotOptimize(a.X); }
    void PlaySwimSound() override {}
    int32_t BackgroundWidth() const override { return 512; }
    int32_t BackgroundHeight() const override { return 512; }
};

void SceneLogicTick(benchmark::State& bench)
{
    SceneState state;
    NoOutput output;
    Scene scene{state, output};
    scene.PlaceSwimmer();
    scene.FormMouseDown(MouseButton::Left, 0, 0);
    int32_t x = 0;
    for (auto _ : bench) {
        // Keep the swimmer moving: a target that sweeps across the sea.
        x = (x + 7) % 512;
        scene.FormMouseMove(x, 400 + x % 50);
        scene.Timer1Timer();
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(SceneLogicTick);

} // namespace
