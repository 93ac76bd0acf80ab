/*
 * Implements the mixer's commands and its mixing under one mutex. Start, Pause, Resume and Halt
 * move a channel's cursor and flags, while Mix, on the output's thread, walks each sounding
 * channel in slices of SliceFrames, summing ready frames into 32-bit totals clipped to 16 bits. A
 * channel publishes its end once, packed with its run, when its cursor reaches the sound's end
 * frame. While a queue listener is set, Started marks a play as waiting, so Mix plays only its
 * ringing. RewriteQueued later writes the new play into the output's per-channel rings and
 * silences channels marked cut.
 */
#include "sound/Mixer.h"

#include <algorithm>
#include <utility>

namespace {

// Puts the run above bit 0 and the failure in bit 0, so one atomic store publishes both together;
// e.g. run 5 failed packs to 11.
uint64_t Pack(PlayEnd end)
{
    return end.Run << 1 | (end.Failed ? 1 : 0);
}

// Inverse of Pack: 11 gives run 5, failed.
PlayEnd Unpack(uint64_t packed)
{
    return {packed >> 1, (packed & 1) != 0};
}

} // namespace

void Mixer::Start(int channel, std::shared_ptr<Sound> sound, uint64_t run)
{
    // Declared outside the locked block, so the replaced sound's reference is dropped only after
    // the lock is released.
    std::shared_ptr<Sound> previous;
    {
        std::lock_guard lock(mutex_);
        Channel& c = channels_[channel];
        // The old tail rings on only when the same sound restarts after its end was reported,
        // while it still sounds, with its cursor strictly inside the sound; e.g. EndFrame 1000,
        // Last 1300, pos 1100: ringing goes on from 1100 while the new play starts at 0.
        const bool ringsOn = sound && c.sound == sound && c.ended && c.sounding && c.pos > 0 && c.pos < sound->Last();
        c.ringing = ringsOn ? c.pos : NotRinging;
        previous = std::exchange(c.sound, std::move(sound));
        c.pos = 0;
        c.run = run;
        c.ended = false;
        c.sounding = c.sound != nullptr;
        if (c.sound)
            c.sound->Rewound();
        if (!ringsOn)
            Changed(c);  // what rings on stays in the queue
        // Comes after Changed, so a listener hears of the change, and the new play waits for
        // RewriteQueued only if the channel has a sound.
        Started(c);
    }
    // A sound let go of is freed here, not under the lock.
}

// The relaxed load is enough because every caller holds the mutex under which MixChannel stores.
std::optional<PlayEnd> Mixer::EndReached(const Channel& c) const
{
    if (!c.ended)
        return std::nullopt;
    return Unpack(c.lastEnd.load(std::memory_order_relaxed));
}

// Leaves the sound in place; when the end was already reached, the cursor jumps to Last and the
// ringing is dropped, so a later Resume finds nothing to play and the channel falls silent without
// a second end.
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
    // The queued share is cut in both cases, so the pause is heard at once rather than after the
    // queue.
    Changed(c);
    return end;
}

// ended is left as it was: a play paused before its end reports it under the new run, and one
// paused after it reports nothing more.
void Mixer::Resume(int channel, uint64_t run)
{
    std::lock_guard lock(mutex_);
    Channel& c = channels_[channel];
    c.run = run;
    c.sounding = c.sound != nullptr;
    Changed(c);
    Started(c);
}

// Without a listener, or without a sound, the play is not held back and Mix plays it straight on.
void Mixer::Started(Channel& c)
{
    if (!listener_ || !c.sounding)
        return;
    c.waiting = true;
    listener_->PlaysChanged();
}

// What the channel had queued goes.
void Mixer::Changed(Channel& c)
{
    if (!listener_)
        return;
    c.cut = true;
    listener_->PlaysChanged();
}

