#pragma once
// Where the mixed sound goes: our own stream to the desktop's sound server
// (PulseAudio, or PipeWire's PulseAudio server), or else the system's
// default playback device through SDL (ALSA, or a driver the user names in
// SDL_AUDIODRIVER), or, when there is none, a clock that takes the mix in
// silence at the pace a device would. Either way the mixer runs in real
// time, so plays end and report their ends as they would with sound.
//
// One thread owns the output: it connects the stream, or starts SDL's
// audio and opens the device, watches it, and when it goes away (its sound
// server stopped, it was unplugged) hands the mixing to the silent clock
// and closes it; then it tries again, every watch while anything looks
// like an output, ever further apart while nothing does, until one opens.
// Once the server's stream has played, a lost one is looked for there
// only. No other thread calls SDL, so its starts and stops never cross.

#include <functional>
#include <memory>
#include <thread>

class Mixer;
struct PulseLibrary;
struct SdlLibrary;

struct OutputOptions {
    // SDL's buffer, and the silent clock's: about 46 ms at 44.1 kHz, so
    // the swim sound still follows the pointer closely, and a busy machine
    // does not starve the sound server.
    int BufferFrames = 2048;
    // How often the owner looks whether its output went away or came back.
    int WatchIntervalMs = 500;
    // Manual: no thread; the first try is made at once, and Watch is
    // called by whoever drives the output (tests).
    bool Manual = false;
    // SDL and the sound server's client library as loaded at run time;
    // tests give their own, or none.
    std::function<const SdlLibrary*()> LoadSdl;
    std::function<const PulseLibrary*()> LoadPulse;
    // A guess whether any output is there: it only spaces the tries.
    std::function<bool()> AnyOutputPresent;
};

class AudioOutput {
public:
    AudioOutput(Mixer& mixer, OutputOptions options);
    // Closes the device and stops SDL's audio; a close the sound server
    // holds up gets a moment, then the program goes on without waiting.
    // Nothing reaches the mixer after this returns.
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Nothing can be heard now: no device, or it went away. Waits for the
    // first try to open one.
    bool Silent();
    // One look at the output, as the owner makes every watch.
    void Watch();

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread owner_;
};

// Whether this machine has anything a device could be opened on: a sound
// server's socket, a playback device, or a driver named by the user.
bool AnyOutputPresent();
