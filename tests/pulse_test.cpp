// The program's sound through a real PulseAudio server, as users hear it:
// a private server with a null sink is started by tests/pulse_test.sh, and
// these tests record the sink's monitor. They prove what the desktop's
// sound mixer shows for our stream, that the title music sounds and gives
// way to the scene music from its start, that the swim sound survives a
// voice button, and that the sound comes back after the server restarts.

#include "RecordedSound.h"
#include "SoundTestKit.h"
#include "TestEngine.h"
#include "TestGuards.h"
#include "app/Program.h"
#include "platform/HandlerGuard.h"
#include "sound/MidiFile.h"
#include "sound/Synthesiser.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"
#include "sound/WaveSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>

namespace {

class PulseTest : public testing::Test {
protected:
    ~PulseTest() override { QCoreApplication::processEvents(); }

    void StartProgram()
    {
        program.emplace(TheEngine());
        program->scene.Timer1.SetEnabled(false);
        program->title.Timer1.SetEnabled(false);
        program->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->title.isVisible(); }, 3000));
    }

    CollectErrorBoxes errors;
    std::vector<QString>& boxes = errors.boxes;
    std::optional<Program> program;
};

} // namespace

TEST_F(PulseTest, theStreamCarriesTheProgramsNameAndIcon)
{
    ASSERT_FALSE(TheEngine().IsSilent());
    StartProgram();
    ASSERT_TRUE(QTest::qWaitFor([] { return Pactl({"list", "sink-inputs"}).contains("application.name"); }, 3000));
    const QString inputs = Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    EXPECT_TRUE(inputs.contains(QStringLiteral("application.name = \"ポロネラ\""))) << inputs.toStdString();
    EXPECT_TRUE(inputs.contains(QStringLiteral("application.icon_name = \"com.example.poronera\"")))
        << inputs.toStdString();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PulseTest, theTitleMusicSoundsAndGivesWayToTheSceneMusicFromItsStart)
{
    const std::vector<int16_t> title = Reference("aug02.mid", 44100 * 3);
    const std::vector<int16_t> scene = Reference("aug01.mid", 44100 * 3);
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    StartProgram();
    recorder.RecordFor(1.5);
    const size_t clickedAt = recorder.Samples().size();
    program->title.Button1->click();
    const std::vector<int16_t> heard = recorder.RecordFor(2.5);

    // The title music, from its start, before the click.
    const Match titleStart = Find(heard, 0, clickedAt, title, 11025);
    EXPECT_GT(titleStart.Likeness, Alike);
    // After it, the scene music from its start, and nothing else: a second
    // music mixed in, or the tune from its middle, would not sound alike.
    const Match sceneStart = Find(heard, clickedAt, 44100, scene, 11025);
    EXPECT_GT(sceneStart.Likeness, Alone);
    std::printf("title music found at %.2f s (likeness %.3f, slip %ld); scene music %.0f ms after the click "
                "(likeness %.3f, slip %ld)\n",
                titleStart.At / 44100.0, titleStart.Likeness, titleStart.Slip, (sceneStart.At - clickedAt) / 44.1,
                sceneStart.Likeness, sceneStart.Slip);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PulseTest, theSwimSoundStillSoundsAfterAVoiceButtonCycle)
{
    StartProgram();
    program->title.Button1->click();
    program->scene.mp1.Stop();  // the music would drown what is listened for
    Tform1& scene = program->scene;
    const std::vector<int16_t> splash = Reference("oyogu.wav", 44100 / 4);
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    recorder.RecordFor(0.3);

    scene.FormMouseDown(MouseButton::Left, 200, 400);
    recorder.RecordFor(0.1);
    scene.Button1->click();  // 笑う stops the splash
    auto ended = [](const SoundPlayer& p) { return p.GetMode() != SoundPlayer::Mode::Playing; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(scene.wav2); }, 10000));
    scene.FormMouseMove(210, 400);  // the rest of the splash
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(scene.wav1); }, 5000));
    recorder.RecordFor(0.3);
    const size_t againAt = recorder.Samples().size();
    scene.FormMouseMove(220, 400);  // the splash again, from its start
    const std::vector<int16_t> heard = recorder.RecordFor(1.0);
    const Match again = Find(heard, againAt, 22050, splash, 8820);
    EXPECT_GT(again.Likeness, Alike);
    std::printf("the splash after a voice button cycle: likeness %.3f\n", again.Likeness);
    EXPECT_TRUE(boxes.empty());
}

// The server is killed mid-music and started again: the program lives on
// silently, the music goes on looping, and once the server is back the
// music is heard again and so is the next clip.
TEST_F(PulseTest, afterTheServerRestartsTheMusicAndTheNextClipAreHeardAgain)
{
    // The scripts that kill the server as a crash would and start it again.
    const QString stop = qEnvironmentVariable("PORONERA_TEST_SERVER_STOP");
    const QString start = qEnvironmentVariable("PORONERA_TEST_SERVER_START");
    ASSERT_FALSE(stop.isEmpty());
    ASSERT_FALSE(start.isEmpty());
    StartProgram();
    program->title.Button1->click();
    SoundEngine& engine = TheEngine();

    ASSERT_EQ(QProcess::execute(stop, {}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.IsSilent(); }, 5000));
    // Silent, the players go on as with sound: the music keeps its loop.
    EXPECT_EQ(program->scene.mp1.GetMode(), SoundPlayer::Mode::Playing);

    ASSERT_EQ(QProcess::execute(start, {}), 0);
    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.IsSilent(); }, 5000));
    std::printf("sound back %lld ms after the server was ready again\n", static_cast<long long>(back.elapsed()));

    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    const std::vector<int16_t>& music = recorder.RecordFor(1.0);
    EXPECT_GT(Rms(music, 0, music.size()), 300.0);

    program->scene.mp1.Stop();
    recorder.RecordFor(0.3);
    const size_t clickedAt = recorder.Samples().size();
    program->scene.Button1->click();
    const std::vector<int16_t> heard = recorder.RecordFor(1.0);
    const Match clip = Find(heard, clickedAt, 22050, Reference("warai0.wav", 22050), 11025);
    EXPECT_GT(clip.Likeness, Alike);
    EXPECT_TRUE(boxes.empty());
}