// A new or cleared listener drops every waiting and cut mark, so no play stays held for a rewrite
// that will never come.
void Mixer::SetQueueListener(QueueListener* listener)
{
    std::lock_guard lock(mutex_);
    listener_ = listener;
    for (Channel& c : channels_)
        c.waiting = c.cut = false;
}

bool Mixer::RewriteQueued(int16_t* const* rings, size_t ringFrames, size_t at, int frames)
{
    std::lock_guard lock(mutex_);
    bool stillWaiting = false;
    for (Channel& c : channels_) {
        // Nothing to start from yet: it waits for the next try.
        const bool held = c.waiting && c.sounding && c.pos < c.sound->Last() && c.sound->ReadyAt(c.pos, 1).empty();
        // A held play is taken out of waiting so this rewrite adds nothing for it; held puts it
        // back as waiting afterwards.
        if (held) {
            c.waiting = false;  // left out of this rewrite
            stillWaiting = true;
        }
        c.held = held;
    }
    // Slices are at most SliceFrames long and never cross the ring's end; e.g. ringFrames 8192, at
    // 8000, frames 500 gives 192 frames at 8000, then 308 at 0.
    for (int done = 0; done < frames;) {
        const size_t from = (at + static_cast<size_t>(done)) % ringFrames;
        const int slice = static_cast<int>(std::min({static_cast<size_t>(SliceFrames), ringFrames - from,
                                                     static_cast<size_t>(frames - done)}));
        RewriteSlice(rings, from, slice);
        done += slice;
    }
    // Afterwards only held plays still wait; the rest go on in Mix, and every cut is done.
    for (Channel& c : channels_) {
        c.waiting = c.held;
        c.held = false;
        c.cut = false;
    }
    return stillWaiting;
}

// Used when the queue cannot be rewritten: waiting plays sound from the next Mix, after what is
// already queued.
void Mixer::LetChangesJoin()
{
    std::lock_guard lock(mutex_);
    for (Channel& c : channels_)
        c.waiting = c.cut = false;
}

std::optional<PlayEnd> Mixer::PlayOn(int channel) const
{
    std::lock_guard lock(mutex_);
    return EndReached(channels_[channel]);
}

std::optional<PlayEnd> Mixer::Halt(int channel)
{
    // Declared before the lock_guard, so it is destroyed after the unlock and the sound is freed
    // outside the lock.
    std::shared_ptr<Sound> previous;
    std::lock_guard lock(mutex_);
    Channel& c = channels_[channel];
    const std::optional<PlayEnd> end = EndReached(c);
    c.sounding = false;
    c.ended = true;
    c.ringing = NotRinging;
    c.pos = 0;
    previous = std::move(c.sound);
    Changed(c);
    return end;
}

// Reads without the lock; the acquire pairs with the release store in MixChannel, so run and
// failure come from the same end.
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

// The offset `done` lets each slice write to the matching place in every channelsOut; the tap sees
// the whole clipped block.
void Mixer::Mix(int16_t* out, int frames, int16_t* const* channelsOut)
{
    std::lock_guard lock(mutex_);
    for (int done = 0; done < frames; done += SliceFrames)
        MixSlice(out + 2 * done, std::min(SliceFrames, frames - done), channelsOut, done);
    if (tap_)
        tap_(tapContext_, out, frames);
}

namespace {

// Saturates a sum to 16 bits; e.g. two channels at 20000 sum to 40000 and come out as 32767.
int16_t Clip(int32_t sample)
{
    return static_cast<int16_t>(std::clamp(sample, -32768, 32767));
}

} // namespace

