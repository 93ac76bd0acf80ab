#include "sound/Synthesiser.h"

#include "sound/FluidSynthLibrary.h"
#include "sound/SoundFormat.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// Loud enough to sit about 8 dB under the voice clips.
constexpr double SynthGain = 0.55;
// The synthesiser works in blocks of this many frames; MIDI events take
// effect at block starts, and the file is read at the first block.
constexpr int SynthBlockFrames = 64;
// Rendered this many frames at a time.
constexpr int RenderFrames = 1024;

// The synthesiser's messages, each kind once: a dense file can make it
// repeat one warning millions of times.
void Log(int level, const char* message, void*)
{
    static std::mutex mutex;
    static std::set<std::string> seen;
    std::string kind(message ? message : "");
    kind.erase(std::remove_if(kind.begin(), kind.end(), [](unsigned char c) { return std::isdigit(c); }), kind.end());
    std::lock_guard lock(mutex);
    if (seen.size() >= 64 || !seen.insert(kind).second)
        return;
    if (level <= FLUID_WARN)
        std::fprintf(stderr, "poronera: synthesiser: %s\n", message ? message : "");
}

void RouteSynthesiserLog(const FluidSynthLibrary& fluid)
{
    static std::once_flag once;
    std::call_once(once, [&fluid] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid.SetLogFunction(level, &Log, nullptr);
    });
}

std::string FileIdentity(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return "none";
    return path + ' ' + std::to_string(info.st_size) + ' ' + std::to_string(info.st_mtim.tv_sec) + '.'
        + std::to_string(info.st_mtim.tv_nsec);
}

} // namespace

Synthesiser::~Synthesiser()
{
    Unload();
}

std::string Synthesiser::SoundFontPath()
{
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (::access(path, R_OK) == 0)
            return path;
    }
    return {};
}

std::string Synthesiser::Identity()
{
    return FluidSynthLibrary::Identity() + '\n' + FileIdentity(SoundFontPath()) + '\n' + Recipe;
}

void Synthesiser::Unload()
{
    End();
    if (!fluid_)
        return;
    if (synth_)
        fluid_->DeleteSynth(synth_);
    if (settings_)
        fluid_->DeleteSettings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
    fresh_ = false;
    // The soundfont's samples were many small blocks: give the memory back.
    malloc_trim(0);
}

void Synthesiser::Write(int16_t* stereo, int frames)
{
    fluid_->Write(synth_, frames, stereo, 0, 2, stereo, 1, 2);
}

Synthesiser::Result Synthesiser::Load()
{
    if (!fluid_)
        fluid_ = FluidSynthLibrary::Get();
    if (!fluid_)
        return Result::NoLibrary;
    const std::string soundFont = SoundFontPath();
    if (soundFont.empty())
        return Result::NoSoundFont;
    RouteSynthesiserLog(*fluid_);
    if (!settings_) {
        settings_ = fluid_->NewSettings();
        if (!settings_)
            return Result::NoLibrary;
        fluid_->SetNumber(settings_, "synth.sample-rate", OutputRate);
        fluid_->SetNumber(settings_, "synth.gain", SynthGain);
        // Only the samples of the instruments a tune plays are read into memory.
        fluid_->SetInteger(settings_, "synth.dynamic-sample-loading", 1);
    }
    // A synthesiser of its own for every tune (some 15 ms): no programs,
    // controllers, echoes or dither of the last tune carry over, so a tune
    // always renders to the same samples.
    if (synth_ && fresh_)
        return Result::Ok;
    if (synth_)
        fluid_->DeleteSynth(synth_);
    synth_ = fluid_->NewSynth(settings_);
    if (!synth_)
        return Result::NoLibrary;
    if (fluid_->LoadSoundFont(synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
        fluid_->DeleteSynth(synth_);
        synth_ = nullptr;
        return Result::NoSoundFont;
    }
    fresh_ = true;
    return Result::Ok;
}

Synthesiser::Result Synthesiser::Begin(const std::vector<uint8_t>& file, uint32_t totalTicks)
{
    End();
    if (const Result loaded = Load(); loaded != Result::Ok)
        return loaded;
    fresh_ = false;
    player_ = fluid_->NewPlayer(synth_);
    if (!player_ || fluid_->AddToPlayer(player_, file.data(), file.size()) != FLUID_OK
        || fluid_->Play(player_) != FLUID_OK) {
        End();
        return Result::Refused;
    }
    // The player reads the file when the first block is rendered.
    begun_.resize(2 * SynthBlockFrames);
    begunUsed_ = 0;
    Write(begun_.data(), SynthBlockFrames);
    if (totalTicks > 0 && fluid_->TotalTicks(player_) <= 0) {
        End();
        return Result::Refused;
    }
    return Result::Ok;
}

void Synthesiser::Render(int16_t* stereo, size_t frames)
{
    const size_t early = std::min(frames, begun_.size() / 2 - begunUsed_);
    std::memcpy(stereo, begun_.data() + 2 * begunUsed_, early * 2 * sizeof(int16_t));
    begunUsed_ += early;
    for (size_t done = early; done < frames;) {
        const int now = static_cast<int>(std::min<size_t>(frames - done, RenderFrames));
        Write(stereo + 2 * done, now);
        done += static_cast<size_t>(now);
    }
}

void Synthesiser::End()
{
    if (player_)
        fluid_->DeletePlayer(player_);
    player_ = nullptr;
    begun_.clear();
    begunUsed_ = 0;
}
