#pragma once
// The mixer: a few channels, each playing one sound from its own cursor,
// summed into the output. Commands come from the GUI thread; Mix runs on
// whatever consumes the output (the audio thread, the silent clock, or a
// test), under the same lock. Plain C++: no window, no device.
//
// A channel's play reports its end once, when its cursor reaches the
// sound's end frame; the run number and whether the sound failed are
// published together. What lies beyond the end frame (a tune's last notes)
// still sounds, and goes on sounding over a new play of the same sound.

#include "sound/SampleBuffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// The end of one play, as published by the mixer.
struct PlayEnd {
    uint64_t Run = 0;
    bool Failed = false;

    bool operator==(const PlayEnd&) const = default;
};

class Mixer {
public:
    static constexpr int Channels = 8;

    // Called under the mixer's lock on the mixing thread, once per play that
    // reached its end. It must only hand the news on.
    class EndSink {
    public:
        virtual ~EndSink() = default;
        virtual void PlayEnded(int channel, PlayEnd end) = 0;
    };

    // Sees every mixed block, under the lock (tests and measurements).
    using Tap = void (*)(void* context, const int16_t* frames, int count);

    explicit Mixer(EndSink& sink) : sink_(sink) {}

    // Plays the sound from its start. A sound that is played again while
    // its previous play rings on after its end keeps that ringing.
    void Start(int channel, std::shared_ptr<const SampleBuffer> sound, uint64_t run);
    void Pause(int channel);
    // Goes on from where the pause left it; its end is reported with `run`.
    void Resume(int channel, uint64_t run);
    // Silences the channel and lets go of its sound.
    void Halt(int channel);

    // The latest end the channel reported.
    PlayEnd LastEnd(int channel) const;

    // Mixes `frames` stereo frames into `out` (overwriting it).
    void Mix(int16_t* out, int frames);

    void SetTap(Tap tap, void* context);

private:
    static constexpr size_t NotRinging = SIZE_MAX;
    static constexpr int SliceFrames = 1024;

    struct Channel {
        std::shared_ptr<const SampleBuffer> sound;
        size_t pos = 0;
        size_t ringing = NotRinging;  // cursor of the previous play's last notes
        bool playing = false;
        bool endReported = true;
        uint64_t run = 0;
        std::atomic<uint64_t> lastEnd{0};  // run << 1 | failed
    };

    void MixSlice(int16_t* out, int frames);
    void MixChannel(int index, Channel& channel, int frames);

    EndSink& sink_;
    mutable std::mutex mutex_;
    std::array<Channel, Channels> channels_;
    std::array<int32_t, 2 * SliceFrames> sum_{};
    Tap tap_ = nullptr;
    void* tapContext_ = nullptr;
};
