#include "sound/Mixer.h"

#include <algorithm>
#include <utility>

namespace {

uint64_t Pack(PlayEnd end)
{
    return end.Run << 1 | (end.Failed ? 1 : 0);
}

// Adds `count` frames of the sound from `from` into the running sum.
void AddFrames(const SampleBuffer& sound, size_t from, size_t count, int32_t* sum)
{
    while (count > 0) {
        const size_t inBlock = std::min(count, SampleBuffer::BlockFrames - from % SampleBuffer::BlockFrames);
        for (size_t i = 0; i < inBlock; ++i) {
            sum[2 * i] += sound.Sample(from + i, 0);
            sum[2 * i + 1] += sound.Sample(from + i, 1);
        }
        from += inBlock;
        sum += 2 * inBlock;
        count -= inBlock;
    }
}

} // namespace

void Mixer::Start(int channel, std::shared_ptr<const SampleBuffer> sound, uint64_t run)
{
    std::shared_ptr<const SampleBuffer> previous;
    {
        std::lock_guard lock(mutex_);
        Channel& c = channels_[channel];
        const bool ringsOn = sound && c.sound == sound && c.endReported && c.pos > 0
            && c.pos < (sound->Complete() ? sound->Ready() : sound->CapacityFrames());
        c.ringing = ringsOn ? c.pos : NotRinging;
        previous = std::exchange(c.sound, std::move(sound));
        c.pos = 0;
        c.run = run;
        c.endReported = false;
        c.playing = c.sound != nullptr;
    }
    // A sound let go of is freed here, not under the lock.
}

void Mixer::Pause(int channel)
{
    std::lock_guard lock(mutex_);
    channels_[channel].playing = false;
}

void Mixer::Resume(int channel, uint64_t run)
{
    std::lock_guard lock(mutex_);
    Channel& c = channels_[channel];
    c.run = run;
    c.playing = c.sound != nullptr;
}

void Mixer::Halt(int channel)
{
    std::shared_ptr<const SampleBuffer> previous;
    std::lock_guard lock(mutex_);
    Channel& c = channels_[channel];
    c.playing = false;
    c.endReported = true;
    c.ringing = NotRinging;
    c.pos = 0;
    previous = std::move(c.sound);
}

PlayEnd Mixer::LastEnd(int channel) const
{
    const uint64_t packed = channels_[channel].lastEnd.load(std::memory_order_acquire);
    return {packed >> 1, (packed & 1) != 0};
}

void Mixer::SetTap(Tap tap, void* context)
{
    std::lock_guard lock(mutex_);
    tap_ = tap;
    tapContext_ = context;
}

void Mixer::Mix(int16_t* out, int frames)
{
    std::lock_guard lock(mutex_);
    for (int done = 0; done < frames; done += SliceFrames)
        MixSlice(out + 2 * done, std::min(SliceFrames, frames - done));
    if (tap_)
        tap_(tapContext_, out, frames);
}

void Mixer::MixSlice(int16_t* out, int frames)
{
    std::fill_n(sum_.begin(), 2 * frames, 0);
    for (int i = 0; i < Channels; ++i) {
        if (channels_[i].playing)
            MixChannel(i, channels_[i], frames);
    }
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
}

void Mixer::MixChannel(int index, Channel& c, int frames)
{
    const SampleBuffer& sound = *c.sound;
    const size_t ready = sound.Ready();
    const bool complete = sound.Complete();
    // Nothing is ever played past what the sound can hold, or past what it
    // turned out to hold once it is complete.
    const size_t last = complete ? ready : sound.CapacityFrames();
    const size_t end = std::min(sound.EndFrame, last);

    // The maker runs far ahead; should it ever fall behind, the play waits.
    if (!complete && ready < std::min(c.pos + frames, end))
        return;

    const size_t wanted = static_cast<size_t>(frames);
    const size_t played = c.pos < ready ? std::min(wanted, ready - c.pos) : 0;
    AddFrames(sound, c.pos, played, sum_.data());
    c.pos += played;
    if (c.ringing != NotRinging) {
        const size_t rung = c.ringing < ready ? std::min(wanted, ready - c.ringing) : 0;
        AddFrames(sound, c.ringing, rung, sum_.data());
        c.ringing = rung == wanted ? c.ringing + rung : NotRinging;
    }
    if (!c.endReported && c.pos >= end) {
        c.endReported = true;
        const PlayEnd reached{c.run, complete && sound.Failed()};
        c.lastEnd.store(Pack(reached), std::memory_order_release);
        sink_.PlayEnded(index, reached);
    }
    if (complete && c.pos >= last && c.ringing == NotRinging)
        c.playing = false;
}
