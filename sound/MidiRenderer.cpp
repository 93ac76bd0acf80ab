#include "sound/MidiRenderer.h"

#include "sound/FluidSynthLibrary.h"
#include "sound/SoundFormat.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// Loud enough to sit about 8 dB under the voice clips.
constexpr double SynthGain = 0.55;
// How long the last notes and the reverb ring after the last tick.
constexpr double RingSeconds = 2.0;
constexpr int RenderFrames = 1024;
// The synthesiser works in blocks of this many frames; MIDI events take
// effect at block starts.
constexpr int SynthBlockFrames = 64;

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

} // namespace

MidiRenderer::~MidiRenderer()
{
    Unload();
}

std::string MidiRenderer::SoundFontPath()
{
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (::access(path, R_OK) == 0)
            return path;
    }
    return {};
}

std::shared_ptr<SampleBuffer> MidiRenderer::MakeBuffer(const MidiFileInfo& info)
{
    const auto song = static_cast<size_t>(std::llround(info.DurationSeconds * OutputRate));
    const auto ringing = static_cast<size_t>(RingSeconds * OutputRate);
    return std::make_shared<SampleBuffer>(song + ringing, song);
}

void MidiRenderer::Unload()
{
    if (!fluid_)
        return;
    if (synth_)
        fluid_->DeleteSynth(synth_);
    if (settings_)
        fluid_->DeleteSettings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
    synthFrames_ = 0;
    // The soundfont's samples were many small blocks: give the memory back.
    malloc_trim(0);
}

void MidiRenderer::Write(int16_t* stereo, int frames)
{
    fluid_->Write(synth_, frames, stereo, 0, 2, stereo, 1, 2);
    synthFrames_ += static_cast<uint64_t>(frames);
}

bool MidiRenderer::Load()
{
    if (synth_) {
        // A clean start: no programs, controllers or echoes of the last file,
        // and the synthesiser's blocks where a new one has them, so that a
        // tune always renders to the same samples.
        fluid_->Reset(synth_);
        int16_t flush[2 * RenderFrames];
        for (int i = 0; i < 16; ++i)
            Write(flush, RenderFrames);
        const int misaligned = static_cast<int>(synthFrames_ % SynthBlockFrames);
        if (misaligned != 0)
            Write(flush, SynthBlockFrames - misaligned);
        return true;
    }
    fluid_ = FluidSynthLibrary::Get();
    if (!fluid_)
        return false;
    RouteSynthesiserLog(*fluid_);
    settings_ = fluid_->NewSettings();
    if (!settings_)
        return false;
    fluid_->SetNumber(settings_, "synth.sample-rate", OutputRate);
    fluid_->SetNumber(settings_, "synth.gain", SynthGain);
    // Only the samples of the instruments a tune plays are read into memory.
    fluid_->SetInteger(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = fluid_->NewSynth(settings_);
    if (!synth_ || fluid_->LoadSoundFont(synth_, SoundFontPath().c_str(), 1) == FLUID_FAILED) {
        Unload();
        return false;
    }
    return true;
}

bool MidiRenderer::Render(const std::vector<uint8_t>& file, SampleBuffer& out)
{
    if (!Load())
        return false;
    fluid_player_t* player = fluid_->NewPlayer(synth_);
    const bool ok = player && fluid_->AddToPlayer(player, file.data(), file.size()) == FLUID_OK
        && fluid_->Play(player) == FLUID_OK;
    size_t done = 0;
    const size_t wanted = out.EndFrame + static_cast<size_t>(RingSeconds * OutputRate);
    while (ok && done < wanted && !out.Cancelled()) {
        const size_t inBlock = done % SampleBuffer::BlockFrames;
        const int frames = static_cast<int>(
            std::min({static_cast<size_t>(RenderFrames), wanted - done, SampleBuffer::BlockFrames - inBlock}));
        Write(out.BlockAt(done), frames);
        done += static_cast<size_t>(frames);
        out.SetReady(done);
    }
    if (player)
        fluid_->DeletePlayer(player);
    return ok;
}
