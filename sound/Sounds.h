#pragma once
// The program's three sound players: the music, the swim sound and the
// voice clips.

#include "sound/SoundPlayer.h"

struct Sounds {
    explicit Sounds(SoundEngine& engine) : mp1(engine), wav1(engine), wav2(engine) {}

    SoundPlayer mp1;
    SoundPlayer wav1;
    SoundPlayer wav2;
};
