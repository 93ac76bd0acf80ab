// One full scene tick in the scene window: the cell composed into the
// buffer, the buffer presented into the window's surface, the background
// restored, the swimmer moved. Runs on Qt's offscreen platform.

#include "platform/Application.h"
#include "scene/SceneWindow.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

SoundEngine* engine = nullptr;

struct PaintCounter : QObject {
    long count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// Runs ticks with the swimmer kept moving by a target sweeping across the
// sea; `afterTick` runs after each tick, timed with it.
template <class AfterTick>
void Ticks(benchmark::State& bench, Tform1& window, AfterTick afterTick)
{
    window.Timer1.SetEnabled(false);
    window.Show();
    window.wav1.FileName = SoundFilePath("oyogu.wav");
    window.wav1.Open();
    window.FormMouseDown(MouseButton::Left, 0, 400);
    int32_t x = 0;
    for (auto _ : bench) {
        x = (x + 7) % 512;
        window.FormMouseMove(x, 380 + x % 60);
        window.Timer1Timer();
        afterTick();
    }
    bench.SetItemsProcessed(bench.iterations());
}

void SceneTick(benchmark::State& bench)
{
    SceneState state;
    Sounds sounds{*engine};
    Tform1 window{state, sounds};
    Ticks(bench, window, [] {});
}
BENCHMARK(SceneTick)->Unit(benchmark::kMicrosecond);

// The same, and the window's repaint of what the tick changed (at the scale
// factor QT_SCALE_FACTOR gives).
void SceneTickAndPaint(benchmark::State& bench)
{
    SceneState state;
    Sounds sounds{*engine};
    Tform1 window{state, sounds};
    PaintCounter paints;
    window.installEventFilter(&paints);
    Ticks(bench, window, [] { QCoreApplication::processEvents(); });
    bench.SetLabel("scale " + std::to_string(window.devicePixelRatio()) + ", " + std::to_string(paints.count)
                   + " paints");
}
BENCHMARK(SceneTickAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("ポロネラ"));
    SoundEngine sound;
    engine = &sound;
    SetProgramFolder(QStringLiteral(SOUND_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
