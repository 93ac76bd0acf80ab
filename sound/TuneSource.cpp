/*
 * Serves a tune's frames either from a complete kept file read by position, or from a synthesiser
 * lease that may write ahead into a cache writer, which is then read back. If writing fails, the
 * writer is dropped and frames are rendered live.
 */
#include "sound/TuneSource.h"

#include <algorithm>
#include <unistd.h>

namespace {

// Rendered or skipped this many frames at a time.
constexpr size_t Piece = 16384;

} // namespace

TuneSource::TuneSource(TuneCache::File kept, TuneCache::InUse use)
    : frames_(kept.Frames), use_(std::move(use)), keptFd_(kept.Descriptor), written_(kept.Frames)
{
}

TuneSource::TuneSource(SynthesiserPool::Lease synth, std::vector<uint8_t> midi, uint32_t ticks, size_t frames,
                       std::optional<TuneCache::Writer> keep, TuneCache::InUse use)
    : frames_(frames), use_(std::move(use)), keep_(std::move(keep)), synth_(std::move(synth)), midi_(std::move(midi)),
      ticks_(ticks)
{
    if (keep_)
        scratch_.resize(2 * Piece);
}

TuneSource::~TuneSource()
{
    if (keptFd_ >= 0)
        ::close(keptFd_);
}

bool TuneSource::Seek(size_t frame)
{
    position_ = std::min(frame, frames_);
    return !failed_;
}

size_t TuneSource::Read(int16_t* out, size_t frames)
{
    frames = std::min(frames, frames_ - position_);
    if (failed_ || frames == 0)
        return 0;
    const size_t got = keptFd_ >= 0 || keep_ ? ReadFile(out, frames) : ReadLive(out, frames);
    position_ += got;
    return got;
}

size_t TuneSource::ReadFile(int16_t* out, size_t frames)
{
    while (keep_ && written_ < position_ + frames) {
        // Whole pieces are rendered until the file covers the requested range, so one read may
        // render several pieces.
        if (!RenderAhead(std::min(Piece, frames_ - written_))) {
            RenderLive();
            return ReadLive(out, frames);
        }
    }
    if (keep_) {
        if (keep_->ReadBack(out, position_, frames))
            return frames;
        RenderLive();
        return ReadLive(out, frames);
    }
    const size_t done = TuneCache::ReadFrames(keptFd_, out, position_, frames);
    if (done < frames)
        failed_ = true;  // the file was cut short under us
    return done;
}

bool TuneSource::RenderAhead(size_t frames)
{
    synth_->Render(scratch_.data(), frames);
    rendered_ += frames;
    // The synthesiser has moved on even when the write fails, so a later live read finds rendered_
    // past the position and begins the tune again.
    if (!keep_->Append(scratch_.data(), frames))
        return false;
    written_ += frames;
    if (written_ == frames_) {
        // The writer stays open after Commit, so later reads still go through ReadBack.
        keep_->Commit();
        synth_.Return();
    }
    return true;
}

void TuneSource::RenderLive()
{
    keep_.reset();
    scratch_.clear();
    scratch_.shrink_to_fit();
}

size_t TuneSource::ReadLive(int16_t* out, size_t frames)
{
    // The synthesiser only moves forward: a position behind it means beginning the tune again, and
    // once the lease has been given back the play fails instead.
    if (rendered_ > position_ || !synth_) {
        // Played again from its start: rendered again from its start.
        if (!synth_ || synth_->Begin(midi_, ticks_) != Synthesiser::Result::Ok) {
            failed_ = true;
            return 0;
        }
        rendered_ = 0;
    }
    while (rendered_ < position_) {
        // Skipped frames go into the caller's buffer, at most its size at a time, and are
        // overwritten by the frames returned.
        const size_t skip = std::min(position_ - rendered_, frames);
        synth_->Render(out, skip);
        rendered_ += skip;
    }
    synth_->Render(out, frames);
    rendered_ += frames;
    return frames;
}

bool TuneSource::WorkAhead(size_t frames)
{
    if (!keep_ || failed_ || written_ == frames_)
        return false;
    if (!RenderAhead(std::min(frames, frames_ - written_)))
        RenderLive();
    return keep_ && written_ < frames_;
}
