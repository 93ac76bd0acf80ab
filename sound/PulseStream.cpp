/*
 * Plays the mixer's output through a PulseAudio playback stream driven by a threaded main loop.
 * Connect builds the context and the stream, waiting under the loop's lock until each settles or a
 * deadline passes. Begin then lets the server's write requests pull blocks from the feed through
 * WriteAhead, which also keeps each channel's share in rings of RingFrames frames. PlaysChanged
 * only signals a descriptor; the loop thread then asks where the server reads, and Rewrite writes
 * the unplayed queue again from the shares, so a start or stop is heard at once. When a started
 * play has nothing made yet, TryAgainSoon retries every RetryMs, at most MaxRetries times.
 */
#include "sound/PulseStream.h"

#include "sound/PulseLibrary.h"
#include "sound/SoundFormat.h"

#include <algorithm>
#include <sys/time.h>

namespace {

constexpr const char* StreamName = "ポロネラ";
constexpr const char* IconName = "com.example.poronera";
// Enough for the queue (6144 frames asked for); a longer one is written
// again only over its last RingFrames.
constexpr size_t RingFrames = 8192;
// The most frames mixed per call to the feed and per write to the stream.
constexpr size_t BlockFrames = 2048;
// A tune's first block is rendered within a few milliseconds of its play:
// the start is tried again that often, for as long as a block may take.
constexpr int RetryMs = 5;
constexpr int MaxRetries = 40;

// Wall-clock time ms from now, as the loop's timers take it, with the microseconds carried; e.g.
// 800 ms from 0.5 s past gives 1.3 s, stored as one second and 300000 microseconds.
timeval In(int ms)
{
    timeval when{};
    gettimeofday(&when, nullptr);
    when.tv_sec += ms / 1000;
    when.tv_usec += (ms % 1000) * 1000;
    if (when.tv_usec >= 1'000'000) {
        when.tv_sec += 1;
        when.tv_usec -= 1'000'000;
    }
    return when;
}

} // namespace

// On a failed connection the partly built stream is destroyed here, its destructor freeing
// whatever Connect made, and `error` says why.
std::unique_ptr<PulseStream> PulseStream::Open(const PulseLibrary& pulse, MixFeed& feed, PulseStreamOptions options,
                                               std::string& error)
{
    std::unique_ptr<PulseStream> stream(new PulseStream(pulse, feed, options));
    if (!stream->Connect(error))
        return nullptr;
    return stream;
}

// block_ holds a whole ring of interleaved stereo samples, so Rewrite can write up to a full ring
// at once; every share starts silent.
PulseStream::PulseStream(const PulseLibrary& pulse, MixFeed& feed, PulseStreamOptions options)
    : pa_(pulse), feed_(feed), options_(options), block_(2 * RingFrames)
{
    for (auto& share : shares_)
        share.assign(2 * RingFrames, 0);
}

// With no loop nothing else was made; otherwise the stream goes before the context, under the
// lock, and the loop thread is stopped before it is freed.
PulseStream::~PulseStream()
{
    if (!loop_)
        return;
    pa_.MainloopLock(loop_);
    if (stream_) {
        pa_.StreamDisconnect(stream_);
        pa_.StreamUnref(stream_);
    }
    if (startEvent_)
        pa_.MainloopApi(loop_)->io_free(startEvent_);
    if (retryEvent_)
        pa_.MainloopApi(loop_)->time_free(retryEvent_);
    if (context_) {
        pa_.ContextDisconnect(context_);
        pa_.ContextUnref(context_);
    }
    pa_.MainloopUnlock(loop_);
    pa_.MainloopStop(loop_);
    pa_.MainloopFree(loop_);
}

std::string PulseStream::ServerError() const
{
    return pa_.StrError(pa_.ContextErrno(context_));
}

