// The sound player's costs: Open of a tune not kept yet (the synthesiser's
// verdict) and the time from Play to its first sound, Open of a kept tune,
// Play on a playing player (every pointer move while dragging), the silence
// between the end of a tune and its restart, and the process's CPU while
// the music loops. Runs on SDL's dummy driver unless SDL_AUDIODRIVER says
// otherwise, with a tune cache folder of its own, empty at the start.

#include "platform/Application.h"
#include "sound/Music.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"
#include "sound/SoundPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

SoundEngine* engine = nullptr;

void PlayOnAPlayingPlayer(benchmark::State& bench)
{
    SoundPlayer wav1(*engine);
    wav1.FileName = SoundFilePath("oyogu.wav");
    wav1.Open();
    wav1.Play();
    for (auto _ : bench) {
        wav1.Play();
        if (wav1.GetMode() != SoundPlayer::Mode::Playing) {
            bench.PauseTiming();
            wav1.Play();  // the splash ended: start it again, untimed
            bench.ResumeTiming();
        }
    }
}
BENCHMARK(PlayOnAPlayingPlayer);

void OpenTune(benchmark::State& bench, const char* name)
{
    SoundPlayer mp1(*engine);
    mp1.FileName = SoundFilePath(name);
    for (auto _ : bench)
        mp1.Open();
    bench.SetLabel(name);
}
BENCHMARK_CAPTURE(OpenTune, title, "aug02.mid")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenTune, scene, "aug01.mid")->Unit(benchmark::kMillisecond);

// A click on the first beat of a half-second bar, and nothing else: the
// distance between the clicks of two loops is the bar plus the gap.
QByteArray ClickTune()
{
    const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0,  // 480 ticks a quarter
        'M', 'T', 'r', 'k', 0, 0, 0, 20,
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us a quarter
        0x00, 0x99, 76, 127,                        // hi wood block
        0x60, 0x89, 76, 0,                          // off at tick 96
        0x81, 0x00, 0xFF, 0x2F, 0x00,               // the bar ends at tick 224
    };
    QByteArray tune(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return tune;
}

struct Capture {
    std::mutex mutex;
    std::vector<int16_t> left;
    static void Mix(void* self, const int16_t* frames, int count)
    {
        auto* c = static_cast<Capture*>(self);
        std::lock_guard lock(c->mutex);
        for (int i = 0; i < count; ++i)
            c->left.push_back(frames[2 * i]);
    }
};

// Lets the event loop run for a while, idle between events (QTest::qWait
// would wake every few milliseconds and be counted as our CPU).
void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void LoopGap()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("click.mid");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(ClickTune());
    file.close();
    const double barSeconds = 224.0 / 480.0 * 0.5;

    SoundPlayer mp1(*engine);
    mp1.OnNotify = [](SoundPlayer& p) { RestartMusicAfterItsEnd(p); };
    mp1.FileName = SystemPath(path);
    mp1.Open();
    RunEventLoop(500);  // made meanwhile: only the restarts are measured
    Capture capture;
    engine->SetTap(&Capture::Mix, &capture);
    PlayMusic(mp1);
    RunEventLoop(static_cast<int>(barSeconds * 12 * 1000));
    engine->SetTap(nullptr, nullptr);

    std::vector<int16_t> left;
    {
        std::lock_guard lock(capture.mutex);
        left = capture.left;
    }
    // Onsets: a loud sample after at least 20 ms of near silence.
    std::vector<size_t> onsets;
    size_t quiet = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        if (std::abs(static_cast<int>(left[i])) > 2000) {
            if (quiet > 882)
                onsets.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    // The wood block may click twice in a bar: the loop's period is then
    // two onsets long.
    std::vector<double> gaps;
    for (size_t i = 0; i + 1 < onsets.size(); ++i) {
        size_t next = i + 1;
        if ((onsets[next] - onsets[i]) / 44100.0 < barSeconds && next + 1 < onsets.size())
            ++next;
        gaps.push_back((onsets[next] - onsets[i]) / 44100.0 - barSeconds);
        i = next - 1;
    }
    if (gaps.empty()) {
        std::printf("loop gap: no loops heard\n");
        return;
    }
    std::printf("loop gap (silence between the end of a tune and its restart): median %.1f ms, min %.1f ms, "
                "max %.1f ms over %zu restarts\n",
                Median(gaps) * 1000, *std::min_element(gaps.begin(), gaps.end()) * 1000,
                *std::max_element(gaps.begin(), gaps.end()) * 1000, gaps.size());
}

// Each tune opened the first time (not kept yet: the synthesiser is loaded
// and gives its verdict, the tune is then rendered ahead into the cache
// folder), the time from Play to the first sound mixed, and the same tune
// opened again (read back from the folder).
void FirstOpenAndPlay()
{
    for (const char* name : {"aug02.mid", "aug01.mid"}) {
        SoundPlayer mp1(*engine);
        mp1.FileName = SoundFilePath(name);
        QElapsedTimer timer;
        timer.start();
        mp1.Open();
        const double open = timer.nsecsElapsed() / 1e6;
        Capture capture;
        engine->SetTap(&Capture::Mix, &capture);
        timer.restart();
        mp1.Play();
        double heard = -1;
        while (heard < 0 && timer.elapsed() < 5000) {
            RunEventLoop(1);
            std::lock_guard lock(capture.mutex);
            if (std::any_of(capture.left.begin(), capture.left.end(), [](int16_t s) { return s != 0; }))
                heard = timer.nsecsElapsed() / 1e6;
        }
        engine->SetTap(nullptr, nullptr);
        RunEventLoop(1500);  // rendered ahead and kept meanwhile
        timer.restart();
        SoundPlayer again(*engine);
        again.FileName = SoundFilePath(name);
        again.Open();
        std::printf("%s not kept yet: Open %.1f ms, Play to the first sound mixed %.1f ms (the output mixes every "
                    "%.0f ms); kept: Open %.2f ms\n",
                    name, open, heard, 2048 / 44.1, timer.nsecsElapsed() / 1e6);
    }
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void CpuWhileTheMusicLoops()
{
    SoundPlayer mp1(*engine);
    mp1.OnNotify = [](SoundPlayer& p) { RestartMusicAfterItsEnd(p); };
    mp1.FileName = SoundFilePath("aug01.mid");
    mp1.Open();
    const double start = CpuSeconds();
    PlayMusic(mp1);
    // The tune is rendered once, in its first seconds; it then loops from
    // what was rendered.
    RunEventLoop(3000);
    const double firstSeconds = CpuSeconds() - start;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = CpuSeconds();
    RunEventLoop(20000);
    const double cpu = CpuSeconds() - cpu0;
    std::printf("process CPU while the scene music plays: %.0f ms in its first 3 s (rendering it once), then "
                "%.2f %% of one core over %.1f s\n",
                firstSeconds * 1000, 100.0 * cpu / (wall.elapsed() / 1000.0), wall.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    SoundEngine::PrepareProcess();
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("ポロネラ"));
    QTemporaryDir cache;
    SoundOptions options;
    options.TuneCacheFolder = SystemPath(cache.path());
    SoundEngine sound(options);
    engine = &sound;
    SetProgramFolder(QStringLiteral(SOUND_DIR));  // the build's copies of the sound files
    FirstOpenAndPlay();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LoopGap();
    CpuWhileTheMusicLoops();
    return 0;
}
