// The scene window's sounds: the swim sound of the pointer handlers, the
// voice buttons, and what each leaves behind when its file is missing or
// the swim sound was never opened.

#include "SoundTestKit.h"
#include "TestEngine.h"
#include "TestGuards.h"
#include "platform/HandlerGuard.h"
#include "scene/SceneWindow.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Keeps the first 44 bytes, the canonical WAV header size, and zeroes every byte after them. The
// clip then lasts as long as a ramp of the same length but is silent.
QByteArray SilentWave(int frames)
{
    QByteArray wave = RampWave(frames);
    wave.replace(44, wave.size() - 44, QByteArray(wave.size() - 44, '\0'));
    return wave;
}

class SceneSoundTest : public testing::Test {
protected:
    // No warai2.wav is written, so the clip of Button3 is missing. The ramps run four seconds at
    // 44100 frames a second.
    SceneSoundTest()
    {
        WriteFile(dir.filePath("oyogu.wav"), RampWave(44100 * 4));
        WriteFile(dir.filePath("warai0.wav"), RampWave(44100 * 4));
        WriteFile(dir.filePath("warai1.wav"), SilentWave(44100));
    }
    ~SceneSoundTest() override { QCoreApplication::processEvents(); }
    void OpenSwimSound()
    {
        window.wav1.FileName = SoundFilePath("oyogu.wav");
        window.wav1.Open();
    }
    // Waits up to ten seconds, running events meanwhile, for the first collected box.
    bool BoxComes() { return QTest::qWaitFor([&] { return !boxes.empty(); }, 10000); }
    // Builds a predicate for tap.WaitFor: true once the ramp read from the tapped output has
    // climbed past value, which shows the clip is playing.
    static std::function<bool(const std::vector<int16_t>&)> RampPast(int value)
    {
        return [value](const std::vector<int16_t>& samples) { return ReadRamp(samples).lastValue > value; };
    }

    // Members are built in declaration order: the folder needs dir, and the window needs state and
    // sounds, so this order has to stay.
    QTemporaryDir dir;
    UseProgramFolder folder{dir.path()};
    CollectErrorBoxes errors;
    std::vector<QString>& boxes = errors.boxes;
    SceneState state;
    Sounds sounds{TheEngine()};
    Tform1 window{state, sounds};
    OutputTap tap;
};

} // namespace

TEST_F(SceneSoundTest, aVoiceButtonPressedAgainStartsItsClipOver)
{
    OpenSwimSound();
    tap.Take();
    window.Button1->click();
    ASSERT_TRUE(tap.WaitFor(RampPast(6000), 3s));
    window.Button1->click();
    ASSERT_TRUE(tap.WaitFor([](const auto& samples) { return ReadRamp(samples).restarted; }, 3s));
    EXPECT_EQ(window.wav2.GetMode(), SoundPlayer::Mode::Playing);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SceneSoundTest, aVoiceButtonStopsTheSwimSoundAndTheNextDragResumesIt)
{
    OpenSwimSound();
    tap.Take();
    window.FormMouseDown(MouseButton::Left, 200, 400);
    ASSERT_TRUE(tap.WaitFor(RampPast(8000), 3s));
    // Button2 plays the silent warai1, so any ramp the tap reads from here on can only come from
    // the swim sound.
    window.Button2->click();  // a silent clip
    EXPECT_EQ(window.wav1.GetMode(), SoundPlayer::Mode::Stopped);
    const int stoppedAt = ReadRamp(tap.Take()).lastValue;
    window.FormMouseMove(220, 400);
    ASSERT_TRUE(tap.WaitFor(RampPast(stoppedAt + 2000), 3s));
    const RampReading resumed = ReadRamp(tap.Take());
    // The resumed ramp goes on from near where it stopped, within 3000, instead of starting over.
    EXPECT_FALSE(resumed.restarted);
    EXPECT_GT(resumed.firstValue, stoppedAt - 3000);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SceneSoundTest, aMissingClipStopsTheSwimSoundClosesTheClipPlayerAndTheOtherButtonsStillWork)
{
    OpenSwimSound();
    window.FormMouseDown(MouseButton::Left, 200, 400);
    window.Button3->click();  // warai2.wav is missing
    ASSERT_TRUE(BoxComes());
    // Ends in ")", a sign before ".": no dot is added.
    EXPECT_EQ(boxes[0].toStdString(), ("ファイルが見つかりません (" + dir.filePath("warai2.wav") + ")").toStdString());
    EXPECT_EQ(window.wav1.GetMode(), SoundPlayer::Mode::Stopped);
    EXPECT_EQ(window.wav2.GetMode(), SoundPlayer::Mode::Closed);

    // Button1 reopens the closed clip player and plays it, and no second box follows.
    window.Button1->click();
    EXPECT_EQ(window.wav2.GetMode(), SoundPlayer::Mode::Playing);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SceneSoundTest, aVoiceButtonBeforeTheSwimSoundWasOpenedPlaysNothing)
{
    window.Button1->click();
    ASSERT_TRUE(BoxComes());
    EXPECT_EQ(boxes[0], QStringLiteral("MCI ﾃﾞﾊﾞｲｽがありません."));
    EXPECT_EQ(window.wav2.GetMode(), SoundPlayer::Mode::Closed);
    EXPECT_TRUE(window.wav2.FileName.empty());
}

TEST_F(SceneSoundTest, aPressBeforeTheSwimSoundWasOpenedLeavesAHalfSetTarget)
{
    window.show();
    state.Actors[0].TargetY = 33;
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(300, 420));
    ASSERT_TRUE(BoxComes());
    EXPECT_EQ(boxes[0], QStringLiteral("MCI ﾃﾞﾊﾞｲｽがありません."));
    EXPECT_TRUE(state.Dragging);
    EXPECT_FALSE(state.Actors[0].FacingLatched);
    // The box comes from the swim sound request, which is made after TargetX is stored and before
    // TargetY, so Y keeps the preset 33.
    EXPECT_EQ(state.Actors[0].TargetX, 300);
    EXPECT_EQ(state.Actors[0].TargetY, 33);
}
