#include "sound/MidiRenderer.h"

#include "sound/SoundError.h"

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// Loud enough to sit about 8 dB under the voice clips.
constexpr double SynthGain = 0.55;
// How long the last notes and the reverb ring after the last tick.
constexpr double RingSeconds = 2.0;
constexpr int RenderBlock = 1024;
// The soundfont stays loaded this long after a rendering, for the next one.
constexpr int IdleSecondsBeforeUnloading = 5;

int16_t Sum(int a, int b)
{
    return static_cast<int16_t>(std::clamp(a + b, -32768, 32767));
}

} // namespace

std::string MidiRenderer::SoundFontPath()
{
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (QFileInfo(QString::fromUtf8(path)).isReadable())
            return path;
    }
    return {};
}

MidiRenderer::MidiRenderer(int channel, EndListener* listener) : channel_(channel), listener_(listener)
{
    // A second of silence, looped, keeps the channel mixing; the music
    // replaces it on its way to the output.
    SoundEngine& engine = SoundEngine::Get();
    silentFrames_.assign(static_cast<size_t>(engine.SampleRate()) * 2 * engine.OutputChannels(), 0);
    silence_ = Mix_QuickLoad_RAW(silentFrames_.data(), static_cast<Uint32>(silentFrames_.size()));
    worker_ = std::thread([this] { Work(); });
}

MidiRenderer::~MidiRenderer()
{
    Unload();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    worker_.join();
    UnloadSynth();
    if (silence_)
        Mix_FreeChunk(silence_);
}

void MidiRenderer::Load(std::vector<uint8_t> file, const MidiFileInfo& info)
{
    if (SoundFontPath().empty())
        throw SoundDeviceError("MIDI の音色ファイル (サウンドフォント) が見つかりません");
    Unload();
    const int rate = SoundEngine::Get().SampleRate();
    auto job = std::make_shared<Job>();
    job->File = std::move(file);
    job->SongFrames = static_cast<size_t>(std::llround(info.DurationSeconds * rate));
    job->TotalFrames = job->SongFrames + static_cast<size_t>(RingSeconds * rate);
    job->Blocks.resize((job->TotalFrames + Job::BlockFrames - 1) / Job::BlockFrames);
    job_ = job;
    {
        std::lock_guard lock(mutex_);
        next_ = std::move(job);
    }
    wake_.notify_one();
}

void MidiRenderer::Unload()
{
    // Halting waits for the mixer: nothing reads the samples once it returns.
    Mix_HaltChannel(channel_);
    if (job_)
        job_->Cancel.store(true);
    job_.reset();
    requestedRun_.store(0);
    run_ = 0;
    endPosted_ = true;
}

void MidiRenderer::Start(uint64_t run)
{
    requestedRun_.store(run);
    if (Mix_Paused(channel_)) {
        Mix_Resume(channel_);
    } else if (!Mix_Playing(channel_)) {
        Mix_RegisterEffect(channel_, &MidiRenderer::Mix, nullptr, this);
        Mix_PlayChannel(channel_, silence_, -1);
    }
}

// The worker thread: waits for a job, renders it, waits again. A worker
// left without work for a while gives the soundfont's memory back.
void MidiRenderer::Work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait_for(lock, std::chrono::seconds(IdleSecondsBeforeUnloading),
                                [this] { return quit_ || next_; })) {
                lock.unlock();
                UnloadSynth();
                lock.lock();
                wake_.wait(lock, [this] { return quit_ || next_; });
            }
            if (quit_)
                return;
            job = std::move(next_);
        }
        Render(*job);
    }
}

void MidiRenderer::UnloadSynth()
{
    if (synth_)
        delete_fluid_synth(synth_);
    if (settings_)
        delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
}

