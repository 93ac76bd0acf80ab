/*
 * One worker thread, started by the first Decode, takes jobs one at a time from a single pending
 * slot under the mutex. A newer Decode replaces a job not yet begun. The running job's buffer is
 * kept in running_ so that the destructor can cancel it before joining.
 */
#include "sound/SoundDecoder.h"

#include "sound/WaveDecoder.h"

#include <chrono>
#include <cstdio>
#include <pthread.h>

SoundDecoder::~SoundDecoder()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        if (running_)
            running_->Cancel();
    }
    wake_.notify_one();
    if (worker_.joinable())
        worker_.join();
}

std::shared_ptr<SampleBuffer> SoundDecoder::Decode(SoundFileData file)
{
    auto out = file.IsMidi ? MidiRenderer::MakeBuffer(file.Midi) : MakeWaveBuffer(file.Wave);
    {
        std::lock_guard lock(mutex_);
        // The displaced job's buffer is marked complete and failed, since no samples will ever be
        // made for it.
        if (next_)
            next_->Out->Finish(true);
        next_ = Job{std::move(file), out};
    }
    wake_.notify_one();
    if (!worker_.joinable())
        worker_ = std::thread([this] { Work(); });
    return out;
}

// Waits for a file, makes its samples, waits again. A worker left without
// work for a while gives the synthesiser's memory back.
void SoundDecoder::Work()
{
    pthread_setname_np(pthread_self(), "sound-maker");
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!wake_.wait_for(lock, std::chrono::seconds(IdleSecondsBeforeUnloading),
                            [this] { return quit_ || next_; })) {
            // The lock is dropped while unloading so that Decode is not held up. The wait after it
            // has no time limit, so the synthesiser is unloaded once per idle spell.
            lock.unlock();
            midi_.Unload();
            lock.lock();
            wake_.wait(lock, [this] { return quit_ || next_; });
        }
        if (quit_)
            return;
        Job job = std::move(*next_);
        next_.reset();
        running_ = job.Out;
        lock.unlock();
        Run(job);
        lock.lock();
        running_.reset();
    }
}

void SoundDecoder::Run(Job& job)
{
    SampleBuffer& out = *job.Out;
    const bool ok = job.File.IsMidi ? MakeTune(job.File.Bytes, out) : DecodeWave(job.File.Bytes, out);
    // A cancelled buffer's failure is not reported, since the player asked for it to stop.
    if (!ok && !out.Cancelled())
        std::fprintf(stderr, "poronera: %s\n",
                     job.File.IsMidi ? "the synthesiser failed to play a MIDI file" : "SDL could not decode a wave file");
    out.Finish(!ok);
}

bool SoundDecoder::MakeTune(const std::vector<uint8_t>& midi, SampleBuffer& out)
{
    const std::filesystem::path kept = tunes_.PathFor(midi, MidiRenderer::SoundFontPath(), MidiRenderer::Recipe);
    if (TuneCache::Load(kept, out))
        return true;
    if (!midi_.Render(midi, out))
        return false;
    // A cancelled buffer is not stored, as it may hold only part of the tune.
    if (!out.Cancelled())
        TuneCache::Store(kept, out);
    return true;
}
