#pragma once
// The MIDI synthesiser: FluidSynth with the installed General MIDI
// soundfont, rendering a tune frame by frame far faster than it plays.
// The decoder's worker keeps one and lends it to whichever tune is being
// rendered; it gives its memory back when no tune has needed it for a few
// seconds. A tune renders to the same samples every time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FluidSynthLibrary;
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

class Synthesiser {
public:
    enum class Result {
        Ok,
        NoLibrary,    // FluidSynth cannot be loaded
        NoSoundFont,  // no soundfont installed, or it cannot be read
        Refused,      // the synthesiser cannot read the MIDI file
    };

    Synthesiser() = default;
    ~Synthesiser();
    Synthesiser(const Synthesiser&) = delete;
    Synthesiser& operator=(const Synthesiser&) = delete;

    // The General MIDI soundfont, or an empty string when none is installed.
    static std::string SoundFontPath();
    // How a tune is rendered, in words: renderings made another way are
    // kept apart. Change it with the rendering.
    static constexpr const char* Recipe = "44100 Hz stereo, gain 0.55, 2 s ringing, dynamic samples, a fresh synthesiser per tune";
    // Everything that changes the samples but the tune: the library's
    // build, the soundfont, the recipe.
    static std::string Identity();
    // How long the last notes and the reverb ring after the last tick.
    static constexpr double RingSeconds = 2.0;

    // Starts `file` from its beginning, from a clean state. `totalTicks`
    // is the tune's length as the file says; the synthesiser refuses a
    // file when it finds nothing to play in one that has something.
    Result Begin(const std::vector<uint8_t>& file, uint32_t totalTicks);
    // The next `frames` frames of the tune begun.
    void Render(int16_t* stereo, size_t frames);
    // Lets go of the tune begun.
    void End();

    bool Loaded() const { return synth_ != nullptr; }
    // Loads the library, the synthesiser and its soundfont ahead of a tune.
    Result Prepare() { return Load(); }
    // Gives the synthesiser and its soundfont's memory back until the next
    // tune.
    void Unload();

private:
    Result Load();
    void Write(int16_t* stereo, int frames);

    const FluidSynthLibrary* fluid_ = nullptr;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    bool fresh_ = false;  // no tune has been rendered since it was made
    std::vector<int16_t> begun_;  // what Begin rendered to hear the verdict
    size_t begunUsed_ = 0;
};
