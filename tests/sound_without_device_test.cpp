// Without a sound device the program plays silently: the output falls back
// to SDL's dummy driver and the players behave as with sound.

#include "sound/SoundEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

TEST(SoundEngine, fallsBackToSilentOutputWhenNoDeviceOpens)
{
    ASSERT_STREQ(SDL_getenv("SDL_AUDIODRIVER"), "no-such-device");  // as the test is registered
    EXPECT_TRUE(SoundEngine::Get().IsSilent());
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
}
