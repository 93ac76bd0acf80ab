#include "sound/FluidSynthLibrary.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace {

template <class Function>
bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const FluidSynthLibrary* Load()
{
    void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
    static FluidSynthLibrary fluid;
    const bool found = library && Find(library, "new_fluid_settings", fluid.NewSettings)
        && Find(library, "delete_fluid_settings", fluid.DeleteSettings)
        && Find(library, "fluid_settings_setnum", fluid.SetNumber)
        && Find(library, "fluid_settings_setint", fluid.SetInteger)
        && Find(library, "new_fluid_synth", fluid.NewSynth) && Find(library, "delete_fluid_synth", fluid.DeleteSynth)
        && Find(library, "fluid_synth_sfload", fluid.LoadSoundFont)
        && Find(library, "fluid_synth_system_reset", fluid.Reset)
        && Find(library, "fluid_synth_write_s16", fluid.Write) && Find(library, "new_fluid_player", fluid.NewPlayer)
        && Find(library, "delete_fluid_player", fluid.DeletePlayer)
        && Find(library, "fluid_player_add_mem", fluid.AddToPlayer) && Find(library, "fluid_player_play", fluid.Play)
        && Find(library, "fluid_set_log_function", fluid.SetLogFunction);
    if (!found) {
        std::fprintf(stderr, "poronera: the MIDI synthesiser (libfluidsynth.so.3) cannot be loaded: %s\n",
                     library ? "it lacks a function" : dlerror());
        return nullptr;
    }
    // Kept for the rest of the run.
    return &fluid;
}

} // namespace

const FluidSynthLibrary* FluidSynthLibrary::Get()
{
    static std::once_flag once;
    static const FluidSynthLibrary* loaded = nullptr;
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}
