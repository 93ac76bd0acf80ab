#pragma once
// The program's one sound engine: the mixer, the output it plays through,
// the decoder that makes every sound's frames, and the end-of-play notices
// handed from the mixing thread to the GUI thread. The program makes it
// with its options before its windows and ends it after them; players take
// a channel of their own from it.
//
// The output can go away and come back (a sound server restarts, a headset
// is unplugged): the engine then mixes on in silence, every play and every
// notice going on as before, and opens the default output again by itself
// once there is one.

#include "sound/Mixer.h"
#include "sound/Sound.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class Channel;
class DecoderService;

struct SoundOptions {
    enum class Output {
        System,  // the default playback device, or silence when there is none
        Manual,  // nothing mixes or decodes but Pump (tests, measurements)
    };
    Output Output = Output::System;
    // About 46 ms at 44.1 kHz: the swim sound still follows the pointer
    // closely, and a busy machine does not starve the sound server.
    int BufferFrames = 2048;
    // How often the engine looks whether its output went away or came back.
    int WatchIntervalMs = 500;
    // Where rendered tunes are kept between runs; empty keeps none.
    std::filesystem::path TuneCacheFolder;
    // How sounds are held (tests make the blocks small).
    SoundLayout Layout;
};

class SoundEngine {
public:
    explicit SoundEngine(SoundOptions options = {});
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // What the process must set up before any thread exists: the sound
    // server reads the stream's icon name from the environment.
    static void PrepareProcess();

    // Nothing can be heard now: no device, or the device went away. Waits
    // for the first try to open the output.
    bool IsSilent();

    // A channel of its own for a player, or nothing when all are taken.
    std::unique_ptr<Channel> AcquireChannel();
    DecoderService& Decoder();

    // Manual output: makes what the plays need, then mixes `frames` frames
    // into `out`.
    void Pump(int16_t* out, int frames);
    // Manual output: runs at the start of every channel command (a test
    // puts a mixing pass there).
    void SetCommandHook(std::function<void()> hook);
    // Sees every mixed block (tests and measurements).
    void SetTap(Mixer::Tap tap, void* context);

private:
    friend class Channel;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
