/*
 * Fills a sound's blocks from a frame source a piece at a time. It holds the sound only weakly, so
 * a sound nobody keeps stops being made. NextBlock picks the first incomplete head block,
 * otherwise the first incomplete block in a window that starts at the play's block. MakeNext makes
 * part of that block. When there is nothing to make, it either lets go of the source or sets the
 * sound's wake point.
 */
#include "sound/SoundMaker.h"

#include <algorithm>

SoundMaker::SoundMaker(std::shared_ptr<Sound> sound, std::unique_ptr<FrameSource> source)
    : sound_(std::move(sound)), source_(std::move(source))
{
}

namespace {

size_t BlockEnd(const Sound& sound, size_t block)
{
    // The last block ends at the sound's length: with 4096-frame blocks and 10000 frames, block 2
    // ends at 10000, not 12288.
    return std::min((block + 1) * sound.Layout.BlockFrames, sound.Frames);
}

bool Complete(const Sound& sound, size_t block)
{
    return sound.ReadyTo(block) == BlockEnd(sound, block);
}

// The window's first block: the one the play is in, or the first after the
// blocks held from the start.
size_t WindowStart(const Sound& sound)
{
    // With 4096-frame blocks, the play at frame 10000 and one head block, this gives block 2.
    return std::max(sound.HeadBlocks(), sound.PlayPosition() / sound.Layout.BlockFrames);
}

} // namespace

std::optional<size_t> SoundMaker::NextBlock(const Sound& sound) const
{
    for (size_t block = 0; block < sound.HeadBlocks(); ++block) {
        if (!Complete(sound, block))
            return block;
    }
    if (sound.HeldWhole())
        return std::nullopt;
    const size_t from = WindowStart(sound);
    const size_t to = std::min(from + sound.Layout.WindowBlocks, sound.Blocks());
    for (size_t block = from; block < to; ++block) {
        if (!Complete(sound, block))
            return block;
    }
    return std::nullopt;
}

bool SoundMaker::MakeNext(size_t frames)
{
    const std::shared_ptr<Sound> sound = sound_.lock();
    if (!sound || !source_)
        return false;
    const std::optional<size_t> block = NextBlock(*sound);
    if (!block) {
        // A sound held whole needs nothing past its head blocks, so once those are complete the
        // source, and whatever it holds open, is released.
        if (sound->HeldWhole()) {
            source_.reset();
        } else {
            // Woken when the play has used up half the window.
            sound->WakeAt((WindowStart(*sound) + sound->Layout.WindowBlocks / 2) * sound->Layout.BlockFrames);
        }
        return false;
    }
    return Make(*sound, *block, frames);
}

bool SoundMaker::Make(Sound& sound, size_t block, size_t frames)
{
    const size_t start = block * sound.Layout.BlockFrames;
    const size_t ready = sound.ReadyTo(block);
    // ReadyTo is an absolute frame number and zero for a block not yet begun, so a partly made
    // block resumes where it stopped.
    const size_t from = ready > 0 ? ready : start;
    if (from >= sound.Last())
        return false;  // making it failed before here
    int16_t* samples = ready > 0 ? sound.SlotSamples(block) : sound.TakeSlot(block);
    // Seek is skipped when the source already stands at from, as it does for consecutive pieces of
    // one block.
    if (source_->Position() != from && !source_->Seek(from)) {
        sound.FailAt(from);
        return false;
    }
    // Capped at the block end: 1024 frames asked at frame 7680 of a block ending at 8192 gives
    // 512.
    const size_t wanted = std::min(frames, BlockEnd(sound, block) - from);
    // Two interleaved samples per stereo frame, hence the factor 2 in the offset.
    const size_t got = source_->Read(samples + 2 * (from - start), wanted);
    sound.SetReadyTo(block, from + got);
    if (got < wanted) {
        // A short read marks the sound as ending where the frames ran out, so later calls stop at
        // the check on Last().
        sound.FailAt(from + got);
        return false;
    }
    return true;
}
