#pragma once
// Where the mixed sound goes: a playback device opened through SDL, or,
// when there is none, a clock that takes the mix in silence at the pace a
// device would. Either way the mixer runs in real time, so plays end and
// report their ends as they would with sound.

#include <memory>
#include <string>

class Mixer;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Opened outputs wait for this before they take anything from the mixer,
    // so that an output can be opened before the one it replaces is closed.
    virtual void Start() = 0;
    // Nothing can be heard through this output.
    virtual bool Silent() const = 0;
    // The device has gone away (its sound server stopped, it was unplugged);
    // the mixer still runs, in silence, until the output is replaced.
    virtual bool Lost() const = 0;
};

// The system's default playback device, 44.1 kHz 16-bit stereo (SDL converts
// for a device that differs), or nothing with `error` set. `driver` names
// SDL's driver to use, or is empty to let SDL choose; on success it names
// the driver that opened the device.
std::unique_ptr<AudioOutput> OpenDeviceOutput(Mixer& mixer, int bufferFrames, std::string& driver,
                                              std::string& error);

// The silent clock.
std::unique_ptr<AudioOutput> OpenSilentOutput(Mixer& mixer, int bufferFrames);

// Whether this machine has anything a device could be opened on: a sound
// server's socket, a playback device, or a driver named by the user.
// Without one, asking SDL would try each driver in turn and take a tenth of
// a second to shut the failed ones down.
bool AnyOutputPresent();
