#include "sound/SdlLibrary.h"

#include "sound/RunTimeLibrary.h"

namespace {

const SdlLibrary* Load()
{
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    static SdlLibrary sdl;
    const bool found = FindFunction(library, "SDL_SetHint", sdl.SetHint)
        && FindFunction(library, "SDL_GetError", sdl.GetError)
        && FindFunction(library, "SDL_InitSubSystem", sdl.InitSubSystem)
        && FindFunction(library, "SDL_QuitSubSystem", sdl.QuitSubSystem)
        && FindFunction(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice)
        && FindFunction(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice)
        && FindFunction(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice)
        && FindFunction(library, "SDL_GetAudioDeviceStatus", sdl.GetAudioDeviceStatus)
        && FindFunction(library, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver)
        && FindFunction(library, "SDL_RWFromConstMem", sdl.RWFromConstMem)
        && FindFunction(library, "SDL_LoadWAV_RW", sdl.LoadWAV_RW)
        && FindFunction(library, "SDL_FreeWAV", sdl.FreeWAV)
        && FindFunction(library, "SDL_NewAudioStream", sdl.NewAudioStream)
        && FindFunction(library, "SDL_AudioStreamPut", sdl.AudioStreamPut)
        && FindFunction(library, "SDL_AudioStreamGet", sdl.AudioStreamGet)
        && FindFunction(library, "SDL_AudioStreamFlush", sdl.AudioStreamFlush)
        && FindFunction(library, "SDL_FreeAudioStream", sdl.FreeAudioStream);
    if (!found) {
        SayLibraryUnusable("the sound library", "libSDL2-2.0.so.0", library);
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
