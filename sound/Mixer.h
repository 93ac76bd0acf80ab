#pragma once
// The mixer: a few channels, each playing one sound from its own cursor,
// summed into the output. Commands come from the GUI thread; Mix runs on
// whatever consumes the output (the audio thread, the silent clock, or a
// test), under the same lock, so that a command and the end of a play
// never cross: each command says whether the play it acts on had already
// reached its end. Plain C++: no window, no device.
//
// A play reports its end once, when its cursor reaches the sound's end
// frame (or where making the sound failed); the run number and the outcome
// are published together, without a lock, for the GUI thread to pick up.
// What lies beyond the end frame (a tune's last notes) still sounds, and
// goes on sounding over a new play of the same sound.

#include "sound/Sound.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// The end of one play.
struct PlayEnd {
    uint64_t Run = 0;
    bool Failed = false;

    bool operator==(const PlayEnd&) const = default;
};

class Mixer {
public:
    static constexpr int Channels = 8;

    // Told, under the mixer's lock on the mixing thread, that a channel
    // published an end. It must only pass the news on, without blocking.
    class EndSink {
    public:
        virtual ~EndSink() = default;
        virtual void PlayEnded(int channel) = 0;
    };

    // Sees every mixed block, under the lock (tests and measurements).
    using Tap = void (*)(void* context, const int16_t* frames, int count);

    // An output that keeps audio queued ahead of what is heard, and can
    // write over it, is told when a play starts, stops or resumes, so that
    // the change is heard at once instead of after its queue. Told under
    // the mixer's lock, on the GUI thread: it must only pass the news on,
    // without blocking.
    class QueueListener {
    public:
        virtual ~QueueListener() = default;
        virtual void PlaysChanged() = 0;
    };

    explicit Mixer(EndSink& sink) : sink_(sink) {}

    // Plays the sound from its start as run `run`. A sound played again
    // while its previous play rings on after its end keeps that ringing.
    void Start(int channel, std::shared_ptr<Sound> sound, uint64_t run);
    // Holds the play where it stands; or, when it had already reached its
    // end, silences what still rings and gives that end.
    std::optional<PlayEnd> Pause(int channel);
    // Goes on from where the pause left it; its end is reported with `run`.
    void Resume(int channel, uint64_t run);
    // Lets the play go on; or gives the end it had already reached.
    std::optional<PlayEnd> PlayOn(int channel) const;
    // Silences the channel and lets go of its sound; gives the end its play
    // had reached before, if it had.
    std::optional<PlayEnd> Halt(int channel);

    // The latest end the channel published (any thread, no lock).
    PlayEnd LastEnd(int channel) const;

    // Mixes `frames` stereo frames into `out` (overwriting it), and, when
    // `channelsOut` is given, each channel's own share into its
    // channelsOut[i] (for an output that rewrites what it queued). While
    // such an output listens, a play started or resumed since its last
    // RewriteQueued waits for it.
    void Mix(int16_t* out, int frames, int16_t* const* channelsOut = nullptr);

    // While a listener is set, every start, stop and resume is told to it,
    // and waits for its RewriteQueued; none (the default, and on a change
    // of output) mixes every play in Mix at the end of whatever is queued.
    void SetQueueListener(QueueListener* listener);
    // Brings the changes into what the output queued and has not played:
    // `frames` frames of each channel's share from frame `at` on, in rings
    // of `ringFrames` frames (rings[i] for channel i). A stopped play's
    // share is silenced; a play started or resumed goes in from where it
    // starts, and then goes on in Mix. A play whose sound has nothing made
    // yet where it starts (a tune whose first block is still being
    // rendered) goes on waiting: true when one does.
    bool RewriteQueued(int16_t* const* rings, size_t ringFrames, size_t at, int frames);
    // Lets every waiting play go on in Mix from where it stands.
    void LetChangesJoin();

    void SetTap(Tap tap, void* context);

private:
    static constexpr size_t NotRinging = SIZE_MAX;
    static constexpr int SliceFrames = 1024;

    struct Channel {
        std::shared_ptr<Sound> sound;
        size_t pos = 0;
        size_t ringing = NotRinging;  // cursor of the previous play's last notes
        bool sounding = false;        // mixed at all
        bool ended = true;            // the play of `run` has reported its end
        bool waiting = false;         // started, waiting for RewriteQueued
        bool cut = false;             // its share of the queue is to be silenced
        bool held = false;            // waiting on: nothing made where it starts
        uint64_t run = 0;
        std::atomic<uint64_t> lastEnd{0};  // run << 1 | failed
    };

    enum class Parts { PlayAndRinging, RingingOnly, PlayOnly };

    std::optional<PlayEnd> EndReached(const Channel& c) const;
    void Started(Channel& c);
    void Changed(Channel& c);
    void MixSlice(int16_t* out, int frames, int16_t* const* channelsOut, int offset);
    void RewriteSlice(int16_t* const* rings, size_t at, int frames);
    void MixChannel(int index, Channel& channel, int frames, int32_t* sum, Parts parts);
    // Adds up to `wanted` ready frames of the sound from `from`; how many.
    size_t AddFrames(const Sound& sound, size_t from, size_t wanted, int32_t* sum);

    EndSink& sink_;
    mutable std::mutex mutex_;
    std::array<Channel, Channels> channels_;
    std::array<int32_t, 2 * SliceFrames> sum_{};
    std::array<int32_t, 2 * SliceFrames> one_{};  // one channel's share
    Tap tap_ = nullptr;
    void* tapContext_ = nullptr;
    QueueListener* listener_ = nullptr;
};
