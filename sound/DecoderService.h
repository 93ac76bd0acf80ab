#pragma once
// The engine's one decoder: a worker thread that makes every open sound's
// frames (waves decoded, tunes rendered or read back from the cache
// folder), a piece at a time, where each sound's play needs them next, and
// keeps the one synthesiser. Opening a tune asks the worker for the
// synthesiser's verdict on it, so that a tune the synthesiser cannot play
// is refused when it is opened.
//
// In manual mode there is no thread: whoever drives the engine (a test)
// makes the frames with RunUntilIdle.

#include "sound/Sound.h"
#include "sound/SoundMaker.h"
#include "sound/Synthesiser.h"
#include "sound/TuneCache.h"
#include "sound/Wakeup.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SynthesiserPool;
struct MidiFileInfo;

class DecoderService {
public:
    enum class Threading { Worker, Manual };

    DecoderService(std::filesystem::path tuneCache, Threading threading, SoundLayout layout = {});
    ~DecoderService();
    DecoderService(const DecoderService&) = delete;
    DecoderService& operator=(const DecoderService&) = delete;

    const SoundLayout& Layout() const { return layout_; }
    // Signalled when a sound's play needs more of it made.
    Wakeup& Wake() { return wake_; }
    TuneCache& Tunes() { return tunes_; }

    // A new sound of `frames` frames, its end at `endFrame`.
    std::shared_ptr<Sound> NewSound(size_t frames, size_t endFrame);
    // Hands the sound's making to the worker.
    void Make(SoundMaker maker);

    struct OpenedTune {
        std::shared_ptr<::Sound> Made;
        Synthesiser::Result Result = Synthesiser::Result::Ok;
    };
    // Opens the tune `midi`: its kept rendering, or else the synthesiser
    // begins it (on the worker, which this waits for) and it is rendered.
    OpenedTune OpenTune(std::vector<uint8_t> midi, const MidiFileInfo& info);

    // Manual mode: makes everything there is to make now.
    void RunUntilIdle();
    // Manual mode: bytes of samples the sounds being made hold.
    size_t BytesHeld() const;

private:
    // Runs `job` on the worker and waits for it; at once in manual mode.
    void OnWorker(const std::function<void()>& job);
    void Work();
    // One round over the sounds; false when none had anything to make.
    bool MakeRound();
    void RunJobs();

    SoundLayout layout_;
    Threading threading_;
    TuneCache tunes_;
    std::unique_ptr<SynthesiserPool> synthesisers_;  // the worker's
    std::vector<SoundMaker> makers_;                 // the worker's
    bool pruned_ = false;
    Wakeup wake_;
    std::mutex mutex_;
    std::vector<SoundMaker> arriving_;
    std::vector<std::function<void()>> jobs_;
    bool quit_ = false;
    std::thread worker_;
};
