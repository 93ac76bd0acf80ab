#pragma once
// A wave file's frames, decoded as they are needed by libsndfile (which
// reads every wave encoding we accept and is fuzzed upstream) and brought
// to the output rate by libsamplerate. The header is read when the file is
// opened, with the same library that decodes it later, so a wave that
// cannot be played is refused then.

#include "sound/FrameSource.h"

#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;
struct SRC_STATE_tag;

class WaveSource : public FrameSource {
public:
    // Takes the open file `fd` (closed in every case). Nothing, with
    // `why` set, when it is not a wave this source plays.
    static std::unique_ptr<WaveSource> Open(int fd, std::string& why);
    ~WaveSource() override;

    // The wave's length at the output rate.
    size_t Frames() const { return frames_; }

    size_t Read(int16_t* out, size_t frames) override;
    bool Seek(size_t frame) override;
    size_t Position() const override { return position_; }
    bool Failed() const override { return failed_; }

private:
    WaveSource() = default;
    // Up to `frames` frames of the file, as stereo floats, at its own rate.
    long ReadInput(float* out, long frames);
    size_t ReadDirect(int16_t* out, size_t frames);
    size_t ReadConverted(int16_t* out, size_t frames);
    static long FeedConverter(void* self, float** data);

    sf_private_tag* file_ = nullptr;
    SRC_STATE_tag* converter_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    long long inputFrames_ = 0;
    long long inputRead_ = 0;
    size_t frames_ = 0;
    size_t position_ = 0;
    bool failed_ = false;
    std::vector<float> raw_;     // the file's own channels
    std::vector<float> stereo_;  // the converter's input
    std::vector<float> converted_;
    std::vector<int16_t> shorts_;
};
