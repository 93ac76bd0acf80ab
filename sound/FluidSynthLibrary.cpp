#include "sound/FluidSynthLibrary.h"

#include "sound/RunTimeLibrary.h"

namespace {

const FluidSynthLibrary* Load()
{
    void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
    static FluidSynthLibrary fluid;
    const bool found = FindFunction(library, "new_fluid_settings", fluid.NewSettings)
        && FindFunction(library, "delete_fluid_settings", fluid.DeleteSettings)
        && FindFunction(library, "fluid_settings_setnum", fluid.SetNumber)
        && FindFunction(library, "fluid_settings_setint", fluid.SetInteger)
        && FindFunction(library, "new_fluid_synth", fluid.NewSynth)
        && FindFunction(library, "delete_fluid_synth", fluid.DeleteSynth)
        && FindFunction(library, "fluid_synth_sfload", fluid.LoadSoundFont)
        && FindFunction(library, "fluid_synth_system_reset", fluid.Reset)
        && FindFunction(library, "fluid_synth_write_s16", fluid.Write)
        && FindFunction(library, "new_fluid_player", fluid.NewPlayer)
        && FindFunction(library, "delete_fluid_player", fluid.DeletePlayer)
        && FindFunction(library, "fluid_player_add_mem", fluid.AddToPlayer)
        && FindFunction(library, "fluid_player_play", fluid.Play)
        && FindFunction(library, "fluid_set_log_function", fluid.SetLogFunction);
    if (!found) {
        SayLibraryUnusable("the MIDI synthesiser", "libfluidsynth.so.3", library);
        return nullptr;
    }
    // Kept for the rest of the run.
    return &fluid;
}

} // namespace

const FluidSynthLibrary* FluidSynthLibrary::Get()
{
    // Loaded once, by whichever thread asks first.
    static const FluidSynthLibrary* const loaded = Load();
    return loaded;
}
