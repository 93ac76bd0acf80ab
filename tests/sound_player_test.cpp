// The sound player's rules: what Play does in each state, the notices and
// their kinds, the one-shot settings, files that cannot be played, the music
// loop and switch, and that sound really comes out.

#include "SoundTestKit.h"
#include "TestEngine.h"
#include "TestGuards.h"
#include "platform/HandlerGuard.h"
#include "sound/Music.h"
#include "sound/SoundEngine.h"
#include "sound/SoundError.h"
#include "sound/SoundFiles.h"
#include "sound/SoundPlayer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class SoundPlayerTest : public testing::Test {
protected:
    SoundPlayerTest()
    {
        WriteFile(Path("ramp.wav"), RampWave(44100 / 2));       // half a second
        WriteFile(Path("long.wav"), RampWave(44100 * 4));       // four seconds
        WriteFile(Path("tune.mid"), ShortTune(2, 100000));      // 0.2 s
        WriteFile(Path("other.mid"), ShortTune(40, 500000));    // 20 s
        player.OnNotify = [this](SoundPlayer& p) { notices.push_back(p.NotifyResult()); };
    }

    std::filesystem::path Path(const char* name) const { return SystemPath(dir.filePath(QString::fromUtf8(name))); }
    void OpenFile(SoundPlayer& p, const char* name)
    {
        p.FileName = Path(name);
        p.Open();
    }
    // Runs the event loop until `count` notices have come, or a while has passed.
    bool NoticesCome(size_t count, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return notices.size() >= count; }, ms);
    }
    // Lets queued notices arrive without waiting for new ones.
    void DeliverQueued() { QCoreApplication::processEvents(); }

    QTemporaryDir dir;
    SoundPlayer player{TheEngine()};
    std::vector<TMPNotifyValues> notices;
    OutputTap tap;
};

// A wait condition: the ramp wave has been heard past `value`.
std::function<bool(const std::vector<int16_t>&)> RampPast(int value)
{
    return [value](const std::vector<int16_t>& samples) { return ReadRamp(samples).lastValue > value; };
}

int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

std::string MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const SoundDeviceError& e) {
        return e.what();
    }
    return "(nothing raised)";
}

} // namespace

TEST_F(SoundPlayerTest, aClosedPlayerRaisesNoDeviceOnPlayAndStop)
{
    EXPECT_EQ(MessageOf([&] { player.Play(); }), "MCI ﾃﾞﾊﾞｲｽがありません");
    EXPECT_EQ(MessageOf([&] { player.Stop(); }), "MCI ﾃﾞﾊﾞｲｽがありません");
    EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Closed);
    EXPECT_EQ(player.NotifyResult(), nrSuccessful);
}

TEST_F(SoundPlayerTest, justOpenedItPlaysFromTheStartAndReportsTheEndAsSuccessful)
{
    OpenFile(player, "ramp.wav");
    EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Stopped);
    tap.Take();
    player.Play();
    EXPECT_TRUE(notices.empty());  // never inside the call
    ASSERT_TRUE(NoticesCome(1));
    EXPECT_EQ(notices, (std::vector<TMPNotifyValues>{nrSuccessful}));
    EXPECT_EQ(ReadRamp(tap.Take()).firstValue, 1);
    EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Stopped);
}

TEST_F(SoundPlayerTest, playWhilePlayingPlaysOnAndSupersedesTheWaitingNotice)
{
    OpenFile(player, "ramp.wav");
    tap.Take();
    player.Play();
    ASSERT_TRUE(tap.WaitFor(RampPast(2000), 3s));
    player.Play();
    player.Play();
    EXPECT_TRUE(notices.empty());
    ASSERT_TRUE(NoticesCome(3));
    EXPECT_EQ(notices, (std::vector<TMPNotifyValues>{nrSuperseded, nrSuperseded, nrSuccessful}));
    const RampReading ramp = ReadRamp(tap.Take());
    EXPECT_EQ(ramp.firstValue, 1);
    EXPECT_FALSE(ramp.restarted);
    EXPECT_GE(ramp.lastValue, 44100 / 2 - 8);  // played through once, to its end
}

TEST_F(SoundPlayerTest, playAtTheEndRewindsAndPlaysFromTheStart)
{
    OpenFile(player, "ramp.wav");
    player.Play();
    ASSERT_TRUE(NoticesCome(1));
    // The end is noticed as it is mixed, which can be before the output has
    // handed on the block that holds it: that block is the first play's.
    ASSERT_TRUE(tap.WaitFor(RampPast(44100 / 2 - 1), 3s));
    tap.Take();
    player.Play();
    ASSERT_TRUE(NoticesCome(2));
    const RampReading ramp = ReadRamp(tap.Take());
    EXPECT_EQ(ramp.firstValue, 1);
    EXPECT_EQ(notices.back(), nrSuccessful);
}

