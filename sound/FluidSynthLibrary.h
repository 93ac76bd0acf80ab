#pragma once
// FluidSynth, loaded when the first tune is rendered rather than when the
// program starts: the library brings some forty more libraries with it
// (codecs, sound servers, a shell), and the title screen should not wait
// for them. Only the functions the renderer uses are looked up.

#include <fluidsynth.h>

struct FluidSynthLibrary {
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
    decltype(&::fluid_set_log_function) SetLogFunction = nullptr;

    // The library, loaded and looked up at the first call; nothing when it
    // is not installed (said once on standard error).
    static const FluidSynthLibrary* Get();
};