void Mixer::MixSlice(int16_t* out, int frames, int16_t* const* channelsOut, int offset)
{
    const int samples = 2 * frames;
    std::fill_n(sum_.begin(), samples, 0);
    for (int i = 0; i < Channels; ++i) {
        Channel& c = channels_[i];
        // Without per-channel outputs, each sounding channel adds straight into sum_; a waiting
        // one adds only its old play's ringing, since its new play enters through RewriteQueued.
        if (!channelsOut) {
            if (c.sounding)
                MixChannel(i, c, frames, sum_.data(), c.waiting ? Parts::RingingOnly : Parts::PlayAndRinging);
            continue;
        }
        int16_t* share = channelsOut[i] + 2 * offset;
        // A silent channel's share is zeroed, so a later rewrite sums nothing stale from it.
        if (!c.sounding) {
            std::fill_n(share, samples, int16_t{0});
            continue;
        }
        // Each channel is mixed alone into one_, so its clipped share can be kept for rewriting
        // before it joins the total.
        std::fill_n(one_.begin(), samples, 0);
        MixChannel(i, c, frames, one_.data(), c.waiting ? Parts::RingingOnly : Parts::PlayAndRinging);
        for (int k = 0; k < samples; ++k) {
            sum_[k] += one_[k];
            share[k] = Clip(one_[k]);
        }
    }
    for (int k = 0; k < samples; ++k)
        out[k] = Clip(sum_[k]);
}

// What rang on over a restart is in the queue already: only the new play
// is added.
void Mixer::RewriteSlice(int16_t* const* rings, size_t at, int frames)
{
    const int samples = 2 * frames;
    for (int i = 0; i < Channels; ++i) {
        Channel& c = channels_[i];
        int16_t* share = rings[i] + 2 * at;
        // A cut share is zeroed first; a restart that rang on was not cut, so its share keeps the
        // ringing and the new play is added onto it.
        if (c.cut)
            std::fill_n(share, samples, int16_t{0});
        if (!c.waiting || !c.sounding)
            continue;
        std::fill_n(one_.begin(), samples, 0);
        // PlayOnly moves the play's cursor but not the ringing cursor, since the ringing is in the
        // queue already.
        MixChannel(i, c, frames, one_.data(), Parts::PlayOnly);
        for (int k = 0; k < samples; ++k)
            share[k] = Clip(share[k] + one_[k]);
    }
}

// Loops because the ready frames may come in several spans, and stops at the first empty one; each
// frame is two samples, so e.g. a span of 512 samples adds 256 frames.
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

void Mixer::MixChannel(int index, Channel& c, int frames, int32_t* sum, Parts parts)
{
    Sound& sound = *c.sound;
    const size_t last = sound.Last();
    // The end fires at EndFrame, or at Last when the sound stops short of it; e.g. EndFrame 1000,
    // Last 1300: the end fires at 1000 while frames up to 1300 still play.
    const size_t end = std::min(sound.EndFrame, last);
    const size_t wanted = std::min(static_cast<size_t>(frames), last > c.pos ? last - c.pos : 0);

    // A sound not made as far as the play has come yet: the play waits
    // rather than skip what is missing.
    if (parts != Parts::RingingOnly) {
        c.pos += AddFrames(sound, c.pos, wanted, sum);
        sound.SetPlayPosition(c.pos);
    }
    if (c.ringing != NotRinging && parts != Parts::PlayOnly) {
        const size_t rung = AddFrames(sound, c.ringing, static_cast<size_t>(frames), sum);
        // Ringing stops for good once a call returns fewer frames than the slice asked for.
        c.ringing = rung == static_cast<size_t>(frames) ? c.ringing + rung : NotRinging;
    }
    // Fires once per run, with Failed when Last fell short of EndFrame; the store comes before the
    // sink is told, so LastEnd already gives this end.
    if (!c.ended && c.pos >= end) {
        c.ended = true;
        const PlayEnd reached{c.run, last < sound.EndFrame};
        c.lastEnd.store(Pack(reached), std::memory_order_release);
        sink_.PlayEnded(index);
    }
    // The channel is no longer mixed until Start or Resume sets it sounding again.
    if (c.pos >= last && c.ringing == NotRinging)
        c.sounding = false;
}
