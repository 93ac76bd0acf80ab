#pragma once
// Plays a MIDI file through FluidSynth with the installed General MIDI
// soundfont. The file is rendered once, on a worker thread and far faster
// than it plays, into a buffer that the player's mixer channel reads from:
// the music then costs no synthesis while it loops. The end of a play is
// reported at the file's last tick, when its last note has sounded, and
// the notes still ringing then go on ringing over the restart, so the
// music loops without a seam.

#include "sound/MidiFile.h"
#include "sound/SoundEngine.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;
struct _fluid_hashtable_t;
struct _fluid_synth_t;

class MidiRenderer {
public:
    MidiRenderer(int channel, EndListener* listener);
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    // Starts rendering the file; throws SoundDeviceError when no soundfont
    // is installed.
    void Load(std::vector<uint8_t> file, const MidiFileInfo& info);
    // Plays from the start; the end is reported with `run`.
    void Start(uint64_t run);
    // Silences the channel and drops the file.
    void Unload();

    // The General MIDI soundfont, or an empty string when none is installed.
    static std::string SoundFontPath();

private:
    // One file's rendering: the stereo samples and how far they are done.
    // Shared with the worker, which drops a job it was told to cancel.
    struct Job {
        static constexpr size_t BlockFrames = 16384;
        std::vector<uint8_t> File;
        // Stereo samples in blocks, each made by the worker before it counts
        // them ready: a job cut short holds only what it rendered.
        std::vector<std::unique_ptr<int16_t[]>> Blocks;
        size_t SongFrames = 0;   // up to the file's last tick
        size_t TotalFrames = 0;  // and the notes' ringing after it
        std::atomic<size_t> Ready{0};
        std::atomic<bool> Cancel{false};
        std::atomic<bool> Failed{false};
    };

    static void Mix(int channel, void* stream, int length, void* self);
    void MixInto(int16_t* out, int frames, int channels);
    void Work();
    void Render(Job& job);
    void UnloadSynth();

    int channel_;
    EndListener* listener_;
    Mix_Chunk* silence_ = nullptr;
    std::vector<uint8_t> silentFrames_;

    std::shared_ptr<Job> job_;  // read by the audio thread only while the channel plays

    // The worker keeps one synthesiser, its soundfont loaded once, and
    // renders the jobs handed to it one after the other.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<Job> next_;
    bool quit_ = false;
    std::thread worker_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;

    // Playing. The audio thread owns the cursors; a new run asked for by
    // Start begins at the next mixed buffer.
    std::atomic<uint64_t> requestedRun_{0};
    uint64_t run_ = 0;
    size_t pos_ = 0;
    size_t ringing_ = 0;  // cursor of the previous play's last notes, 0 when none
    bool endPosted_ = true;
};
