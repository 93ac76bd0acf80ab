#pragma once
// Renders a MIDI file through FluidSynth with the installed General MIDI
// soundfont, far faster than it plays, into a buffer the mixer reads as it
// fills. The tune is rendered once and then loops from memory, costing no
// synthesis while it plays. Its end is reported at the file's last tick;
// the notes still ringing then go on ringing over the restart, so the
// music loops without a seam.

#include "sound/MidiFile.h"
#include "sound/SampleBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FluidSynthLibrary;
struct _fluid_hashtable_t;
struct _fluid_synth_t;

class MidiRenderer {
public:
    MidiRenderer() = default;
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    // The General MIDI soundfont, or an empty string when none is installed.
    static std::string SoundFontPath();
    // How a tune is rendered, in words: a tune kept from a rendering made
    // another way is not used. Change it with the rendering.
    static constexpr const char* Recipe = "44100 Hz stereo, gain 0.55, 2 s ringing, dynamic samples, 64-frame blocks";

    // The buffer for the file's rendering: the tune up to its last tick,
    // then its ringing.
    static std::shared_ptr<SampleBuffer> MakeBuffer(const MidiFileInfo& info);

    // Renders the whole file into `out`, stopping early when it is
    // cancelled; false when the synthesiser cannot play it.
    bool Render(const std::vector<uint8_t>& file, SampleBuffer& out);

    // Gives the synthesiser and its soundfont's memory back until the next
    // rendering.
    void Unload();

private:
    bool Load();
    void Write(int16_t* stereo, int frames);

    const FluidSynthLibrary* fluid_ = nullptr;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    uint64_t synthFrames_ = 0;  // rendered since the synthesiser was made
};
