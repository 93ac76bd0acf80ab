#pragma once
// Where a sound's frames come from (a wave's decoder, a tune's synthesiser
// or its kept rendering), read in order by the decoder's worker: stereo
// 16-bit frames at the output rate.

#include <cstddef>
#include <cstdint>

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Writes up to `frames` frames into `out` from where the source stands
    // and moves on; fewer only at the sound's end or when reading failed.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Moves to `frame`; false when it cannot (the source has failed).
    virtual bool Seek(size_t frame) = 0;
    virtual size_t Position() const = 0;
    // Reading stopped short of the sound's end for good.
    virtual bool Failed() const = 0;
    // Work the source does ahead of the play when the worker has nothing
    // else to do (a tune rendered into the cache folder), `frames` at a
    // time; true while more remains.
    virtual bool WorkAhead(size_t frames)
    {
        (void)frames;
        return false;
    }
};
