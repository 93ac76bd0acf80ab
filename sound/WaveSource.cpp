/*
 * Opens a wave with libsndfile, checks its type, channels, rate and length, and then serves 16-bit
 * stereo frames at the output rate on demand. When the rates match, Read takes shorts straight
 * from the file. When they differ, it pulls floats through a libsamplerate callback converter,
 * which calls FeedConverter and so ReadInput. position_ counts output frames handed out and
 * inputRead_ counts input frames read; Read compares the latter with the header to tell a short
 * file from the converter's rounding.
 */
#include "sound/WaveSource.h"

#include "sound/SoundFormat.h"

#include <samplerate.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

// Rates far outside what recorders make are no sound anyone means.
constexpr int MinRate = 1000;
constexpr int MaxRate = 384000;
constexpr int MaxChannels = 8;
// The file is read this many of its frames at a time.
constexpr long InputFrames = 4096;
// A seek starts the converter this many input frames early, so that its
// filter has settled by the frame asked for.
constexpr long long SeekLead = 64;

int16_t ToShort(float sample)
{
    // Full scale 1.0 scales to 32768, which is clamped to 32767; -1.0 gives -32768.
    return static_cast<int16_t>(std::clamp(std::lround(sample * 32768.0f), -32768L, 32767L));
}

} // namespace

std::unique_ptr<WaveSource> WaveSource::Open(int fd, std::string& why)
{
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, 1);
    if (!file) {
        why = sf_strerror(nullptr);
        return nullptr;
    }
    // The source owns the handle from here on, so its destructor closes it on each refusal below.
    std::unique_ptr<WaveSource> source(new WaveSource);
    source->file_ = file;
    const int type = info.format & SF_FORMAT_TYPEMASK;
    if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX && type != SF_FORMAT_RF64) {
        why = "not a RIFF WAVE file";
        return nullptr;
    }
    if (info.channels < 1 || info.channels > MaxChannels || info.samplerate < MinRate || info.samplerate > MaxRate) {
        why = "a channel count or rate no recorder makes";
        return nullptr;
    }
    if (info.frames <= 0) {
        why = "no sound in it";
        return nullptr;
    }
    // Float samples read as integers are scaled to the integers' range
    // (otherwise a full-scale float wave reads as near silence).
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    source->channels_ = info.channels;
    source->rate_ = info.samplerate;
    source->inputFrames_ = info.frames;
    const double frames = static_cast<double>(info.frames) * OutputRate / info.samplerate;
    source->frames_ = std::max<size_t>(1, static_cast<size_t>(std::llround(frames)));
    source->raw_.resize(static_cast<size_t>(InputFrames * info.channels));
    if (info.samplerate != OutputRate) {
        int error = 0;
        source->converter_ = src_callback_new(&WaveSource::FeedConverter, SRC_SINC_FASTEST, OutputChannels, &error,
                                              source.get());
        if (!source->converter_) {
            why = src_strerror(error);
            return nullptr;
        }
        // Only a converting source needs the stereo float buffer the callback hands over.
        source->stereo_.resize(static_cast<size_t>(InputFrames * OutputChannels));
    }
    return source;
}

WaveSource::~WaveSource()
{
    if (converter_)
        src_delete(converter_);
    if (file_)
        sf_close(file_);
}

long WaveSource::ReadInput(float* out, long frames)
{
    frames = std::min<long>(frames, InputFrames);
    const sf_count_t got = sf_readf_float(file_, raw_.data(), frames);
    if (got <= 0)
        return 0;
    inputRead_ += got;
    // Keeps the first two channels and drops the rest; a mono frame is written to both sides.
    for (sf_count_t i = 0; i < got; ++i) {
        const float* frame = raw_.data() + i * channels_;
        out[2 * i] = frame[0];
        out[2 * i + 1] = channels_ > 1 ? frame[1] : frame[0];
    }
    return static_cast<long>(got);
}

long WaveSource::FeedConverter(void* self, float** data)
{
    auto* source = static_cast<WaveSource*>(self);
    *data = source->stereo_.data();
    return source->ReadInput(source->stereo_.data(), InputFrames);
}

