#pragma once
// The program's one sound engine: the mixer, the output it plays through,
// and the end-of-play notices handed from the mixing thread to the GUI
// thread. The program makes it before its windows and ends it after them.
//
// The output can go away and come back (a sound server restarts, a headset
// is unplugged): the engine then mixes on in silence, every play and every
// notice going on as before, and opens the default output again by itself
// once there is one.

#include "sound/AudioOutput.h"
#include "sound/Mixer.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

// Receives, on the GUI thread, the end of a play it started on its channel.
class EndListener {
public:
    virtual ~EndListener() = default;
    // Notices for a listener are dropped once its context is destroyed.
    virtual QObject* NoticeContext() = 0;
    virtual void PlayEnded(uint64_t run) = 0;
};

struct SoundOptions {
    enum class Output {
        System,  // the default playback device, or silence when there is none
        Manual,  // nothing mixes but Pump (tests, measurements)
    };
    Output Output = Output::System;
    // About 46 ms at 44.1 kHz: the swim sound still follows the pointer
    // closely, and a busy machine does not starve the sound server.
    int BufferFrames = 2048;
    // How often the engine looks whether its output went away or came back.
    int WatchIntervalMs = 500;
    // Where rendered tunes are kept between runs; empty keeps none.
    std::filesystem::path TuneCacheFolder;
};

class SoundEngine : private Mixer::EndSink {
public:
    explicit SoundEngine(SoundOptions options = {});
    ~SoundEngine() override;
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // The engine the program made.
    static SoundEngine& Current();

    // What the process must set up before any thread exists: the sound
    // server reads the stream's icon name from the environment.
    static void PrepareProcess();

    // Nothing can be heard now: no device, or the device went away. Waits
    // for the output to be opened.
    bool IsSilent();

    // A mixer channel of its own for a player, or -1 when all are taken.
    int AcquireChannel(EndListener* listener);
    // Halts the channel; no notice reaches its listener after.
    void ReleaseChannel(int channel);

    Mixer& GetMixer() { return mixer_; }
    const std::filesystem::path& TuneCacheFolder() const { return options_.TuneCacheFolder; }

    // Manual output: mixes `frames` frames into `out` now.
    void Pump(int16_t* out, int frames) { mixer_.Mix(out, frames); }

    // Looks at the output now rather than at the next watch: replaces an
    // output that went away with silence, and silence with a device once
    // one can be opened.
    void CheckOutput();

private:
    void PlayEnded(int channel, PlayEnd end) override;
    void OpenOutput();
    void FinishOpening();

    SoundOptions options_;
    // The driver that opened a device; a lost device is looked for again
    // through it only. Until one has worked, tries come ever further apart,
    // as SDL's drivers say on standard error why they fail.
    std::string driver_;
    int watchesUntilNextTry_ = 0;
    int watchesBetweenTries_ = 1;
    Mixer mixer_{*this};
    std::array<std::atomic<EndListener*>, Mixer::Channels> listeners_{};
    std::unique_ptr<AudioOutput> output_;
    bool saidSilent_ = false;
    QTimer watch_;
    // Opens the first output, so that the GUI thread does not wait for it.
    std::thread opening_;
};
