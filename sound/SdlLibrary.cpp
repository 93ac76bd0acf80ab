/*
 * Loads SDL by name at the first call to SdlLibrary::Get and looks up its audio functions into one
 * static table, whose address is handed out for the rest of the run, or null when the library or
 * any function is missing.
 */
#include "sound/SdlLibrary.h"

#include "sound/RunTimeLibrary.h"

namespace {

const SdlLibrary* Load()
{
    void* library = dlopen(SdlLibrary::Name, RTLD_NOW | RTLD_LOCAL);
    static SdlLibrary sdl;
    // The && chain stops at the first name not found, so the table may be left part-filled; it is
    // then never handed out.
    const bool found = FindFunction(library, "SDL_SetHint", sdl.SetHint)
        && FindFunction(library, "SDL_GetError", sdl.GetError)
        && FindFunction(library, "SDL_InitSubSystem", sdl.InitSubSystem)
        && FindFunction(library, "SDL_QuitSubSystem", sdl.QuitSubSystem)
        && FindFunction(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice)
        && FindFunction(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice)
        && FindFunction(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice)
        && FindFunction(library, "SDL_GetAudioDeviceStatus", sdl.GetAudioDeviceStatus)
        && FindFunction(library, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver);
    if (!found) {
        SayLibraryUnusable("the sound library", SdlLibrary::Name, library);
        return nullptr;
    }
    // Kept for the rest of the run.
    return &sdl;
}

} // namespace

const SdlLibrary* SdlLibrary::Get()
{
    // Loaded once, by whichever thread asks first.
    static const SdlLibrary* const loaded = Load();
    return loaded;
}
