#pragma once
// A sound as the mixer plays it: stereo 16-bit frames at the output rate,
// made in blocks by the decoder's worker and read by the mixing thread as
// soon as each block is ready, so that a play can begin before the sound
// is all made.
//
// A short sound is held whole. A long one holds its first seconds (a play
// from the start begins at once, and the worker has time to catch up), its
// last frames (a tune's last notes, which ring on over the tune's restart),
// and in between only a window of blocks ahead of where its play stands,
// made as the play moves on: the memory a sound takes does not grow with
// its length.
//
// Plain C++, no locks: the worker writes a block into a slot only where no
// play can be reading (behind the play, or ahead of the window), and
// publishes how far the block is ready; the mixing thread reads what is
// published ready and publishes where its play stands.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

class Wakeup;

// How a sound's frames are held.
struct SoundLayout {
    size_t BlockFrames = 16384;  // 0.37 s
    size_t HeadBlocks = 14;      // 5.2 s from the start
    size_t WindowBlocks = 12;    // 4.5 s ahead of the play
};

class Sound {
public:
    // `frames` in all; a play's end is reported at `endFrame`, and what
    // follows it (a tune's last notes ringing) goes on sounding over the
    // next play of the same sound. `wakeup` is signalled when the play
    // needs more of the sound made.
    Sound(size_t frames, size_t endFrame, SoundLayout layout = {}, Wakeup* wakeup = nullptr);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    const size_t Frames;
    const size_t EndFrame;
    const SoundLayout Layout;

    // --- The mixing thread's side.

    // The ready frames from `frame` on, at most `wanted`, within one block:
    // interleaved left and right. Empty when `frame` is not ready yet.
    std::span<const int16_t> ReadyAt(size_t frame, size_t wanted) const;
    // Where the sound stops for good: its last frame, or the frame where
    // making it failed.
    size_t Last() const { return std::min(Frames, failedAt_.load(std::memory_order_acquire)); }
    // Where its play stands now. The worker makes the window ahead of it,
    // and is woken when the play has used up half of what was made ahead.
    void SetPlayPosition(size_t frame);
    // The play went back to the start: the worker is woken to make the
    // window after the head again.
    void Rewound();

    // --- The worker's side.

    size_t PlayPosition() const { return playPosition_.load(std::memory_order_acquire); }
    // The sound is held whole: every block has a slot of its own.
    bool HeldWhole() const { return whole_; }
    // The first block of the last frames held for good, or the block count
    // for a sound held whole.
    size_t TailBlock() const { return tailBlock_; }
    size_t Blocks() const { return blocks_; }
    size_t HeadBlocks() const { return headBlocks_; }
    // How far block `block` is ready, as a frame count from the sound's
    // start; 0 when its slot holds another block or nothing.
    size_t ReadyTo(size_t block) const;
    // Room for block `block` in its slot, taken from whatever block the
    // slot held; the caller has made sure no play can read that one.
    int16_t* TakeSlot(size_t block);
    // The slot holding block `block`, which is partly made.
    int16_t* SlotSamples(size_t block);
    // Frames of block `block` up to `frame` are now ready.
    void SetReadyTo(size_t block, size_t frame);
    // Making it stopped at `frame` for good.
    void FailAt(size_t frame) { failedAt_.store(std::min(frame, Frames), std::memory_order_release); }
    // The worker asks to be woken when the play reaches `frame`.
    void WakeAt(size_t frame) { wakeAt_.store(frame, std::memory_order_release); }

    // Bytes of samples held now.
    size_t BytesHeld() const;

private:
    struct Slot {
        std::unique_ptr<int16_t[]> samples;
        // Frames of the slot's block are ready up to this frame (counted
        // from the sound's start); its block is the one that frame - 1 is in.
        std::atomic<size_t> readyTo{0};
    };

    size_t SlotOf(size_t block) const;
    void Wake();

    size_t blocks_;
    size_t headBlocks_;
    size_t tailBlock_;
    bool whole_;
    std::vector<Slot> slots_;
    std::atomic<size_t> failedAt_{std::numeric_limits<size_t>::max()};
    std::atomic<size_t> playPosition_{0};
    std::atomic<size_t> wakeAt_{std::numeric_limits<size_t>::max()};
    Wakeup* wakeup_;
};