size_t WaveSource::ReadDirect(int16_t* out, size_t frames)
{
    size_t done = 0;
    while (done < frames) {
        const long wanted = static_cast<long>(std::min<size_t>(frames - done, InputFrames));
        // With the same channel count, libsndfile writes straight into `out`, two samples a frame;
        // otherwise frames pass through shorts_ and are cut or doubled to stereo as in ReadInput.
        if (channels_ == OutputChannels) {
            const sf_count_t got = sf_readf_short(file_, out + 2 * done, wanted);
            if (got <= 0)
                break;
            inputRead_ += got;
            done += static_cast<size_t>(got);
            continue;
        }
        shorts_.resize(static_cast<size_t>(wanted * channels_));
        const sf_count_t got = sf_readf_short(file_, shorts_.data(), wanted);
        if (got <= 0)
            break;
        inputRead_ += got;
        for (sf_count_t i = 0; i < got; ++i) {
            const int16_t* frame = shorts_.data() + i * channels_;
            out[2 * (done + i)] = frame[0];
            out[2 * (done + i) + 1] = channels_ > 1 ? frame[1] : frame[0];
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t WaveSource::ReadConverted(int16_t* out, size_t frames)
{
    converted_.resize(2 * frames);
    // The ratio is output rate over input rate, so a file at half the output rate gives a ratio of
    // 2.
    const long got = src_callback_read(converter_, static_cast<double>(OutputRate) / rate_, static_cast<long>(frames),
                                       converted_.data());
    if (got <= 0)
        return 0;
    for (long i = 0; i < 2 * got; ++i)
        out[i] = ToShort(converted_[static_cast<size_t>(i)]);
    return static_cast<size_t>(got);
}

size_t WaveSource::Read(int16_t* out, size_t frames)
{
    // Clamps the request to what remains of frames_; a position past the end leaves zero.
    frames = std::min(frames, frames_ - std::min(position_, frames_));
    if (failed_ || frames == 0)
        return 0;
    size_t done = 0;
    while (done < frames) {
        const size_t got = converter_ ? ReadConverted(out + 2 * done, frames - done) : ReadDirect(out + 2 * done, frames - done);
        if (got == 0)
            break;
        done += got;
    }
    if (done < frames) {
        // Once failed_ is set, every later Read returns zero and Seek returns false.
        if (sf_error(file_) != SF_ERR_NO_ERROR || inputRead_ < inputFrames_) {
            // The file ended before its header said, or could not be read.
            failed_ = true;
        } else {
            // The converter rounds the length a frame or two either way.
            std::fill(out + 2 * done, out + 2 * frames, int16_t{0});
            done = frames;
        }
    }
    position_ += done;
    return done;
}

bool WaveSource::Seek(size_t frame)
{
    if (failed_)
        return false;
    if (!converter_) {
        // Without a converter, input and output frames are the same, so the seek is exact.
        if (sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) < 0)
            return failed_ = true, false;
        inputRead_ = static_cast<long long>(frame);
        position_ = frame;
        return true;
    }
    // If the output rate were twice the file's, frame 1000 maps to input frame 500, the seek
    // starts at 436, position_ becomes 872, and the loop below reads and drops 128 frames.
    const long long wanted = static_cast<long long>(static_cast<double>(frame) * rate_ / OutputRate);
    const long long start = std::max(0LL, wanted - SeekLead);
    if (sf_seek(file_, start, SEEK_SET) < 0 || src_reset(converter_) != 0)
        return failed_ = true, false;
    inputRead_ = start;
    position_ = static_cast<size_t>(static_cast<double>(start) * OutputRate / rate_);
    int16_t scratch[2 * 256];
    // Reads through Read so position_ and the padding rules match playback; a short read, as past
    // the end, ends the seek with false.
    while (position_ < frame) {
        const size_t skip = std::min<size_t>(frame - position_, 256);
        if (Read(scratch, skip) != skip)
            return false;
    }
    return true;
}