TEST_F(SoundPlayerTest, playAfterStopResumesWhereItStopped)
{
    OpenFile(player, "long.wav");
    tap.Take();
    player.Play();
    ASSERT_TRUE(tap.WaitFor(RampPast(8000), 3s));
    player.Stop();
    const RampReading before = ReadRamp(tap.Take());
    ASSERT_GT(before.lastValue, 1000);
    ASSERT_TRUE(NoticesCome(1));
    EXPECT_EQ(notices.back(), nrAborted);
    EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Stopped);

    tap.Take();
    player.Play();
    ASSERT_TRUE(tap.WaitFor(RampPast(before.lastValue + 4000), 3s));
    player.Stop();
    const RampReading after = ReadRamp(tap.Take());
    EXPECT_FALSE(after.restarted);
    EXPECT_GT(after.firstValue, before.lastValue - 3000);  // within a buffer or two of the stop
    EXPECT_GT(after.lastValue, before.lastValue);
}

TEST_F(SoundPlayerTest, aReOpenCutsThePlayShortAndItsNoticeArrivesAborted)
{
    OpenFile(player, "long.wav");
    player.Play();
    OpenFile(player, "ramp.wav");
    EXPECT_TRUE(notices.empty());
    ASSERT_TRUE(NoticesCome(1));
    EXPECT_EQ(notices, (std::vector<TMPNotifyValues>{nrAborted}));
    EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Stopped);
}

TEST_F(SoundPlayerTest, oneShotSettingsApplyToTheNextCommandOnly)
{
    OpenFile(player, "ramp.wav");
    player.SetNotify(false);
    player.Play();  // no notice asked
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.GetMode() == SoundPlayer::Mode::Stopped; }, 5000));
    DeliverQueued();
    EXPECT_TRUE(notices.empty());

    player.Play();  // the default asks again
    ASSERT_TRUE(NoticesCome(1));
    EXPECT_EQ(notices.back(), nrSuccessful);

    // A notice asked of Open answers the close inside it and the open.
    notices.clear();
    player.SetNotify(true);
    OpenFile(player, "ramp.wav");
    ASSERT_TRUE(NoticesCome(2));
    EXPECT_EQ(notices, (std::vector<TMPNotifyValues>{nrSuccessful, nrSuccessful}));

    // And of Stop: the play's own notice is aborted, the stop's successful.
    notices.clear();
    player.Play();
    player.SetNotify(true);
    player.SetWait(true);
    player.Stop();
    ASSERT_TRUE(NoticesCome(2));
    EXPECT_EQ(notices, (std::vector<TMPNotifyValues>{nrAborted, nrSuccessful}));
    player.Stop();
    DeliverQueued();
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(SoundPlayerTest, withoutAutoRewindAPlayAtTheEndPlaysNothing)
{
    OpenFile(player, "ramp.wav");
    player.Play();
    ASSERT_TRUE(NoticesCome(1));
    player.AutoRewind = false;
    tap.Take();
    player.Play();
    ASSERT_TRUE(NoticesCome(2));
    EXPECT_EQ(notices.back(), nrSuccessful);
    EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Stopped);
    EXPECT_EQ(ReadRamp(tap.Take()).firstValue, 0);
}