// Settled means ready or failed for good, so the wait ends either way and the caller checks which.
bool PulseStream::ContextSettled() const
{
    const pa_context_state_t state = pa_.ContextGetState(context_);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

bool PulseStream::StreamSettled() const
{
    const pa_stream_state_t state = pa_.StreamGetState(stream_);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

// Under the lock; the state callbacks signal, and so does the end of the
// time allowed.
bool PulseStream::WaitUntil(bool (PulseStream::*done)() const, std::string& error)
{
    // MainloopWait lets go of the lock while it sleeps; each callback's signal wakes it to test
    // again.
    while (!(this->*done)() && !timedOut_)
        pa_.MainloopWait(loop_);
    if (timedOut_)
        error = "the sound server did not answer";
    return !timedOut_;
}

bool PulseStream::Connect(std::string& error)
{
    loop_ = pa_.MainloopNew();
    if (!loop_) {
        error = "cannot make the sound server's event loop";
        return false;
    }
    // The thread that mixes for the server, by a name the measurements find.
    pa_.MainloopSetName(loop_, "audio-stream");
    pa_mainloop_api* api = pa_.MainloopApi(loop_);

    // The property list is freed on every path, after it has also named the stream.
    pa_proplist* props = pa_.ProplistNew();
    pa_.ProplistSets(props, PA_PROP_APPLICATION_NAME, StreamName);
    pa_.ProplistSets(props, PA_PROP_APPLICATION_ICON_NAME, IconName);
    pa_.ProplistSets(props, PA_PROP_MEDIA_ROLE, "game");
    context_ = pa_.ContextNew(api, StreamName, props);
    if (!context_) {
        pa_.ProplistFree(props);
        error = "cannot make a connection to the sound server";
        return false;
    }
    pa_.ContextSetStateCallback(
        context_,
        [](pa_context* context, void* self) {
            auto& s = *static_cast<PulseStream*>(self);
            // A failed or terminated context marks the stream lost; the signal always wakes a
            // waiting Connect.
            if (!PA_CONTEXT_IS_GOOD(s.pa_.ContextGetState(context)))
                s.lost_.store(true, std::memory_order_release);
            s.pa_.MainloopSignal(s.loop_, 0);
        },
        this);
    // No server is started for us: a desktop without one plays through
    // whatever else SDL finds.
    if (pa_.ContextConnect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        pa_.ProplistFree(props);
        error = ServerError();
        return false;
    }
    if (pa_.MainloopStart(loop_) < 0) {
        pa_.ProplistFree(props);
        error = "cannot start the sound server's event loop";
        return false;
    }

    // The lock is held through both waits, and one deadline covers the context and the stream
    // together; e.g. ConnectTimeoutMs 2000 gives both two seconds in all.
    pa_.MainloopLock(loop_);
    const timeval deadline = In(options_.ConnectTimeoutMs);
    pa_time_event* timeout = api->time_new(
        api, &deadline,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            auto& s = *static_cast<PulseStream*>(self);
            s.timedOut_ = true;
            s.pa_.MainloopSignal(s.loop_, 0);
        },
        this);

    bool ok = WaitUntil(&PulseStream::ContextSettled, error);
    // Settled but not ready means the connection failed, and the server's error text is given.
    if (ok && pa_.ContextGetState(context_) != PA_CONTEXT_READY) {
        error = ServerError();
        ok = false;
    }
    if (ok) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<uint32_t>(OutputRate),
                                    static_cast<uint8_t>(OutputChannels)};
        pa_.ProplistSets(props, PA_PROP_MEDIA_NAME, StreamName);
        stream_ = pa_.StreamNew(context_, StreamName, &format, nullptr, props);
        ok = stream_ != nullptr;
        if (!ok)
            error = ServerError();
    }
    pa_.ProplistFree(props);
    if (ok) {
        pa_.StreamSetStateCallback(
            stream_,
            [](pa_stream* stream, void* self) {
                auto& s = *static_cast<PulseStream*>(self);
                if (!PA_STREAM_IS_GOOD(s.pa_.StreamGetState(stream)))
                    s.lost_.store(true, std::memory_order_release);
                s.pa_.MainloopSignal(s.loop_, 0);
            },
            this);
        pa_.StreamSetWriteCallback(
            stream_,
            [](pa_stream*, size_t bytes, void* self) {
                auto& s = *static_cast<PulseStream*>(self);
                // Requests that come before Begin go unanswered; Begin writes what was asked for
                // by then.
                if (s.feeding_)
                    s.WriteAhead(bytes);
            },
            this);
        pa_.StreamSetUnderflowCallback(
            stream_,
            [](pa_stream*, void* self) {
                // Counted without a lock, since it is only tallied.
                static_cast<PulseStream*>(self)->underruns_.fetch_add(1, std::memory_order_relaxed);
            },
            this);
        // Only the target length and the minimum request are set, from QueueFrames and
        // RequestFrames in bytes; (uint32_t)-1 leaves the rest to the server.
        constexpr uint32_t ServerChooses = static_cast<uint32_t>(-1);
        const pa_buffer_attr attr{ServerChooses, static_cast<uint32_t>(options_.QueueFrames * OutputFrameBytes),
                                  ServerChooses, static_cast<uint32_t>(options_.RequestFrames * OutputFrameBytes),
                                  ServerChooses};
        ok = pa_.StreamConnectPlayback(stream_, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) == 0
            && WaitUntil(&PulseStream::StreamSettled, error);
        if (ok && pa_.StreamGetState(stream_) != PA_STREAM_READY) {
            error = ServerError();
            ok = false;
        }
    }
    if (ok) {
        // Made only once the stream is ready: the signalled descriptor wakes the loop thread,
        // which clears it and asks for timing, so the rewrite runs there and not on the caller's
        // thread.
        startEvent_ = api->io_new(
            api, startSignal_.Descriptor(), PA_IO_EVENT_INPUT,
            [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) {
                auto& s = *static_cast<PulseStream*>(self);
                s.startSignal_.Clear();
                s.AskWhereTheServerReads();
            },
            this);
    }
    // Freed on every path once both waits are over.
    api->time_free(timeout);
    pa_.MainloopUnlock(loop_);
    return ok;
}

