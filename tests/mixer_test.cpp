// The mixer's rules, driven block by block without a device: where a play
// stands after pauses and restarts, when and with which run its end is
// reported, what each command says of a play that has ended, how a tune's
// ringing carries over its restart and never over another tune, and how a
// long sound is played from a window of blocks made as the play moves on.

#include "sound/Mixer.h"
#include "sound/SoundMaker.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Ends : Mixer::EndSink {
    std::vector<int> channels;
    void PlayEnded(int channel) override { channels.push_back(channel); }
};

// Frames whose left samples count up from `first` (wrapping below 30000)
// and whose right samples are their negatives.
class RampSource : public FrameSource {
public:
    explicit RampSource(int first = 1, size_t failAt = SIZE_MAX) : first_(first), failAt_(failAt) {}

    size_t Read(int16_t* out, size_t frames) override
    {
        size_t done = 0;
        for (; done < frames && position_ < failAt_; ++done, ++position_) {
            out[2 * done] = Value(position_);
            out[2 * done + 1] = static_cast<int16_t>(-Value(position_));
        }
        return done;
    }
    bool Seek(size_t frame) override
    {
        ++seeks;
        position_ = frame;
        return true;
    }
    size_t Position() const override { return position_; }
    bool Failed() const override { return position_ >= failAt_; }
    int16_t Value(size_t frame) const { return static_cast<int16_t>((first_ + static_cast<int>(frame % 29000))); }

    int seeks = 0;

private:
    int first_;
    size_t failAt_;
    size_t position_ = 0;
};

// A sound made whole at once.
std::shared_ptr<Sound> Ramp(size_t frames, size_t endFrame = SIZE_MAX, int first = 1)
{
    auto sound = std::make_shared<Sound>(frames, std::min(endFrame, frames));
    SoundMaker maker(sound, std::make_unique<RampSource>(first));
    while (maker.MakeNext(SIZE_MAX)) {
    }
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
    EXPECT_TRUE(ends.channels.empty());
    EXPECT_EQ(Next(6), (std::vector<int>{7, 8, 9, 10, 0, 0}));
    EXPECT_EQ(ends.channels, std::vector<int>{2});
    EXPECT_EQ(mixer.LastEnd(2), (PlayEnd{7, false}));
    EXPECT_EQ(Next(4), (std::vector<int>(4, 0)));
    EXPECT_EQ(ends.channels.size(), 1u);
}

// A stopped swim sound that is resumed is a new run: its end must be
// reported with the new run, or the player waits for it for ever.
TEST_F(MixerTest, aResumedPlayGoesOnFromItsPauseAndEndsWithItsNewRun)
{
    mixer.Start(0, Ramp(10), 1);
    Next(4);
    EXPECT_EQ(mixer.Pause(0), std::nullopt);
    EXPECT_EQ(Next(3), (std::vector<int>(3, 0)));
    mixer.Resume(0, 2);
    EXPECT_EQ(Next(8), (std::vector<int>{5, 6, 7, 8, 9, 10, 0, 0}));
    EXPECT_EQ(mixer.LastEnd(0), (PlayEnd{2, false}));
}

// A command that comes after the end was mixed, before its notice was
// handled, learns of the end from the command itself.
TEST_F(MixerTest, eachCommandSaysWhetherThePlayHadReachedItsEnd)
{
    mixer.Start(0, Ramp(10), 1);
    Next(4);
    EXPECT_EQ(mixer.PlayOn(0), std::nullopt);
    Next(6);
    EXPECT_EQ(mixer.PlayOn(0), (PlayEnd{1, false}));
    EXPECT_EQ(mixer.Pause(0), (PlayEnd{1, false}));
    EXPECT_EQ(mixer.Halt(0), (PlayEnd{1, false}));

    mixer.Start(1, Ramp(10), 2);
    Next(3);
    EXPECT_EQ(mixer.Halt(1), std::nullopt);
    EXPECT_EQ(Next(10), (std::vector<int>(10, 0)));
    EXPECT_TRUE(ends.channels.empty() || ends.channels == std::vector<int>{0});
}