// Files that cannot be played: each raises a readable error and leaves the
// player closed.
TEST_F(SoundPlayerTest, filesThatCannotBePlayedAreRefusedAtOpen)
{
    WriteFile(Path("empty.mid"), {});
    WriteFile(Path("empty.wav"), {});
    WriteFile(Path("cut.mid"), ShortTune(4, 500000).left(40));
    WriteFile(Path("cut.wav"), RampWave(1000).left(30));
    QByteArray noise;
    for (int i = 0; i < 5000; ++i)
        noise.append(static_cast<char>((i * 7919) % 251));
    WriteFile(Path("noise.mid"), noise);
    WriteFile(Path("noise.wav"), noise);
    WriteFile(Path("wave.mid"), RampWave(1000));
    WriteFile(Path("tune.wav"), ShortTune(2, 500000));
    WriteFile(Path("tune.ogg"), ShortTune(2, 500000));
    // No whole frame of sound.
    WriteFile(Path("nodata.wav"), SilentPcmWave(22050, 1, 16, 0));
    WriteFile(Path("halfframe.wav"), SilentPcmWave(22050, 1, 16, 1));
    // A MIDI file is read through when it is opened: one of more than a
    // megabyte (millions of tempo changes, say) is refused unread.
    WriteFile(Path("huge.mid"), ShortTune(1, 500000) + QByteArray(1100 * 1024, '\0'));
    WriteFile(Path("mpeg.wav"), [] {
        QByteArray wave = SilentPcmWave(22050, 1, 16, 100);
        wave[20] = 0x55;  // MPEG layer 3 in a wave: no decoder for it here
        return wave;
    }());
    // Tunes the file's structure allows but the synthesiser cannot play:
    // time in SMPTE frames, and a header longer than six bytes.
    WriteFile(Path("smpte.mid"), [] {
        QByteArray tune = ShortTune(2, 500000);
        tune[12] = static_cast<char>(0xE7);  // 25 frames a second
        tune[13] = 40;                       // 40 ticks a frame
        return tune;
    }());
    WriteFile(Path("long-header.mid"), [] {
        QByteArray tune = ShortTune(2, 500000);
        tune[7] = 8;
        tune.insert(14, QByteArray(2, '\0'));
        return tune;
    }());
    QDir(dir.path()).mkdir(QStringLiteral("folder.mid"));

    const struct {
        const char* name;
        const char* says;
    } rows[] = {
        {"missing.mid", "ファイルが見つかりません"},
        {"missing.wav", "ファイルが見つかりません"},
        {"empty.mid", "MIDI ファイルとして読めません"},
        {"empty.wav", "WAVE ファイルとして読めません"},
        {"cut.mid", "MIDI ファイルとして読めません"},
        {"cut.wav", "WAVE ファイルとして読めません"},
        {"noise.mid", "MIDI ファイルとして読めません"},
        {"noise.wav", "WAVE ファイルとして読めません"},
        {"wave.mid", "MIDI ファイルとして読めません"},
        {"tune.wav", "WAVE ファイルとして読めません"},
        {"tune.ogg", "この種類のファイルを再生できる装置がありません"},
        {"folder.mid", "ファイルではありません"},
        {"nodata.wav", "WAVE ファイルとして読めません"},
        {"halfframe.wav", "WAVE ファイルとして読めません"},
        {"mpeg.wav", "WAVE ファイルとして読めません"},
        {"huge.mid", "ファイルが大きすぎます"},
        {"smpte.mid", "MIDI ファイルとして読めません"},
        {"long-header.mid", "MIDI ファイルとして読めません"},
    };
    for (const auto& row : rows) {
        OpenFile(player, "ramp.wav");
        player.FileName = Path(row.name);
        const std::string message = MessageOf([&] { player.Open(); });
        EXPECT_EQ(message.rfind(row.says, 0), 0u) << row.name << ": " << message;
        EXPECT_NE(message.find(row.name), std::string::npos) << row.name << ": " << message;
        EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Closed) << row.name;
        EXPECT_NE(player.ResultCode(), 0) << row.name;
        EXPECT_EQ(MessageOf([&] { player.Play(); }), "MCI ﾃﾞﾊﾞｲｽがありません") << row.name;
    }
    player.FileName.clear();
    EXPECT_EQ(MessageOf([&] { player.Open(); }), "ファイル名が指定されていません");
}

// Waves in every format a recorder or an editor might write, some with
// header fields that disagree: each either plays, with sound, to its end,
// or is refused when it is opened. None opens and then stays silent.
TEST_F(SoundPlayerTest, aWaveEitherPlaysWithSoundOrIsRefusedAtOpen)
{
    const int tenth = 4410;
    const struct {
        const char* name;
        ToneFormat format;
    } waves[] = {
        {"block-align-8.wav", {.Channels = 2, .BlockAlign = 8}},
        {"block-align-1.wav", {.Channels = 2, .BlockAlign = 1}},
        {"byte-rate-0.wav", {.ByteRate = 1}},
        {"pcm8.wav", {.Bits = 8}},
        {"pcm24.wav", {.Bits = 24}},
        {"pcm32.wav", {.Bits = 32}},
        {"float.wav", {.FormatTag = 3, .Bits = 32}},
        {"float16.wav", {.FormatTag = 3, .Bits = 16}},
        {"48k.wav", {.Rate = 48000}},
        {"8k-stereo.wav", {.Rate = 8000, .Channels = 2}},
        {"six-channels.wav", {.Channels = 6}},
        {"pcm12.wav", {.Bits = 12}},
    };
    int played = 0;
    for (const auto& wave : waves) {
        WriteFile(Path(wave.name), ToneWave(wave.format, tenth * wave.format.Rate / 44100));
        player.FileName = Path(wave.name);
        const std::string refusal = MessageOf([&] { player.Open(); });
        if (refusal != "(nothing raised)") {
            EXPECT_EQ(refusal, "WAVE ファイルとして読めません (" + Path(wave.name).string() + ")");
            EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Closed) << wave.name;
            continue;
        }
        notices.clear();
        tap.Take();
        player.Play();
        ASSERT_TRUE(NoticesCome(1)) << wave.name;
        EXPECT_EQ(notices, std::vector<TMPNotifyValues>{nrSuccessful}) << wave.name;
        EXPECT_GT(Peak(tap.Take()), 4000) << wave.name << " played silently";
        ++played;
    }
    EXPECT_GE(played, 9);
}

