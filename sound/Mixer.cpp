#include "sound/Mixer.h"

#include <algorithm>
#include <utility>

namespace {

uint64_t Pack(PlayEnd end)
{
    return end.Run << 1 | (end.Failed ? 1 : 0);
}

PlayEnd Unpack(uint64_t packed)
{
    return {packed >> 1, (packed & 1) != 0};
}

} // namespace

void Mixer::Start(int channel, std::shared_ptr<Sound> sound, uint64_t run)
{
    std::shared_ptr<Sound> previous;
    {
        std::lock_guard lock(mutex_);
        Channel& c = channels_[channel];
        const bool ringsOn = sound && c.sound == sound && c.ended && c.sounding && c.pos > 0 && c.pos < sound->Last();
        c.ringing = ringsOn ? c.pos : NotRinging;
        previous = std::exchange(c.sound, std::move(sound));
        c.pos = 0;
        c.run = run;
        c.ended = false;
        c.sounding = c.sound != nullptr;
        if (c.sound)
            c.sound->Rewound();
    }
    // A sound let go of is freed here, not under the lock.
}

std::optional<PlayEnd> Mixer::EndReached(const Channel& c) const
{
    if (!c.ended)
        return std::nullopt;
    return Unpack(c.lastEnd.load(std::memory_order_relaxed));
}

std::optional<PlayEnd> Mixer::Pause(int channel)
{
    std::lock_guard lock(mutex_);
    Channel& c = channels_[channel];
    const std::optional<PlayEnd> end = EndReached(c);
    c.sounding = false;
    if (end && c.sound) {
        // Nothing rings on over a play after a stop.
        c.ringing = NotRinging;
        c.pos = c.sound->Last();
    }
    return end;
}

void Mixer::Resume(int channel, uint64_t run)
{
    std::lock_guard lock(mutex_);
    Channel& c = channels_[channel];
    c.run = run;
    c.sounding = c.sound != nullptr;
}

std::optional<PlayEnd> Mixer::PlayOn(int channel) const
{
    std::lock_guard lock(mutex_);
    return EndReached(channels_[channel]);
}

std::optional<PlayEnd> Mixer::Halt(int channel)
{
    std::shared_ptr<Sound> previous;
    std::lock_guard lock(mutex_);
    Channel& c = channels_[channel];
    const std::optional<PlayEnd> end = EndReached(c);
    c.sounding = false;
    c.ended = true;
    c.ringing = NotRinging;
    c.pos = 0;
    previous = std::move(c.sound);
    return end;
}

PlayEnd Mixer::LastEnd(int channel) const
{
    return Unpack(channels_[channel].lastEnd.load(std::memory_order_acquire));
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
        if (channels_[i].sounding)
            MixChannel(i, channels_[i], frames);
    }
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
}

size_t Mixer::AddFrames(const Sound& sound, size_t from, size_t wanted, int32_t* sum)
{
    size_t added = 0;
    while (added < wanted) {
        const std::span<const int16_t> ready = sound.ReadyAt(from + added, wanted - added);
        if (ready.empty())
            break;
        int32_t* at = sum + 2 * added;
        for (size_t i = 0; i < ready.size(); ++i)
            at[i] += ready[i];
        added += ready.size() / 2;
    }
    return added;
}

void Mixer::MixChannel(int index, Channel& c, int frames)
{
    Sound& sound = *c.sound;
    const size_t last = sound.Last();
    const size_t end = std::min(sound.EndFrame, last);
    const size_t wanted = std::min(static_cast<size_t>(frames), last > c.pos ? last - c.pos : 0);

    // A sound not made as far as the play has come yet: the play waits
    // rather than skip what is missing.
    c.pos += AddFrames(sound, c.pos, wanted, sum_.data());
    sound.SetPlayPosition(c.pos);
    if (c.ringing != NotRinging) {
        const size_t rung = AddFrames(sound, c.ringing, static_cast<size_t>(frames), sum_.data());
        c.ringing = rung == static_cast<size_t>(frames) ? c.ringing + rung : NotRinging;
    }
    if (!c.ended && c.pos >= end) {
        c.ended = true;
        const PlayEnd reached{c.run, last < sound.EndFrame};
        c.lastEnd.store(Pack(reached), std::memory_order_release);
        sink_.PlayEnded(index);
    }
    if (c.pos >= last && c.ringing == NotRinging)
        c.sounding = false;
}
