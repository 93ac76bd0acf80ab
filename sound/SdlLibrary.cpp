#include "sound/SdlLibrary.h"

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

const SdlLibrary* Load()
{
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    static SdlLibrary sdl;
    const bool found = library && Find(library, "SDL_SetHint", sdl.SetHint)
        && Find(library, "SDL_GetError", sdl.GetError) && Find(library, "SDL_InitSubSystem", sdl.InitSubSystem)
        && Find(library, "SDL_QuitSubSystem", sdl.QuitSubSystem)
        && Find(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice)
        && Find(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice)
        && Find(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice)
        && Find(library, "SDL_GetAudioDeviceStatus", sdl.GetAudioDeviceStatus)
        && Find(library, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver)
        && Find(library, "SDL_RWFromConstMem", sdl.RWFromConstMem)
        && Find(library, "SDL_LoadWAV_RW", sdl.LoadWAV_RW) && Find(library, "SDL_FreeWAV", sdl.FreeWAV)
        && Find(library, "SDL_NewAudioStream", sdl.NewAudioStream)
        && Find(library, "SDL_AudioStreamPut", sdl.AudioStreamPut)
        && Find(library, "SDL_AudioStreamGet", sdl.AudioStreamGet)
        && Find(library, "SDL_AudioStreamFlush", sdl.AudioStreamFlush)
        && Find(library, "SDL_FreeAudioStream", sdl.FreeAudioStream);
    if (!found) {
        std::fprintf(stderr, "poronera: the sound library (libSDL2-2.0.so.0) cannot be loaded: %s\n",
                     library ? "it lacks a function" : dlerror());
        return nullptr;
    }
    // Kept for the rest of the run.
    return &sdl;
}

} // namespace

const SdlLibrary* SdlLibrary::Get()
{
    static std::once_flag once;
    static const SdlLibrary* loaded = nullptr;
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}
