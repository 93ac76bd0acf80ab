#pragma once
// The music: one MIDI player that loops its tune by restarting it whenever a
// play has run to its end.

#include "sound/SoundPlayer.h"

// Starts the music player, asking for the notice that keeps it looping.
void PlayMusic(SoundPlayer& mp1);

// The music player's notice: a play that ran to its end starts again;
// any other notice leaves the music as it is.
void RestartMusicAfterItsEnd(SoundPlayer& mp1);
bool MusicRestartsAfter(TMPNotifyValues notice);

// Switches the music to another tune: the open tune stops at once (its
// waiting notice arrives as aborted), the new one starts from its beginning.
void SwitchMusic(SoundPlayer& mp1, const char* bareName);
