#pragma once
// The program's one audio output: SDL2 audio opened once (the silent dummy
// driver when no device can be opened), SDL2_mixer channels reserved one per
// player, and the end-of-play notices handed from the audio thread to the
// GUI thread.
//
// SDL2_mixer's own music path is not used: it does not restart a halted MIDI
// play from its start, reports the end of a MIDI play seconds late, accepts
// broken files and crashes on a directory. MIDI is synthesised by FluidSynth
// for a channel of its own instead (see MidiRenderer).

#include <QObject>

#include <atomic>
#include <cstdint>

// Receives, on the GUI thread, the end of a play it started on its channel.
// The audio side records the end at once (AudioEndedNow, any thread), so
// a command issued before the notice comes round already sees it.
class EndListener {
public:
    virtual ~EndListener() = default;
    virtual QObject* NoticeContext() = 0;
    // `failed`: the device failed during the play.
    virtual void AudioEndedNow(uint64_t run, bool failed) = 0;
    virtual void AudioEnded(uint64_t run) = 0;
};

class SoundEngine {
public:
    static SoundEngine& Get();

    bool IsSilent() const { return silent_; }
    int SampleRate() const { return sampleRate_; }
    int OutputChannels() const { return outputChannels_; }

    // A mixer channel of its own for a player.
    int AcquireChannel(EndListener* listener);
    // Stops the channel and forgets its player; no notice reaches it after.
    void ReleaseChannel(int channel);
    // The play now starting on the channel; its end is reported with `run`.
    void SetRun(int channel, uint64_t run);

    // Hands an end notice to the listener's thread. Safe on the audio thread.
    static void PostEnd(EndListener* listener, uint64_t run, bool failed = false);

    static constexpr int MaxChannels = 32;

private:
    SoundEngine();
    ~SoundEngine();
    static void ChannelFinished(int channel);

    struct Channel {
        std::atomic<EndListener*> listener{nullptr};
        std::atomic<uint64_t> run{0};
    };
    Channel channels_[MaxChannels];
    bool silent_ = false;
    int sampleRate_ = 44100;
    int outputChannels_ = 2;
};
