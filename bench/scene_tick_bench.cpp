// One full scene tick in the scene window: the cell composed into the
// buffer, the buffer presented into the window's surface, the background
// restored, the swimmer moved. Runs on Qt's offscreen platform.

#include "platform/Application.h"
#include "scene/SceneWindow.h"
#include "sound/SoundFiles.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void SceneTick(benchmark::State& bench)
{
    SceneState state;
    Tform1 window{state};
    window.Show();
    window.wav1.FileName = SoundFile("oyogu.wav");
    window.wav1.Open();
    window.FormMouseDown(MouseButton::Left, 0, 400);
    int32_t x = 0;
    for (auto _ : bench) {
        // A target sweeping across the sea keeps the swimmer moving.
        x = (x + 7) % 512;
        window.FormMouseMove(x, 380 + x % 60);
        window.Timer1Timer();
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(SceneTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("ポロネラ"));
    SetProgramFolder(QStringLiteral(SOUND_DIR));
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