// The whole file, then its ringing, as fast as the synthesiser goes.
void MidiRenderer::Render(Job& job)
{
    if (!synth_) {
        if (settings_)
            delete_fluid_settings(settings_);
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", SoundEngine::Get().SampleRate());
        fluid_settings_setnum(settings_, "synth.gain", SynthGain);
        synth_ = new_fluid_synth(settings_);
        if (synth_ && fluid_synth_sfload(synth_, SoundFontPath().c_str(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth_);
            synth_ = nullptr;
        }
    } else {
        // A clean start: no programs, controllers or echoes of the last file.
        fluid_synth_system_reset(synth_);
        std::vector<int16_t> flush(2 * RenderBlock);
        for (int i = 0; i < 16; ++i)
            fluid_synth_write_s16(synth_, RenderBlock, flush.data(), 0, 2, flush.data(), 1, 2);
    }
    fluid_player_t* player = synth_ ? new_fluid_player(synth_) : nullptr;
    const bool ok = player && fluid_player_add_mem(player, job.File.data(), job.File.size()) == FLUID_OK
        && fluid_player_play(player) == FLUID_OK;
    if (!ok) {
        std::fprintf(stderr, "poronera: the synthesiser failed to play a MIDI file\n");
        job.Failed.store(true);
    }
    size_t done = 0;
    while (ok && done < job.TotalFrames && !job.Cancel.load()) {
        const size_t block = done / Job::BlockFrames;
        if (!job.Blocks[block])
            job.Blocks[block] = std::make_unique_for_overwrite<int16_t[]>(2 * Job::BlockFrames);
        const size_t inBlock = done % Job::BlockFrames;
        const int frames = static_cast<int>(
            std::min({static_cast<size_t>(RenderBlock), job.TotalFrames - done, Job::BlockFrames - inBlock}));
        int16_t* out = job.Blocks[block].get() + 2 * inBlock;
        fluid_synth_write_s16(synth_, frames, out, 0, 2, out, 1, 2);
        done += static_cast<size_t>(frames);
        job.Ready.store(done, std::memory_order_release);
    }
    if (player)
        delete_fluid_player(player);
}

void MidiRenderer::Mix(int, void* stream, int length, void* self)
{
    const int channels = SoundEngine::Get().OutputChannels();
    static_cast<MidiRenderer*>(self)->MixInto(static_cast<int16_t*>(stream),
                                              length / static_cast<int>(sizeof(int16_t)) / channels, channels);
}

// On the audio thread: the play's samples, with the last notes of the
// previous play ringing over them.
void MidiRenderer::MixInto(int16_t* out, int frames, int channels)
{
    Job& job = *job_;
    const size_t total = job.TotalFrames;
    auto sample = [&job](size_t frame, int side) {
        return job.Blocks[frame / Job::BlockFrames][2 * (frame % Job::BlockFrames) + side];
    };
    const uint64_t requested = requestedRun_.load();
    if (requested != run_) {
        ringing_ = endPosted_ && pos_ < total ? pos_ : 0;
        run_ = requested;
        pos_ = 0;
        endPosted_ = false;
    }
    const size_t ready = job.Ready.load(std::memory_order_acquire);
    const bool failed = job.Failed.load();
    // The renderer runs far ahead; should it ever fall behind, wait for it.
    const bool waiting = !failed && ready < std::min(pos_ + frames, total);
    for (int i = 0; i < frames; ++i) {
        int left = 0, right = 0;
        if (!waiting && pos_ < total && pos_ < ready) {
            left = sample(pos_, 0);
            right = sample(pos_, 1);
            ++pos_;
        }
        if (ringing_ != 0 && ringing_ < total && ringing_ < ready) {
            left = Sum(left, sample(ringing_, 0));
            right = Sum(right, sample(ringing_, 1));
            ++ringing_;
        }
        if (channels == 1) {
            out[i] = static_cast<int16_t>((left + right) / 2);
        } else {
            out[i * channels] = static_cast<int16_t>(left);
            out[i * channels + 1] = static_cast<int16_t>(right);
        }
    }
    if (!endPosted_ && (pos_ >= job.SongFrames || failed)) {
        endPosted_ = true;
        SoundEngine::PostEnd(listener_, run_, failed);
    }
}
