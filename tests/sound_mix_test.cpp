// What comes out of the mixer, sample for sample, with nothing mixing but
// the test itself: it mixes a buffer at a time and lets the event loop
// deliver the players' notices in between, as a sound device would. These
// are the faults a person hears: a swim sound that dies after a voice
// button, a tune mixed over its own start after a switch, a seam in the
// music's loop.

#include "SoundTestKit.h"
#include "TestEngine.h"
#include "TestGuards.h"
#include "platform/HandlerGuard.h"
#include "scene/SceneWindow.h"
#include "sound/DecoderService.h"
#include "sound/Music.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Buffer = 1024;

class SoundMixTest : public testing::Test {
protected:
    SoundMixTest()
    {
        WriteFile(Path("oyogu.wav"), RampWave(4410));    // 0.1 s
        WriteFile(Path("warai0.wav"), RampWave(2205));   // 0.05 s
        WriteFile(Path("title.mid"), ShortTune(6, 150000));   // 0.9 s
        WriteFile(Path("scene.mid"), ShortTune(5, 200000));   // 1 s
    }
    ~SoundMixTest() override { QCoreApplication::processEvents(); }

    std::filesystem::path Path(const char* name) const { return SystemPath(dir.filePath(QString::fromUtf8(name))); }

    // Mixes `frames` frames a buffer at a time; notices are delivered
    // between buffers unless `quietly`. Returns the left channel.
    std::vector<int16_t> Pump(int frames, bool quietly = false)
    {
        std::vector<int16_t> left;
        std::vector<int16_t> block(2 * Buffer);
        for (int done = 0; done < frames; done += Buffer) {
            const int n = std::min(Buffer, frames - done);
            TheEngine().Pump(block.data(), n);
            for (int i = 0; i < n; ++i)
                left.push_back(block[2 * static_cast<size_t>(i)]);
            pumped += n;
            if (!quietly)
                QCoreApplication::processEvents();
        }
        return left;
    }
    std::vector<int16_t> PumpQuietly(int frames) { return Pump(frames, true); }

    // A tune as it sounds from its start, ringing included, played alone.
    std::vector<int16_t> Reference(const char* name, int frames)
    {
        SoundPlayer reference{TheEngine()};
        reference.FileName = Path(name);
        reference.Open();
        reference.Play();
        return Pump(frames);
    }

    QTemporaryDir dir;
    UseProgramFolder folder{dir.path()};
    long pumped = 0;
};

// How far two stretches of sound differ, relative to the loudness of the
// expected one: 0 for the same samples.
double Difference(const std::vector<int16_t>& heard, const std::vector<int16_t>& expected)
{
    double diff = 0, energy = 0;
    for (size_t i = 0; i < std::min(heard.size(), expected.size()); ++i) {
        diff += std::pow(heard[i] - expected[i], 2.0);
        energy += std::pow(expected[i], 2.0);
    }
    return energy > 0 ? diff / energy : diff;
}

// The scene window with its swim sound opened, its timer still.
struct SceneWithSwimSound {
    SceneWithSwimSound()
    {
        window.Timer1.SetEnabled(false);
        window.wav1.FileName = SoundFilePath("oyogu.wav");
        window.wav1.Open();
    }
    SceneState state;
    Sounds sounds{TheEngine()};
    Tform1 window{state, sounds};
};

} // namespace

// Drag (the splash starts), a voice button (it stops), drag again (it goes
// on from where it stopped and plays to its end), drag again: it plays again
// from its start.
TEST_F(SoundMixTest, theSwimSoundPlaysAgainAfterAVoiceButtonCycle)
{
    SceneWithSwimSound scene;
    Tform1& window = scene.window;

    window.FormMouseDown(MouseButton::Left, 200, 400);
    const RampReading first = ReadRamp(Pump(2048));
    EXPECT_LE(first.firstValue, 2);
    EXPECT_GT(first.lastValue, 2000);

    window.Button1Click();  // 笑う
    const RampReading clip = ReadRamp(Pump(3072));  // the clip alone, to its end
    EXPECT_LE(clip.firstValue, 2);
    EXPECT_LT(clip.lastValue, 2300);

    window.FormMouseMove(210, 400);
    const RampReading resumed = ReadRamp(Pump(3072));
    EXPECT_FALSE(resumed.restarted);
    EXPECT_GT(resumed.firstValue, 2000);
    EXPECT_GE(resumed.lastValue, 4400);  // to its end

    window.FormMouseMove(220, 400);
    const RampReading again = ReadRamp(Pump(2048));
    EXPECT_LE(again.firstValue, 2);
    EXPECT_GT(again.lastValue, 2000);
}

