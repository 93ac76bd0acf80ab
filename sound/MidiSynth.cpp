#include "sound/MidiSynth.h"

#include "sound/SoundError.h"

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <QFileInfo>

namespace {

// Loud enough to sit about 8 dB under the voice clips.
constexpr double SynthGain = 0.55;

} // namespace

std::string MidiSynth::SoundFontPath()
{
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (QFileInfo(QString::fromUtf8(path)).isReadable())
            return path;
    }
    return {};
}

MidiSynth::MidiSynth(int channel, EndListener* listener) : channel_(channel), listener_(listener)
{
    const std::string soundFont = SoundFontPath();
    if (soundFont.empty())
        throw SoundDeviceError("MIDI の音色ファイル (サウンドフォント) が見つかりません");
    SoundEngine& engine = SoundEngine::Get();
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", engine.SampleRate());
    fluid_settings_setnum(settings_, "synth.gain", SynthGain);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
    // A restart of the tune must not cut the last notes still ringing.
    fluid_settings_setint(settings_, "player.reset-synth", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_ || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
        if (synth_)
            delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
        throw SoundDeviceError("MIDI の音色ファイル (サウンドフォント) を読めません");
    }
    // A second of silence, looped, keeps the channel mixing.
    silentFrames_.assign(static_cast<size_t>(engine.SampleRate()) * 2 * engine.OutputChannels(), 0);
    silence_ = Mix_QuickLoad_RAW(silentFrames_.data(), static_cast<Uint32>(silentFrames_.size()));
}

MidiSynth::~MidiSynth()
{
    Unload();
    if (silence_)
        Mix_FreeChunk(silence_);
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

void MidiSynth::Start(const std::vector<uint8_t>& file, uint32_t totalTicks, uint64_t run)
{
    if (player_)
        delete_fluid_player(player_);
    totalTicks_.store(totalTicks);
    run_.store(run);
    ended_.store(false);
    player_ = new_fluid_player(synth_);
    fluid_player_set_tick_callback(player_, &MidiSynth::Tick, this);
    fluid_player_add_mem(player_, file.data(), file.size());
    fluid_player_play(player_);
    if (Mix_Paused(channel_)) {
        Mix_Resume(channel_);
    } else if (!Mix_Playing(channel_)) {
        Mix_RegisterEffect(channel_, &MidiSynth::Render, nullptr, this);
        Mix_PlayChannel(channel_, silence_, -1);
    }
}

void MidiSynth::Unload()
{
    // Halting waits for the mixer: no rendering runs once it returns.
    Mix_HaltChannel(channel_);
    ended_.store(true);
    if (player_) {
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    fluid_synth_system_reset(synth_);
    // The channel is halted, so nothing renders this synth now: render a
    // few samples here, which carries out the queued reset at once.
    int16_t scratch[2 * 64];
    fluid_synth_write_s16(synth_, 64, scratch, 0, 2, scratch, 1, 2);
}

// On the audio thread: the synthesiser's output replaces the silent chunk.
void MidiSynth::Render(int, void* stream, int length, void* self)
{
    auto* synth = static_cast<MidiSynth*>(self);
    const int channels = SoundEngine::Get().OutputChannels();
    const int frames = length / static_cast<int>(sizeof(int16_t)) / channels;
    auto* out = static_cast<int16_t*>(stream);
    if (channels >= 2) {
        fluid_synth_write_s16(synth->synth_, frames, out, 0, channels, out, 1, channels);
    } else {
        fluid_synth_write_s16(synth->synth_, frames, out, 0, 1, out, 0, 1);
    }
}

// On the audio thread, from the sequencer: the file's last tick reached.
int MidiSynth::Tick(void* self, int tick)
{
    auto* synth = static_cast<MidiSynth*>(self);
    if (tick >= 0 && static_cast<uint32_t>(tick) >= synth->totalTicks_.load() && !synth->ended_.exchange(true))
        SoundEngine::PostEnd(synth->listener_, synth->run_.load());
    return FLUID_OK;
}