// A tune whose end is reported at its last note (frame 6) and whose last
// notes ring on to frame 10.
TEST_F(MixerTest, aTuneRestartedAfterItsEndRingsOnOverItsStart)
{
    const auto tune = Ramp(10, 6, 100);
    mixer.Start(0, tune, 1);
    EXPECT_EQ(Next(7), Count(100, 7));  // the end is reported at frame 6, the ringing goes on
    ASSERT_EQ(ends.channels.size(), 1u);
    mixer.Start(0, tune, 2);
    // Frames 0.. of the new play, plus frames 7..9 of the old one ringing.
    EXPECT_EQ(Next(4), (std::vector<int>{100 + 107, 101 + 108, 102 + 109, 103}));
}

TEST_F(MixerTest, anotherTuneAReopenedOneOrOneStoppedAfterItsEndStartsClean)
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

    Next(5);
    EXPECT_EQ(mixer.Pause(0), (PlayEnd{4, false}));  // a stop after the end silences the ringing
    mixer.Start(0, again, 5);
    EXPECT_EQ(Next(3), Count(100, 3));
}

TEST_F(MixerTest, aPlayWaitsForASoundThatIsStillBeingMade)
{
    auto sound = std::make_shared<Sound>(8, 8);
    SoundMaker maker(sound, std::make_unique<RampSource>());
    maker.MakeNext(2);
    mixer.Start(0, sound, 1);
    EXPECT_EQ(Next(4), (std::vector<int>{1, 2, 0, 0}));  // what is not made yet is not skipped
    while (maker.MakeNext(3)) {
    }
    EXPECT_EQ(Next(8), (std::vector<int>{3, 4, 5, 6, 7, 8, 0, 0}));
    EXPECT_EQ(ends.channels.size(), 1u);
}

