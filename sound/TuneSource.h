#pragma once
// A tune's frames: read from its kept rendering, or rendered by the
// synthesiser. A tune that may be kept is rendered ahead of its play into
// the cache folder, as fast as the worker goes, and played from there as
// the file grows; once it is all there the synthesiser is given back. A
// tune too long to keep is rendered as its play needs it, and rendered
// again from its start when it is played again.
//
// The file is read, not mapped: a file cut short under us fails the play,
// and cannot crash the mixing thread.

#include "sound/FrameSource.h"
#include "sound/SynthesiserPool.h"
#include "sound/TuneCache.h"

#include <cstdint>
#include <optional>
#include <vector>

class TuneSource : public FrameSource {
public:
    // A kept rendering.
    TuneSource(TuneCache::File kept, TuneCache::InUse use);
    // Rendered by `synth`, which has begun the tune `midi` (of `ticks`
    // ticks, `frames` frames); written ahead into `keep` when given.
    TuneSource(SynthesiserPool::Lease synth, std::vector<uint8_t> midi, uint32_t ticks, size_t frames,
               std::optional<TuneCache::Writer> keep, TuneCache::InUse use);
    ~TuneSource() override;

    size_t Read(int16_t* out, size_t frames) override;
    bool Seek(size_t frame) override;
    size_t Position() const override { return position_; }
    bool Failed() const override { return failed_; }
    bool WorkAhead(size_t frames) override;

    // Everything is in the kept file, and the synthesiser was given back.
    bool AllKept() const { return (keptFd_ >= 0 || (keep_ && keep_->Open())) && written_ == frames_; }

private:
    // Renders `frames` more into the kept file; false when writing failed.
    bool RenderAhead(size_t frames);
    // Writing failed: renders as the play needs from here on.
    void RenderLive();
    size_t ReadFile(int16_t* out, size_t frames);
    size_t ReadLive(int16_t* out, size_t frames);

    size_t frames_;
    size_t position_ = 0;
    bool failed_ = false;
    TuneCache::InUse use_;
    // Reading a file: a kept one, or the one being written.
    int keptFd_ = -1;
    std::optional<TuneCache::Writer> keep_;
    size_t written_ = 0;  // frames in the file
    // Rendering.
    SynthesiserPool::Lease synth_;
    std::vector<uint8_t> midi_;
    uint32_t ticks_ = 0;
    size_t rendered_ = 0;  // where the synthesiser stands
    std::vector<int16_t> scratch_;
};
