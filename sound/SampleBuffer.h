#pragma once
// A sound as the mixer plays it: stereo 16-bit frames at the output rate,
// made by a worker thread in blocks and read by the audio thread as soon as
// each block is ready, so that a play can begin before the whole sound is
// made.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class SampleBuffer {
public:
    static constexpr size_t BlockFrames = 16384;
    static constexpr size_t EndsAtLastFrame = std::numeric_limits<size_t>::max();

    // `capacityFrames` bounds what the maker may write. A play's end is
    // reported at `endFrame`; what follows it (a tune's last notes ringing)
    // goes on sounding over the next play of the same sound.
    SampleBuffer(size_t capacityFrames, size_t endFrame = EndsAtLastFrame)
        : EndFrame(endFrame), blocks_((capacityFrames + BlockFrames - 1) / BlockFrames)
    {
    }

    const size_t EndFrame;

    size_t CapacityFrames() const { return blocks_.size() * BlockFrames; }

    // The maker's side. Frames are written block by block and counted ready
    // only once they are there.
    int16_t* BlockAt(size_t frame)
    {
        auto& block = blocks_[frame / BlockFrames];
        if (!block)
            block = std::make_unique_for_overwrite<int16_t[]>(2 * BlockFrames);
        return block.get() + 2 * (frame % BlockFrames);
    }
    void SetReady(size_t frames) { ready_.store(frames, std::memory_order_release); }
    // Nothing more will come; `failed` when the maker gave up part-way.
    void Finish(bool failed)
    {
        failed_.store(failed, std::memory_order_relaxed);
        complete_.store(true, std::memory_order_release);
    }
    // Asked by the player when it no longer wants the sound.
    void Cancel() { cancel_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancel_.load(std::memory_order_relaxed); }

    // The reader's side.
    size_t Ready() const { return ready_.load(std::memory_order_acquire); }
    bool Complete() const { return complete_.load(std::memory_order_acquire); }
    bool Failed() const { return failed_.load(std::memory_order_relaxed); }
    int16_t Sample(size_t frame, int side) const
    {
        return blocks_[frame / BlockFrames][2 * (frame % BlockFrames) + side];
    }
    // The ready frames from `frame` to the end of its block.
    const int16_t* BlockData(size_t frame) const
    {
        return blocks_[frame / BlockFrames].get() + 2 * (frame % BlockFrames);
    }

private:
    std::vector<std::unique_ptr<int16_t[]>> blocks_;
    std::atomic<size_t> ready_{0};
    std::atomic<bool> complete_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> cancel_{false};
};
