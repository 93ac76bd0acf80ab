#pragma once
// Makes an opened file's samples on a worker thread of the player's own, so
// that neither a tune's rendering nor a long clip's decoding holds up the
// windows: waves through SDL's decoder, MIDI through the synthesiser, or
// from the tunes kept from an earlier run. The worker keeps the synthesiser
// between tunes and gives its memory back after a few idle seconds.

#include "sound/MidiRenderer.h"
#include "sound/SampleBuffer.h"
#include "sound/SoundFileReader.h"
#include "sound/TuneCache.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class SoundDecoder {
public:
    // Tunes are kept in `tuneCache` and read back from it.
    explicit SoundDecoder(std::filesystem::path tuneCache = {}) : tunes_(std::move(tuneCache)) {}
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Starts making the file's samples; they become ready in the returned
    // buffer as they are made. A job not yet begun gives way to a new one.
    std::shared_ptr<SampleBuffer> Decode(SoundFileData file);

    static constexpr int IdleSecondsBeforeUnloading = 5;

private:
    struct Job {
        SoundFileData File;
        std::shared_ptr<SampleBuffer> Out;
    };

    void Work();
    void Run(Job& job);
    bool MakeTune(const std::vector<uint8_t>& midi, SampleBuffer& out);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> next_;
    std::shared_ptr<SampleBuffer> running_;
    bool quit_ = false;
    std::thread worker_;  // started by the first file
    MidiRenderer midi_;
    TuneCache tunes_;
};
