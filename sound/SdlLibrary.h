#pragma once
// SDL, loaded by the sound engine when it opens its output rather than when
// the program starts: Debian's SDL brings some thirty more libraries with it
// (every display and sound system it can drive), and the title screen
// should not wait for them. Only the functions of the audio devices are
// looked up.

#include <SDL.h>

struct SdlLibrary {
    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&::SDL_GetAudioDeviceStatus) GetAudioDeviceStatus = nullptr;
    decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;

    static constexpr const char* Name = "libSDL2-2.0.so.0";

    // The library, loaded and looked up at the first call from any thread;
    // nothing when it is not installed (said once on standard error).
    static const SdlLibrary* Get();
};