// はじめる switches the music; a second はじめる re-opens the scene tune.
// Each time the new tune is heard from its start, alone.
TEST_F(SoundMixTest, aSwitchedOrReopenedTuneIsHeardFromItsStartAndAlone)
{
    const int seconds = 44100;
    const std::vector<int16_t> scene = Reference("scene.mid", 2 * seconds);

    SoundPlayer mp1{TheEngine()};
    mp1.OnNotify = [](SoundPlayer& p) { RestartMusicAfterItsEnd(p); };
    mp1.FileName = Path("title.mid");
    mp1.Open();
    PlayMusic(mp1);
    Pump(seconds + seconds / 2);  // past the title tune's end, into its second play

    // The synthesiser's chorus runs on from the tune it rendered before, so
    // a trace of difference (some -30 dB) remains; a second copy of the tune
    // mixed in would differ as much as the tune itself.
    SwitchMusic(mp1, "scene.mid");
    const std::vector<int16_t> switched = Pump(seconds);
    EXPECT_LT(Difference(switched, scene), 1e-2);

    Pump(seconds / 4);  // into the scene tune's ringing and its second play
    SwitchMusic(mp1, "scene.mid");
    const std::vector<int16_t> reopened = Pump(seconds);
    EXPECT_LT(Difference(reopened, scene), 1e-2);
}

// The music's loop: the end is reported at the tune's last note, the
// restart follows within one audio buffer, and the last notes ring on over
// the new start, sample for sample.
TEST_F(SoundMixTest, theMusicLoopsWithinOneBufferAndItsLastNotesRingOverTheRestart)
{
    const int songFrames = 44100;  // five quarters at 0.2 s
    const int ringFrames = 2 * 44100;
    const std::vector<int16_t> scene = Reference("scene.mid", songFrames + ringFrames);
    pumped = 0;

    long endHeardAt = -1;
    SoundPlayer mp1{TheEngine()};
    mp1.OnNotify = [&](SoundPlayer& p) {
        if (endHeardAt < 0 && p.NotifyResult() == nrSuccessful)
            endHeardAt = pumped;
        RestartMusicAfterItsEnd(p);
    };
    mp1.FileName = Path("scene.mid");
    mp1.Open();
    PlayMusic(mp1);
    const std::vector<int16_t> heard = Pump(songFrames + ringFrames);

    ASSERT_GE(endHeardAt, songFrames);
    EXPECT_LE(endHeardAt, songFrames + Buffer);  // reported at the last note, not seconds after
    const auto restart = static_cast<size_t>(endHeardAt);
    // Before the restart: the tune and then its ringing, as played alone.
    EXPECT_EQ(Difference({heard.begin(), heard.begin() + static_cast<long>(restart)},
                         {scene.begin(), scene.begin() + static_cast<long>(restart)}),
              0.0);
    // From the restart to the next end: the start again, with the ringing
    // going on under it.
    std::vector<int16_t> expected;
    for (size_t i = restart; i < restart + songFrames; ++i) {
        const int ringing = i < scene.size() ? scene[i] : 0;
        expected.push_back(static_cast<int16_t>(std::clamp(scene[i - restart] + ringing, -32768, 32767)));
    }
    EXPECT_EQ(Difference({heard.begin() + static_cast<long>(restart), heard.begin() + static_cast<long>(restart + songFrames)},
                         expected),
              0.0);
}



// The swim sound reaches its end in the very mixing pass that runs as 笑う
// stops it, before the end's notice is handled: the stop must take the end
// in, or the next drag resumes a play that has ended and every later drag
// is silent.
TEST_F(SoundMixTest, aStopInTheSameMixingPassAsTheEndLeavesTheSwimSoundPlayable)
{
    SceneWithSwimSound scene;
    Tform1& window = scene.window;
    window.FormMouseDown(MouseButton::Left, 200, 400);
    PumpQuietly(4096);  // 4410 frames in all: a few hundred to go

    bool mixed = false;
    TheEngine().SetCommandHook([&] {
        if (!std::exchange(mixed, true))
            PumpQuietly(Buffer);  // the end, mixed as the stop comes in
    });
    window.Button1Click();  // 笑う: stops the swim sound, plays the clip
    TheEngine().SetCommandHook({});
    Pump(4096);  // the clip to its end

    for (int drag = 0; drag < 3; ++drag) {
        window.FormMouseMove(210 + drag, 400);
        const RampReading splash = ReadRamp(Pump(4608));
        EXPECT_LE(splash.firstValue, 2) << "drag " << drag;
        EXPECT_GE(splash.lastValue, 4400) << "drag " << drag;
    }
}

