#pragma once
// A General MIDI synthesiser feeding one mixer channel: FluidSynth renders
// into the channel from a mixer effect on the audio thread, while a silent
// chunk keeps the channel running. Pausing the channel pauses the music,
// notes and all. The end of a play is reported when the sequencer reaches
// the file's last tick, not when the last note has died away, so a looping
// tune restarts without a gap while the last notes still ring.

#include "sound/SoundEngine.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct Mix_Chunk;

class MidiSynth {
public:
    // Throws SoundDeviceError when no soundfont can be loaded.
    MidiSynth(int channel, EndListener* listener);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Plays the file from its start; its end is reported with `run`.
    void Start(const std::vector<uint8_t>& file, uint32_t totalTicks, uint64_t run);
    // Ends the file's play and silences the synthesiser.
    void Unload();

    // The General MIDI soundfont, or an empty string when none is installed.
    static std::string SoundFontPath();

private:
    static void Render(int channel, void* stream, int length, void* self);
    static int Tick(void* self, int tick);

    int channel_;
    EndListener* listener_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    Mix_Chunk* silence_ = nullptr;
    std::vector<uint8_t> silentFrames_;
    std::atomic<uint32_t> totalTicks_{0};
    std::atomic<uint64_t> run_{0};
    std::atomic<bool> ended_{true};
};
