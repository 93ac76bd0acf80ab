// How soon the swim sound is heard after the press, at a real server's
// null sink: the scene up, its music stopped, the left button pressed
// forty times at random moments against the output's blocks, and the
// splash found in the recording of the sink's monitor each time. Prints
// the median, the 95th percentile and the longest. Run with the server up:
// bench/audio_path.sh starts it.
//
// The moment of the press is taken as the recording's length then; the
// recorder hands its sound over in 20 ms pieces, so each figure may be up
// to that much longer than what a listener hears.

#include "ProgramParts.h"
#include "RecordedSound.h"
#include "sound/SoundPlayer.h"

#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <random>

TEST(SwimLatency, fromThePressToTheSplashAtTheSinksMonitor)
{
    ProgramParts parts;
    parts.Start();
    parts.title.Button1->click();
    parts.scene.mp1.Stop();  // the music would drown what is listened for
    const std::vector<int16_t> splash = Reference("oyogu.wav", 44100 / 10);
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    recorder.RecordFor(0.5);

    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> pause(0.2, 0.3);
    std::vector<double> latencies;
    int missed = 0;
    for (int press = 0; press < 40; ++press) {
        recorder.RecordFor(pause(random));
        const size_t pressedAt = recorder.Samples().size();
        parts.scene.FormMouseDown(MouseButton::Left, 200, 400);
        const std::vector<int16_t>& heard = recorder.RecordFor(0.4);
        const Match found = Find(heard, pressedAt, 44100 / 4, splash, 4410);
        parts.scene.FormMouseUp(MouseButton::Left);
        ASSERT_TRUE(QTest::qWaitFor([&] { return parts.scene.wav1.GetMode() != SoundPlayer::Mode::Playing; }, 5000));
        if (found.Likeness > Alike)
            latencies.push_back(static_cast<double>(found.At - pressedAt) / 44.1);
        else
            ++missed;
    }
    ASSERT_FALSE(latencies.empty());
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double share) { return latencies[static_cast<size_t>(share * (latencies.size() - 1) + 0.5)]; };
    std::printf("swim sound heard after the press, %zu presses: median %.1f ms, 95th percentile %.1f ms, "
                "longest %.1f ms; not found %d\n",
                latencies.size(), at(0.5), at(0.95), latencies.back(), missed);
}
