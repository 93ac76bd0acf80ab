// Without a sound device the program plays silently: the engine mixes on a
// clock of its own and the players behave as with sound.

#include "TestEngine.h"
#include "sound/SoundEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(SoundEngine, playsSilentlyWhenNoDeviceOpens)
{
    ASSERT_STREQ(SDL_getenv("SDL_AUDIODRIVER"), "no-such-device");  // as the test is registered
    EXPECT_TRUE(TheEngine().IsSilent());
    // Nothing of SDL's audio is left running.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}