// The old tune has ended in the mixer, its notice not yet handled, when the
// switch comes: its end arrives as successful, and the restart it asks for
// finds the new tune playing, which plays on: one music.
TEST_F(SoundMixTest, aSuccessfulEndWaitingAtTheSwitchDoesNotDoubleTheMusic)
{
    const std::vector<int16_t> scene = Reference("scene.mid", 30000);
    std::vector<TMPNotifyValues> notices;
    SoundPlayer mp1{TheEngine()};
    mp1.OnNotify = [&](SoundPlayer& p) {
        notices.push_back(p.NotifyResult());
        RestartMusicAfterItsEnd(p);
    };
    mp1.FileName = Path("title.mid");
    mp1.Open();
    PlayMusic(mp1);
    PumpQuietly(44100);  // past the title tune's end (0.9 s)
    SwitchMusic(mp1, "scene.mid");
    const std::vector<int16_t> heard = Pump(30000);  // short of the scene tune's end (1 s)
    EXPECT_EQ(notices, (std::vector<TMPNotifyValues>{nrSuccessful, nrSuperseded}));
    EXPECT_EQ(mp1.GetMode(), SoundPlayer::Mode::Playing);
    EXPECT_LT(Difference(heard, scene), 1e-2);
}

// The same, with the switch failing: the old tune's successful end is then
// handled by a player that is closed, and its restart fails.
TEST_F(SoundMixTest, aSuccessfulNoticeAfterAFailedReOpenRaisesNoDevice)
{
    const CollectErrorBoxes errors;
    std::vector<TMPNotifyValues> notices;
    SoundPlayer mp1{TheEngine()};
    mp1.OnNotify = [&](SoundPlayer& p) {
        notices.push_back(p.NotifyResult());
        Guard([&] { RestartMusicAfterItsEnd(p); });
    };
    mp1.FileName = Path("title.mid");
    mp1.Open();
    PlayMusic(mp1);
    PumpQuietly(44100);
    mp1.FileName = Path("missing.mid");
    EXPECT_THROW(mp1.Open(), SoundDeviceError);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.boxes.empty(); }, 2000));
    EXPECT_EQ(notices, (std::vector<TMPNotifyValues>{nrSuccessful}));
    EXPECT_EQ(errors.boxes, (std::vector<QString>{QStringLiteral("MCI ﾃﾞﾊﾞｲｽがありません.")}));
}

// A tune of seven minutes and a wave of two hours open, sound, and hold no
// more than a few seconds of their samples in memory, however far they play.
TEST_F(SoundMixTest, aSevenMinuteTuneAndATwoHourWavePlayFromAFewSecondsOfSamples)
{
    WriteFile(Path("long.mid"), ShortTune(140, 3000000));  // 140 notes of 3 s
    const std::filesystem::path wave = Path("long.wav");
    {
        // Two hours at 44.1 kHz, 16-bit stereo, a tone in its first second
        // and silence after, the file sparse on disk.
        QByteArray head = ToneWave({.Channels = 2}, 44100);
        const uint64_t dataBytes = 2ull * 3600 * 44100 * 4;
        for (int i = 0; i < 4; ++i) {
            head[40 + i] = static_cast<char>((dataBytes >> (8 * i)) & 0xFF);
            head[4 + i] = static_cast<char>(((dataBytes + 36) >> (8 * i)) & 0xFF);
        }
        WriteFile(wave, head);
        std::filesystem::resize_file(wave, 44 + dataBytes);
    }
    constexpr size_t Bound = 3u << 20;
    for (const char* name : {"long.mid", "long.wav"}) {
        SoundPlayer player{TheEngine()};
        std::vector<TMPNotifyValues> notices;
        player.OnNotify = [&](SoundPlayer& p) { notices.push_back(p.NotifyResult()); };
        player.FileName = Path(name);
        player.Open();
        player.Play();
        const std::vector<int16_t> start = Pump(44100);
        EXPECT_GT(*std::max_element(start.begin(), start.end()), 2000) << name;
        size_t largest = 0;
        for (int second = 0; second < 30; ++second) {
            Pump(44100);
            largest = std::max(largest, TheEngine().Decoder().BytesHeld());
        }
        EXPECT_LE(largest, Bound) << name;
        EXPECT_TRUE(notices.empty()) << name;
        EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Playing) << name;
        std::printf("%s: at most %.2f MB of samples held over its first 31 s\n", name, largest / 1048576.0);
    }
}