TEST_F(MixerTest, aSoundThatFailsPartWayEndsItsPlayAsFailedThere)
{
    auto sound = std::make_shared<Sound>(100, 100);
    SoundMaker maker(sound, std::make_unique<RampSource>(1, 5));
    while (maker.MakeNext(SIZE_MAX)) {
    }
    mixer.Start(1, sound, 5);
    EXPECT_EQ(Next(8), (std::vector<int>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(mixer.LastEnd(1), (PlayEnd{5, true}));
}

TEST_F(MixerTest, channelsAreSummedAndTheSumIsClipped)
{
    mixer.Start(0, Ramp(4, SIZE_MAX, 30000), 1);
    mixer.Start(1, Ramp(4, SIZE_MAX, 2766), 1);
    std::vector<int16_t> out(8);
    mixer.Mix(out.data(), 4);
    EXPECT_EQ(out, (std::vector<int16_t>{32766, -32766, 32767, -32768, 32767, -32768, 32767, -32768}));
}

// A long sound with tiny blocks of 4 frames: 2 held from the start, a
// window of 4, and its last notes held from its end frame on. Made between
// mixing passes, as the decoder's worker does when the play wakes it.
// An output that keeps audio queued ahead of what is heard: each channel's
// share of what was mixed is kept, and on a change the queue from where
// the server reads is mixed anew from those shares.
struct Changes : Mixer::QueueListener {
    void PlaysChanged() override { ++told; }
    int told = 0;
};

class QueueTest : public MixerTest {
protected:
    static constexpr size_t RingFrames = 16;

    QueueTest()
    {
        for (int i = 0; i < Mixer::Channels; ++i) {
            rings[i].assign(2 * RingFrames, 0);
            ringAt[i] = rings[i].data();
        }
        mixer.SetQueueListener(&changes);
    }
    // Mixes the next `frames` frames into the queue; their left samples.
    std::vector<int> Queue(int frames)
    {
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        std::array<int16_t*, Mixer::Channels> at{};
        for (int i = 0; i < Mixer::Channels; ++i)
            at[i] = rings[i].data() + 2 * written;
        mixer.Mix(out.data(), frames, at.data());
        written += static_cast<size_t>(frames);
        std::vector<int> left;
        for (int i = 0; i < frames; ++i)
            left.push_back(out[2 * static_cast<size_t>(i)]);
        return left;
    }
    // The queue from frame `from` on, written again; its left samples.
    std::vector<int> Rewrite(size_t from, bool* someWait = nullptr)
    {
        const bool waiting = mixer.RewriteQueued(ringAt.data(), RingFrames, from, static_cast<int>(written - from));
        if (someWait)
            *someWait = waiting;
        std::vector<int> left;
        for (size_t f = from; f < written; ++f) {
            int sum = 0;
            for (const auto& ring : rings)
                sum += ring[2 * f];
            left.push_back(sum);
        }
        return left;
    }

    Changes changes;
    std::array<std::vector<int16_t>, Mixer::Channels> rings;
    std::array<int16_t*, Mixer::Channels> ringAt{};
    size_t written = 0;
};

TEST_F(QueueTest, aPlayStartedGoesInFromItsFirstFrameWhereTheServerReads)
{
    mixer.Start(1, Ramp(20, SIZE_MAX, 100), 1);
    mixer.RewriteQueued(ringAt.data(), RingFrames, 0, 0);  // the music goes on in the mix
    EXPECT_EQ(Queue(4), Count(100, 4));
    mixer.Start(0, Ramp(10, SIZE_MAX, 1000), 2);
    EXPECT_GT(changes.told, 0);
    EXPECT_EQ(Queue(2), Count(104, 2));  // the new play waits for the rewrite
    EXPECT_EQ(Rewrite(2), (std::vector<int>{102 + 1000, 103 + 1001, 104 + 1002, 105 + 1003}));
    EXPECT_EQ(Queue(2), (std::vector<int>{106 + 1004, 107 + 1005}));
}

TEST_F(QueueTest, aStopOrARestartTakesThePlaysShareOutOfTheQueue)
{
    mixer.Start(0, Ramp(20, SIZE_MAX, 1000), 1);
    mixer.Start(1, Ramp(20, SIZE_MAX, 100), 1);
    Rewrite(0);
    EXPECT_EQ(Queue(6), (std::vector<int>{1100, 1102, 1104, 1106, 1108, 1110}));

    mixer.Pause(0);
    EXPECT_EQ(Rewrite(3), Count(103, 3));
    EXPECT_EQ(Queue(2), Count(106, 2));

    mixer.Start(1, Ramp(20, SIZE_MAX, 500), 2);  // another sound on the same channel
    EXPECT_EQ(Rewrite(6), Count(500, 2));
    EXPECT_EQ(Queue(1), Count(502, 1));

    mixer.Halt(1);
    EXPECT_EQ(Rewrite(7), (std::vector<int>{0, 0}));
}

TEST_F(QueueTest, whatRingsOnOverARestartStaysInTheQueue)
{
    const auto tune = Ramp(10, 6, 100);
    mixer.Start(0, tune, 1);
    Rewrite(0);
    EXPECT_EQ(Queue(7), Count(100, 7));  // the end is reported at frame 6, the ringing goes on
    mixer.Start(0, tune, 2);
    // The queue holds the old play up to its frame 6: the new play goes in
    // over it, and the mix goes on ringing from frame 7.
    EXPECT_EQ(Rewrite(6), (std::vector<int>{106 + 100}));
    EXPECT_EQ(Queue(4), (std::vector<int>{101 + 107, 102 + 108, 103 + 109, 104}));
}

// A tune whose first block is still being rendered: it waits on, out of
// the mix, and goes in from its first frame at a later try, not at the end
// of the queue.
TEST_F(QueueTest, aPlayWithNothingMadeYetWaitsForTheNextTry)
{
    auto sound = std::make_shared<Sound>(8, 8);
    SoundMaker maker(sound, std::make_unique<RampSource>(100));
    mixer.Start(0, sound, 1);
    mixer.Start(1, Ramp(10), 1);
    Queue(2);
    bool someWait = false;
    EXPECT_EQ(Rewrite(0, &someWait), (std::vector<int>{1, 2}));
    EXPECT_TRUE(someWait);
    EXPECT_EQ(Queue(2), (std::vector<int>{3, 4}));

    while (maker.MakeNext(SIZE_MAX)) {
    }
    EXPECT_EQ(Rewrite(2, &someWait), (std::vector<int>{100 + 3, 101 + 4}));
    EXPECT_FALSE(someWait);
    EXPECT_EQ(Queue(2), (std::vector<int>{102 + 5, 103 + 6}));
}

TEST_F(QueueTest, withoutTheListenerWaitingPlaysJoinTheMix)
{
    mixer.Start(0, Ramp(10), 1);
    mixer.SetQueueListener(nullptr);  // the output went away before it wrote the queue again
    EXPECT_EQ(Next(3), Count(1, 3));
    const int told = changes.told;
    mixer.Start(1, Ramp(10, SIZE_MAX, 100), 2);
    EXPECT_EQ(changes.told, told);
    EXPECT_EQ(Next(2), (std::vector<int>{4 + 100, 5 + 101}));
}

class LongSoundTest : public MixerTest {
protected:
    static constexpr SoundLayout Layout{.BlockFrames = 4, .HeadBlocks = 2, .WindowBlocks = 4};
    static constexpr size_t Frames = 100;
    static constexpr size_t EndFrame = 90;

    LongSoundTest()
    {
        auto made = std::make_unique<RampSource>();
        source = made.get();
        maker.emplace(sound, std::move(made));
    }
    // Mixes `frames` frames `step` at a time, making what the play needs
    // between passes; the left samples.
    std::vector<int> Play(int frames, int step)
    {
        std::vector<int> heard;
        for (int done = 0; done < frames; done += step) {
            while (maker->MakeNext(3)) {
            }
            const std::vector<int> next = Next(std::min(step, frames - done));
            heard.insert(heard.end(), next.begin(), next.end());
            largest = std::max(largest, sound->BytesHeld());
        }
        return heard;
    }

    std::shared_ptr<Sound> sound = std::make_shared<Sound>(Frames, EndFrame, Layout);
    RampSource* source = nullptr;
    std::optional<SoundMaker> maker;
    size_t largest = 0;
};

TEST_F(LongSoundTest, itPlaysWholeAndAgainFromAWindowThatDoesNotGrowWithItsLength)
{
    ASSERT_FALSE(sound->HeldWhole());
    mixer.Start(0, sound, 1);
    EXPECT_EQ(Play(EndFrame + 3, 3), Count(1, EndFrame + 3));
    EXPECT_EQ(ends.channels.size(), 1u);

    // Played again after its end: the start at once, the last notes of the
    // first play ringing on over it, and then the middle made again.
    mixer.Start(0, sound, 2);
    const std::vector<int> again = Play(40, 3);
    for (size_t i = 0; i < again.size(); ++i) {
        const int ringing = i + EndFrame + 3 < Frames ? static_cast<int>(i + EndFrame + 3 + 1) : 0;
        EXPECT_EQ(again[i], static_cast<int>(i + 1) + ringing) << "frame " << i;
    }
    EXPECT_GE(source->seeks, 1);
    // Blocks: 2 from the start, 4 of the window, 3 from the end frame on.
    EXPECT_LE(largest, (2 + 4 + 3) * Layout.BlockFrames * 2 * sizeof(int16_t));
}

TEST_F(LongSoundTest, aPlayHeldAndResumedFindsItsWindowStillThere)
{
    mixer.Start(0, sound, 1);
    EXPECT_EQ(Play(50, 5), Count(1, 50));
    EXPECT_EQ(mixer.Pause(0), std::nullopt);
    while (maker->MakeNext(3)) {
    }
    mixer.Resume(0, 2);
    EXPECT_EQ(Play(20, 5), Count(51, 20));
    EXPECT_EQ(source->seeks, 0);
}

TEST_F(LongSoundTest, thePlayWaitsWhereTheWindowHasNotBeenMadeYet)
{
    mixer.Start(0, sound, 1);
    EXPECT_EQ(Play(8, 4), Count(1, 8));  // the blocks held from the start
    EXPECT_EQ(Next(16), Count(9, 16));             // the window, made ahead before
    EXPECT_EQ(Next(4), (std::vector<int>(4, 0)));  // beyond it: the play waits
    EXPECT_EQ(Play(4, 4), Count(25, 4));
}
