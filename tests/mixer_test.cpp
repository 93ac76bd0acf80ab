// The mixer's rules, driven block by block without a device: where a play
// stands after pauses and restarts, when and with which run its end is
// reported, how a tune's ringing carries over its restart and never over
// another tune, and what happens while a sound is still being made.

#include "sound/Mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Ends : Mixer::EndSink {
    std::vector<std::pair<int, PlayEnd>> seen;
    void PlayEnded(int channel, PlayEnd end) override { seen.emplace_back(channel, end); }
};

// A sound whose left samples count up from `first` and whose right samples
// are their negatives, made whole at once.
std::shared_ptr<SampleBuffer> Ramp(size_t frames, size_t endFrame = SampleBuffer::EndsAtLastFrame, int first = 1)
{
    auto sound = std::make_shared<SampleBuffer>(frames, endFrame);
    for (size_t i = 0; i < frames; ++i) {
        int16_t* at = sound->BlockAt(i);
        at[0] = static_cast<int16_t>(first + static_cast<int>(i));
        at[1] = static_cast<int16_t>(-at[0]);
    }
    sound->SetReady(frames);
    sound->Finish(false);
    return sound;
}

class MixerTest : public testing::Test {
protected:
    // The left samples of the next `frames` frames.
    std::vector<int> Next(int frames)
    {
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        mixer.Mix(out.data(), frames);
        std::vector<int> left;
        for (int i = 0; i < frames; ++i)
            left.push_back(out[2 * static_cast<size_t>(i)]);
        return left;
    }
    static std::vector<int> Count(int from, int n)
    {
        std::vector<int> v;
        for (int i = 0; i < n; ++i)
            v.push_back(from + i);
        return v;
    }

    Ends ends;
    Mixer mixer{ends};
};

} // namespace

TEST_F(MixerTest, aPlayRunsToItsEndReportsItOnceAndFallsSilent)
{
    mixer.Start(2, Ramp(10), 7);
    EXPECT_EQ(Next(6), Count(1, 6));
    EXPECT_TRUE(ends.seen.empty());
    EXPECT_EQ(Next(6), (std::vector<int>{7, 8, 9, 10, 0, 0}));
    ASSERT_EQ(ends.seen.size(), 1u);
    EXPECT_EQ(ends.seen[0].first, 2);
    EXPECT_EQ(ends.seen[0].second, (PlayEnd{7, false}));
    EXPECT_EQ(mixer.LastEnd(2), (PlayEnd{7, false}));
    EXPECT_EQ(Next(4), (std::vector<int>(4, 0)));
    EXPECT_EQ(ends.seen.size(), 1u);
}

// A stopped swim sound that is resumed is a new run: its end must be
// reported with the new run, or the player waits for it for ever.
TEST_F(MixerTest, aResumedPlayGoesOnFromItsPauseAndEndsWithItsNewRun)
{
    mixer.Start(0, Ramp(10), 1);
    Next(4);
    mixer.Pause(0);
    EXPECT_EQ(Next(3), (std::vector<int>(3, 0)));
    mixer.Resume(0, 2);
    EXPECT_EQ(Next(8), (std::vector<int>{5, 6, 7, 8, 9, 10, 0, 0}));
    ASSERT_EQ(ends.seen.size(), 1u);
    EXPECT_EQ(ends.seen[0].second.Run, 2u);
}

// A tune whose end is reported at its last note (frame 6) and whose last
// notes ring on to frame 10.
TEST_F(MixerTest, aTuneRestartedAfterItsEndRingsOnOverItsStart)
{
    const auto tune = Ramp(10, 6, 100);
    mixer.Start(0, tune, 1);
    EXPECT_EQ(Next(7), Count(100, 7));  // the end is reported at frame 6, the ringing goes on
    ASSERT_EQ(ends.seen.size(), 1u);
    mixer.Start(0, tune, 2);
    // Frames 0.. of the new play, plus frames 7..9 of the old one ringing.
    EXPECT_EQ(Next(4), (std::vector<int>{100 + 107, 101 + 108, 102 + 109, 103}));
}

TEST_F(MixerTest, anotherTuneOrAReopenedOneStartsCleanWithoutTheOldOnesRinging)
{
    const auto first = Ramp(10, 6, 100);
    mixer.Start(0, first, 1);
    Next(7);
    mixer.Start(0, Ramp(10, 6, 1000), 2);  // a switch of the music
    EXPECT_EQ(Next(3), Count(1000, 3));

    const auto again = Ramp(10, 6, 100);
    mixer.Start(0, again, 3);
    Next(8);
    mixer.Halt(0);  // a re-open of the same tune
    mixer.Start(0, again, 4);
    EXPECT_EQ(Next(3), Count(100, 3));
}

TEST_F(MixerTest, aPlayWaitsForASoundThatIsStillBeingMade)
{
    auto sound = std::make_shared<SampleBuffer>(8);
    for (size_t i = 0; i < 8; ++i)
        sound->BlockAt(i)[0] = sound->BlockAt(i)[1] = static_cast<int16_t>(1 + i);
    sound->SetReady(2);
    mixer.Start(0, sound, 1);
    EXPECT_EQ(Next(4), (std::vector<int>(4, 0)));  // not enough yet: nothing is skipped
    sound->SetReady(8);
    EXPECT_EQ(Next(4), Count(1, 4));
    sound->Finish(false);
    EXPECT_EQ(Next(6), (std::vector<int>{5, 6, 7, 8, 0, 0}));
    EXPECT_EQ(ends.seen.size(), 1u);
}

TEST_F(MixerTest, aSoundThatCouldNotBeMadeEndsItsPlayAsFailed)
{
    auto sound = std::make_shared<SampleBuffer>(100);
    sound->Finish(true);
    mixer.Start(1, sound, 5);
    EXPECT_EQ(Next(4), (std::vector<int>(4, 0)));
    ASSERT_EQ(ends.seen.size(), 1u);
    EXPECT_EQ(ends.seen[0].second, (PlayEnd{5, true}));
}

TEST_F(MixerTest, channelsAreSummedAndTheSumIsClipped)
{
    mixer.Start(0, Ramp(4, SampleBuffer::EndsAtLastFrame, 30000), 1);
    mixer.Start(1, Ramp(4, SampleBuffer::EndsAtLastFrame, 2766), 1);
    std::vector<int16_t> out(8);
    mixer.Mix(out.data(), 4);
    EXPECT_EQ(out, (std::vector<int16_t>{32766, -32766, 32767, -32768, 32767, -32768, 32767, -32768}));
}

TEST_F(MixerTest, aHaltedChannelIsSilentAndReportsNothing)
{
    mixer.Start(0, Ramp(10), 1);
    Next(3);
    mixer.Halt(0);
    EXPECT_EQ(Next(10), (std::vector<int>(10, 0)));
    EXPECT_TRUE(ends.seen.empty());
}
