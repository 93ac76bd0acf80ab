#pragma once
// Our stream to the sound server, through the PulseAudio client library:
// PulseAudio itself, or PipeWire's PulseAudio server.
//
// The server asks for a block of about 46 ms when its queue of our audio
// has room for one, so the program wakes some 22 times a second. The queue
// is kept long (about 139 ms) so that a busy machine does not run it dry;
// past two blocks, what is left is what the server renders ahead of the
// sink (PulseAudio) or the graph's cycle (PipeWire): 46 ms, so the server
// too wakes about 22 times a second for us. A sound that starts
// does not wait behind that queue, nor does one that stops: on a play or
// a stop the stream asks the server where it is reading, and writes the
// queued audio again from just past that point, mixed anew from each
// channel's share with the change made.

#include "sound/Mixer.h"
#include "sound/Wakeup.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PulseLibrary;
struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_io_event;
struct pa_time_event;

// Where the stream's audio comes from.
class MixFeed {
public:
    virtual ~MixFeed() = default;
    // The mix, and each channel's share of it.
    virtual void Mix(int16_t* out, int frames, int16_t* const* channelsOut) = 0;
    // The plays that started or stopped, into each channel's share of what
    // is queued; true when one has nothing made yet to start from.
    virtual bool RewriteQueued(int16_t* const* rings, size_t ringFrames, size_t at, int frames) = 0;
    // The changes go on in the mix, at the end of the queue.
    virtual void LetChangesJoin() = 0;
};

struct PulseStreamOptions {
    // The queue the server keeps of our audio, and the blocks it asks for.
    int QueueFrames = 6144;
    int RequestFrames = 2048;
    // How far past the server's reading position the queue is written
    // again (23 ms): past what the server may have taken from it by the
    // time the rewrite reaches it. PulseAudio would render that stretch
    // again (a rewind), and a recording of its monitor would hold both.
    int StartMarginFrames = 1024;
    // How long connecting may take before the server counts as not there.
    int ConnectTimeoutMs = 3000;
};

class PulseStream final : public Mixer::QueueListener {
public:
    // Connects to the default server and opens the stream; it takes no
    // audio from `feed` before Begin. Nothing, and why, when there is no
    // server to be reached.
    static std::unique_ptr<PulseStream> Open(const PulseLibrary& pulse, MixFeed& feed, PulseStreamOptions options,
                                             std::string& error);
    // Closes the stream and the connection.
    ~PulseStream() override;
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Starts taking the mix.
    void Begin();
    // The server went away or ended the stream.
    bool Lost() const { return lost_.load(std::memory_order_acquire); }
    // How often the server's queue of our audio ran dry.
    int Underruns() const { return underruns_.load(std::memory_order_relaxed); }

    // From the mixer, on the GUI thread.
    void PlaysChanged() override;

private:
    PulseStream(const PulseLibrary& pulse, MixFeed& feed, PulseStreamOptions options);

    bool Connect(std::string& error);
    bool WaitUntil(bool (PulseStream::*done)() const, std::string& error);
    bool ContextSettled() const;
    bool StreamSettled() const;
    std::string ServerError() const;
    void WriteAhead(size_t bytes);
    void AskWhereTheServerReads();
    void Rewrite(bool knowsReadIndex, int64_t readIndex);
    void TryAgainSoon();

    const PulseLibrary& pa_;
    MixFeed& feed_;
    PulseStreamOptions options_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_io_event* startEvent_ = nullptr;
    pa_time_event* retryEvent_ = nullptr;
    Wakeup startSignal_;  // signalled by the GUI thread when a play starts

    // The mainloop's, under its lock.
    bool feeding_ = false;
    bool timingAsked_ = false;
    bool timedOut_ = false;
    int retries_ = 0;  // for a play whose first frames are still being made
    int64_t written_ = 0;  // bytes, the server's write index
    // Each channel's share of the last frames written, by write index, and
    // pointers to where a block goes in each.
    std::array<std::vector<int16_t>, Mixer::Channels> shares_;
    std::array<int16_t*, Mixer::Channels> sharesAt_{};
    std::vector<int16_t> block_;    // a block of the mix, or of the queue written again

    std::atomic<bool> lost_{false};
    std::atomic<int> underruns_{0};
};
