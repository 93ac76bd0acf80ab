#pragma once
// FluidSynth, loaded when a tune is first rendered rather than when the
// program starts: the library brings some forty more libraries with it
// (codecs, sound servers, a shell), and a tune kept from an earlier run
// needs none of them. Only the functions the synthesiser uses are looked up.

#include <fluidsynth.h>

#include <string>

struct FluidSynthLibrary {
    static constexpr const char* Name = "libfluidsynth.so.3";

    decltype(&::new_fluid_settings) NewSettings = nullptr;
    decltype(&::delete_fluid_settings) DeleteSettings = nullptr;
    decltype(&::fluid_settings_setnum) SetNumber = nullptr;
    decltype(&::fluid_settings_setint) SetInteger = nullptr;
    decltype(&::new_fluid_synth) NewSynth = nullptr;
    decltype(&::delete_fluid_synth) DeleteSynth = nullptr;
    decltype(&::fluid_synth_sfload) LoadSoundFont = nullptr;
    decltype(&::fluid_synth_system_reset) Reset = nullptr;
    decltype(&::fluid_synth_write_s16) Write = nullptr;
    decltype(&::new_fluid_player) NewPlayer = nullptr;
    decltype(&::delete_fluid_player) DeletePlayer = nullptr;
    decltype(&::fluid_player_add_mem) AddToPlayer = nullptr;
    decltype(&::fluid_player_play) Play = nullptr;
    decltype(&::fluid_player_get_total_ticks) TotalTicks = nullptr;
    decltype(&::fluid_set_log_function) SetLogFunction = nullptr;

    // The library, loaded and looked up at the first call from any thread;
    // nothing when it cannot be loaded (said once on standard error).
    static const FluidSynthLibrary* Get();

    // Which build of the library would be loaded, without loading it: its
    // file's real name, size and time of change, or "none". A library
    // upgraded renders differently, so rendered tunes are kept per build.
    static std::string Identity();
};
