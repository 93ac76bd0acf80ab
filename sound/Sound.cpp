/*
 * Maps a sound's blocks onto slots and publishes, per slot, how far its block is ready, so the
 * worker and the mixing thread share frames through atomics alone. A sound held whole gets one
 * slot per block; a long one gets head slots, a ring of window slots reused in turn, and tail
 * slots from the block holding EndFrame on.
 */
#include "sound/Sound.h"

#include "sound/Wakeup.h"

#include <algorithm>

Sound::Sound(size_t frames, size_t endFrame, SoundLayout layout, Wakeup* wakeup)
    : Frames(frames), EndFrame(std::min(endFrame, frames)), Layout(layout), wakeup_(wakeup)
{
    const size_t block = Layout.BlockFrames;
    blocks_ = (Frames + block - 1) / block;
    whole_ = blocks_ <= Layout.HeadBlocks + Layout.WindowBlocks;
    if (whole_) {
        headBlocks_ = blocks_;
        tailBlock_ = blocks_;
        slots_ = std::vector<Slot>(blocks_);
    } else {
        headBlocks_ = Layout.HeadBlocks;
        // The tail never starts inside the head. With the defaults, a 100-block sound whose
        // EndFrame is in block 90 gets 14 + 12 + 10 = 36 slots.
        tailBlock_ = std::max(headBlocks_, EndFrame / block);
        slots_ = std::vector<Slot>(headBlocks_ + Layout.WindowBlocks + (blocks_ - tailBlock_));
    }
}

size_t Sound::SlotOf(size_t block) const
{
    if (block < headBlocks_)
        return block;
    if (block >= tailBlock_)
        return headBlocks_ + Layout.WindowBlocks + (block - tailBlock_);
    // Window blocks share slots by remainder: block 14 and block 26 both land in slot 14, so a
    // slot's readyTo must tell which block it holds.
    return headBlocks_ + (block - headBlocks_) % Layout.WindowBlocks;
}

std::span<const int16_t> Sound::ReadyAt(size_t frame, size_t wanted) const
{
    if (frame >= Frames || wanted == 0)
        return {};
    const size_t block = frame / Layout.BlockFrames;
    const Slot& slot = slots_[SlotOf(block)];
    const size_t ready = slot.readyTo.load(std::memory_order_acquire);
    // A slot publishing another block of the ring, or nothing yet (0), gives an empty span.
    if (ready <= frame || (ready - 1) / Layout.BlockFrames != block)
        return {};
    const size_t count = std::min(wanted, ready - frame);
    return {slot.samples.get() + 2 * (frame % Layout.BlockFrames), 2 * count};
}

void Sound::SetPlayPosition(size_t frame)
{
    playPosition_.store(frame, std::memory_order_release);
    // The exchange lets only one caller that passes wakeAt_ signal, and disarms the wake until the
    // worker asks again.
    if (frame >= wakeAt_.load(std::memory_order_acquire)
        && wakeAt_.exchange(std::numeric_limits<size_t>::max()) != std::numeric_limits<size_t>::max())
        Wake();
}

void Sound::Rewound()
{
    playPosition_.store(0, std::memory_order_release);
    if (!whole_)
        Wake();
}

void Sound::Wake()
{
    if (wakeup_)
        wakeup_->Signal();
}

size_t Sound::ReadyTo(size_t block) const
{
    const size_t ready = slots_[SlotOf(block)].readyTo.load(std::memory_order_acquire);
    return ready != 0 && (ready - 1) / Layout.BlockFrames == block ? ready : 0;
}

int16_t* Sound::SlotSamples(size_t block)
{
    return slots_[SlotOf(block)].samples.get();
}

int16_t* Sound::TakeSlot(size_t block)
{
    Slot& slot = slots_[SlotOf(block)];
    slot.readyTo.store(0, std::memory_order_release);
    if (!slot.samples)
        slot.samples = std::make_unique_for_overwrite<int16_t[]>(2 * Layout.BlockFrames);
    return slot.samples.get();
}

void Sound::SetReadyTo(size_t block, size_t frame)
{
    slots_[SlotOf(block)].readyTo.store(frame, std::memory_order_release);
}

size_t Sound::BytesHeld() const
{
    size_t held = 0;
    for (const Slot& slot : slots_)
        held += slot.samples ? 2 * Layout.BlockFrames * sizeof(int16_t) : 0;
    return held;
}