void PulseStream::Begin()
{
    pa_.MainloopLock(loop_);
    feeding_ = true;
    // What the server asked for before it could be given.
    WriteAhead(pa_.StreamWritableSize(stream_));
    pa_.MainloopUnlock(loop_);
}

// written_ counts bytes sent; its frame index modulo RingFrames puts each block and every share at
// the same ring slot. E.g. written_ at frame 8000 with 500 frames asked: 192 frames up to the
// ring's end, then 308 from slot 0.
void PulseStream::WriteAhead(size_t bytes)
{
    size_t frames = bytes / OutputFrameBytes;
    while (frames > 0) {
        const size_t at = static_cast<size_t>(written_ / OutputFrameBytes) % RingFrames;
        const size_t count = std::min({frames, RingFrames - at, BlockFrames});
        for (int i = 0; i < Mixer::Channels; ++i)
            sharesAt_[i] = shares_[i].data() + 2 * at;
        feed_.Mix(block_.data(), static_cast<int>(count), sharesAt_.data());
        const size_t length = count * OutputFrameBytes;
        if (pa_.StreamWrite(stream_, block_.data(), length, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        written_ += static_cast<int64_t>(length);
        frames -= count;
    }
}

void PulseStream::PlaysChanged()
{
    startSignal_.Signal();
}

// One question at a time: starts signalled while it is out go in with the
// answer.
void PulseStream::AskWhereTheServerReads()
{
    // While a query is out, later signals are folded into its answer, which rewrites with every
    // change made by then.
    if (timingAsked_)
        return;
    // Before Begin there is no queue to rewrite, so no query is made.
    pa_operation* asked = feeding_ ? pa_.StreamUpdateTimingInfo(
                                         stream_,
                                         [](pa_stream* stream, int success, void* self) {
                                             auto& s = *static_cast<PulseStream*>(self);
                                             s.timingAsked_ = false;
                                             const pa_timing_info* timing =
                                                 success ? s.pa_.StreamGetTimingInfo(stream) : nullptr;
                                             // An unknown or corrupt read index leaves the queue
                                             // unplaceable, and Rewrite lets the changes join at
                                             // its end instead.
                                             const bool known = timing && !timing->read_index_corrupt;
                                             s.Rewrite(known, known ? timing->read_index : 0);
                                         },
                                         this)
                                   : nullptr;
    if (!asked) {
        feed_.LetChangesJoin();  // they go in at the end of the queue
        return;
    }
    pa_.OperationUnref(asked);
    timingAsked_ = true;
}

// Writes the queue again from just past where the server reads, mixed anew
// from each channel's share with the plays started and stopped since. The
// write is placed relative to the end of the queue, so the server's count
// of what it asked for and ours both stay as they were.
void PulseStream::Rewrite(bool knowsReadIndex, int64_t readIndex)
{
    if (!knowsReadIndex) {
        feed_.LetChangesJoin();
        return;
    }
    // Only the last RingFrames frames written are still in the shares, so the rewrite starts no
    // earlier than that, nor before byte 0.
    const int64_t oldest = written_ - static_cast<int64_t>(RingFrames * OutputFrameBytes);
    // The margin leaves the server what it is about to read; e.g. with 4-byte frames, read at
    // 40000, margin 256 frames, written 60000: from 41024, so 4744 frames are rewritten.
    int64_t from = std::clamp(readIndex + options_.StartMarginFrames * OutputFrameBytes, std::max<int64_t>(oldest, 0),
                              written_);
    // Rounds down to a frame boundary, so a read index in mid-frame still rewrites whole frames.
    from -= from % OutputFrameBytes;
    const size_t frames = static_cast<size_t>((written_ - from) / OutputFrameBytes);
    const size_t first = static_cast<size_t>(from / OutputFrameBytes) % RingFrames;
    for (int i = 0; i < Mixer::Channels; ++i)
        sharesAt_[i] = shares_[i].data();
    const bool someWait = feed_.RewriteQueued(sharesAt_.data(), RingFrames, first, static_cast<int>(frames));
    // A play still waiting for its first made frames is tried again soon; otherwise the retry
    // count starts over.
    if (someWait)
        TryAgainSoon();
    else
        retries_ = 0;
    if (frames == 0)
        return;
    // Sums every share again as Mix did, now with cut shares silent and new plays added.
    for (size_t k = 0; k < frames; ++k) {
        const size_t at = 2 * ((first + k) % RingFrames);
        int32_t left = 0;
        int32_t right = 0;
        for (const auto& share : shares_) {
            left += share[at];
            right += share[at + 1];
        }
        block_[2 * k] = static_cast<int16_t>(std::clamp(left, -32768, 32767));
        block_[2 * k + 1] = static_cast<int16_t>(std::clamp(right, -32768, 32767));
    }
    const size_t length = frames * OutputFrameBytes;
    // The negative offset equals the length, so the write ends where the queue ended and written_
    // needs no change.
    pa_.StreamWrite(stream_, block_.data(), length, nullptr, -static_cast<int64_t>(length), PA_SEEK_RELATIVE);
}

void PulseStream::TryAgainSoon()
{
    // After MaxRetries tries, e.g. 40 at 5 ms, about 200 ms, the waiting plays join at the end of
    // the queue instead and the count resets.
    if (++retries_ > MaxRetries) {
        retries_ = 0;
        feed_.LetChangesJoin();
        return;
    }
    const timeval when = In(RetryMs);
    pa_mainloop_api* api = pa_.MainloopApi(loop_);
    // One timer is kept and rearmed: made on the first retry and freed in the destructor.
    if (retryEvent_) {
        api->time_restart(retryEvent_, &when);
        return;
    }
    retryEvent_ = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            // Each retry asks afresh where the server reads, so it rewrites from an up-to-date
            // position.
            static_cast<PulseStream*>(self)->AskWhereTheServerReads();
        },
        this);
}