// Twenty thousand notes at once overflow the synthesiser's queue: it warns
// once per kind of trouble, not once per note.
TEST_F(SoundPlayerTest, aDenseTuneMakesTheSynthesiserWarnOnceNotPerNote)
{
    QByteArray track;
    for (int i = 0; i < 20000; ++i)
        track.append(QByteArray::fromRawData("\x00\x90\x3c\x64", 4));
    track.append(QByteArray::fromRawData("\x00\xff\x2f\x00", 4));
    QByteArray file = ShortTune(1, 500000).left(14);  // the header
    file.append("MTrk");
    for (int shift : {24, 16, 8, 0})
        file.append(static_cast<char>((track.size() >> shift) & 0xFF));
    file.append(track);
    WriteFile(Path("dense.mid"), file);

    QTemporaryFile said;
    ASSERT_TRUE(said.open());
    std::fflush(stderr);
    const int standardError = ::dup(2);
    ::dup2(said.handle(), 2);
    // All the notes are at the first tick: the synthesiser meets them when
    // it reads the file, which Open waits for.
    OpenFile(player, "dense.mid");
    std::fflush(stderr);
    ::dup2(standardError, 2);
    ::close(standardError);
    said.seek(0);
    const QList<QByteArray> lines = said.readAll().split('\n');
    EXPECT_LT(lines.size(), 10) << lines.front().toStdString();
}

TEST_F(SoundPlayerTest, theMusicLoopsByRestartingAfterEachEnd)
{
    player.OnNotify = [this](SoundPlayer& p) {
        notices.push_back(p.NotifyResult());
        RestartMusicAfterItsEnd(p);
    };
    OpenFile(player, "tune.mid");
    PlayMusic(player);
    ASSERT_TRUE(NoticesCome(3));
    EXPECT_EQ(notices, (std::vector<TMPNotifyValues>{nrSuccessful, nrSuccessful, nrSuccessful}));
    EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Playing);
}

TEST_F(SoundPlayerTest, onlyASuccessfulNoticeRestartsTheMusic)
{
    for (TMPNotifyValues kind : {nrSuccessful, nrSuperseded, nrAborted, nrFailure})
        EXPECT_EQ(MusicRestartsAfter(kind), kind == nrSuccessful);
}

TEST_F(SoundPlayerTest, switchingTheMusicLeavesExactlyOneTuneLooping)
{
    player.OnNotify = [this](SoundPlayer& p) {
        notices.push_back(p.NotifyResult());
        RestartMusicAfterItsEnd(p);
    };
    const UseProgramFolder folder(dir.path());
    OpenFile(player, "other.mid");
    PlayMusic(player);
    SwitchMusic(player, "tune.mid");
    EXPECT_TRUE(notices.empty());
    ASSERT_TRUE(NoticesCome(1));
    EXPECT_EQ(notices.front(), nrAborted);
    EXPECT_EQ(player.FileName, Path("tune.mid"));
    ASSERT_TRUE(NoticesCome(3));
    EXPECT_EQ(std::count(notices.begin(), notices.end(), nrAborted), 1);
}

TEST_F(SoundPlayerTest, soundComesOutWhileTheMusicPlaysAndStopsAfterStop)
{
    player.FileName = SoundFilePath("aug01.mid");
    player.Open();
    PlayMusic(player);
    tap.Take();
    EXPECT_TRUE(tap.WaitFor([](const auto& samples) { return Peak(samples) > 1000; }, 3s));
    player.Stop();
    tap.Take();
    ASSERT_TRUE(tap.WaitFor([](const auto& samples) { return samples.size() >= 8192; }, 3s));
    EXPECT_EQ(Peak(tap.Take()), 0);
}
