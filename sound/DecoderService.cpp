/*
 * Makes every open sound's frames on one worker thread, or on the caller's thread in manual mode.
 * Sounds to make arrive in arriving_ and jobs in jobs_, both under the mutex. RunJobs moves the
 * arrivals into makers_ and runs the jobs. MakeRound then gives each maker one piece, and when
 * none made anything, one maker's work ahead. makers_ and synthesisers_ are touched only by the
 * worker, or by the caller in manual mode. OpenTune either hands a kept rendering over through
 * Make, or has the worker begin the tune on the synthesiser and waits for its verdict.
 */
#include "sound/DecoderService.h"

#include "sound/MidiFile.h"
#include "sound/SoundFormat.h"
#include "sound/SynthesiserPool.h"
#include "sound/TuneSource.h"

#include <cmath>
#include <future>
#include <pthread.h>
#include <utility>

namespace {

// Made at a time, so that no sound waits long for another.
constexpr size_t Piece = 16384;
// A tune's length in frames, however absurd its file's tempo.
constexpr double MaxFrames = 1e15;

} // namespace

DecoderService::DecoderService(std::filesystem::path tuneCache, Threading threading, SoundLayout layout)
    : layout_(layout), threading_(threading), tunes_(std::move(tuneCache)),
      synthesisers_(std::make_unique<SynthesiserPool>())
{
    // Manual mode starts no thread and queues no preparation job.
    if (threading_ != Threading::Worker)
        return;
    // A first run renders its first tune as soon as the title screen shows:
    // the synthesiser and its forty libraries are loaded meanwhile, beside
    // the windows, rather than when the tune is opened. The folder is looked
    // at here too, off the windows' way.
    if (!tunes_.Folder().empty())
        jobs_.push_back([this] {
            // The synthesiser is taken and prepared only when HoldsAny is false.
            if (!tunes_.HoldsAny())
                synthesisers_->Take()->Prepare();
        });
    // The worker starts after the preparation job is queued, so its first RunJobs runs it.
    worker_ = std::thread([this] { Work(); });
}

DecoderService::~DecoderService()
{
    {
        std::lock_guard lock(mutex_);
        // The worker checks quit_ only at the top of its loop, so a round already under way
        // finishes first; the signal ends a wait in progress.
        quit_ = true;
    }
    wake_.Signal();
    if (worker_.joinable())
        worker_.join();
    // Cleared only after the join, since makers_ belongs to the worker.
    makers_.clear();
    arriving_.clear();
}

std::shared_ptr<Sound> DecoderService::NewSound(size_t frames, size_t endFrame)
{
    // Each sound gets wake_, so that its play can rouse the worker when it needs more frames.
    return std::make_shared<Sound>(frames, endFrame, layout_, &wake_);
}

void DecoderService::Make(SoundMaker maker)
{
    {
        std::lock_guard lock(mutex_);
        // Arrivals wait here rather than in makers_, which only the worker touches; RunJobs moves
        // them over.
        arriving_.push_back(std::move(maker));
    }
    wake_.Signal();
}

void DecoderService::OnWorker(const std::function<void()>& job)
{
    if (threading_ == Threading::Manual) {
        job();
        return;
    }
    std::promise<void> done;
    {
        std::lock_guard lock(mutex_);
        // The job refers to `job` and `done` on this stack, which the wait below keeps alive until
        // it has run.
        jobs_.push_back([&] {
            job();
            done.set_value();
        });
    }
    wake_.Signal();
    done.get_future().wait();
}

DecoderService::OpenedTune DecoderService::OpenTune(std::vector<uint8_t> midi, const MidiFileInfo& info)
{
    // The cap keeps the cast below within size_t whatever tempo the file gives.
    const double song = std::min(std::round(info.DurationSeconds * OutputRate), MaxFrames);
    const auto endFrame = static_cast<size_t>(song);
    // The sound runs RingSeconds past the tune's end, so that the last notes can ring out.
    const size_t frames = endFrame + static_cast<size_t>(Synthesiser::RingSeconds * OutputRate);
    // The name depends on both the file's bytes and Synthesiser::Identity().
    const std::string name = TuneCache::NameFor(midi, Synthesiser::Identity());

    OpenedTune opened;
    opened.Made = NewSound(frames, endFrame);
    // A kept rendering needs neither the synthesiser nor a wait for the worker.
    if (std::optional<TuneCache::File> kept = tunes_.OpenKept(name, frames, endFrame)) {
        Make(SoundMaker(opened.Made,
                        std::make_unique<TuneSource>(*kept, TuneCache::InUse(tunes_, name))));
        return opened;
    }
    OnWorker([&] {
        // Pruned once per service, on the worker, when the first tune has to be rendered.
        if (!std::exchange(pruned_, true))
            tunes_.Prune();  // what earlier runs left
        SynthesiserPool::Lease synth = synthesisers_->Take();
        opened.Result = synth->Begin(midi, info.TotalTicks);
        // On a refusal no maker is made and no cache file is begun.
        if (opened.Result != Synthesiser::Result::Ok)
            return;
        TuneCache::InUse use(tunes_, name);
        std::optional<TuneCache::Writer> keep = tunes_.BeginWriting(name, frames, endFrame);
        auto source = std::make_unique<TuneSource>(std::move(synth), std::move(midi), info.TotalTicks, frames,
                                                   std::move(keep), std::move(use));
        // Straight into makers_, because this runs on the worker.
        makers_.emplace_back(opened.Made, std::move(source));
    });
    if (opened.Result != Synthesiser::Result::Ok)
        opened.Made.reset();
    wake_.Signal();
    return opened;
}

void DecoderService::RunJobs()
{
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard lock(mutex_);
        // Jobs run outside the lock, so callers of Make and OnWorker are not held up while they
        // run.
        jobs.swap(jobs_);
        for (SoundMaker& maker : arriving_)
            makers_.push_back(std::move(maker));
        arriving_.clear();
    }
    for (const auto& job : jobs)
        job();
}

bool DecoderService::MakeRound()
{
    // Abandoned makers go before the round, so they get no piece.
    std::erase_if(makers_, [](const SoundMaker& maker) { return maker.Abandoned(); });
    bool made = false;
    for (SoundMaker& maker : makers_)
        made |= maker.MakeNext(Piece);
    if (made)
        return true;
    // Work ahead only when no play needed anything, and one maker's piece at a time, so the next
    // round looks at the plays' needs again first.
    for (SoundMaker& maker : makers_) {
        if (maker.WorkAhead(Piece))
            return true;
    }
    return false;
}

void DecoderService::RunUntilIdle()
{
    // Jobs run at least once, and rounds repeat until one makes nothing.
    do
        RunJobs();
    while (MakeRound());
}

size_t DecoderService::BytesHeld() const
{
    size_t held = 0;
    for (const SoundMaker& maker : makers_)
        held += maker.BytesHeld();
    return held;
}

void DecoderService::Work()
{
    pthread_setname_np(pthread_self(), "sound-maker");
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (quit_)
                return;
        }
        RunJobs();
        if (MakeRound())
            continue;
        // When Wait returns false, the pool unloads its synthesiser if that is due.
        if (!wake_.Wait(synthesisers_->MsUntilUnload()))
            synthesisers_->UnloadIfDue();
    }
}
