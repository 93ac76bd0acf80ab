/*
 * Loops the music by replaying the tune whenever its notice says a play ran to its end;
 * SwitchMusic opens another file and starts it the same way.
 */
#include "sound/Music.h"

#include "sound/SoundFiles.h"
#include "sound/SoundPlayer.h"

void PlayMusic(SoundPlayer& mp1)
{
    mp1.SetWait(false);
    mp1.SetNotify(true);
    mp1.AutoRewind = true;
    mp1.Play();
}

bool MusicRestartsAfter(TMPNotifyValues notice)
{
    return notice == nrSuccessful;
}

void RestartMusicAfterItsEnd(SoundPlayer& mp1)
{
    if (MusicRestartsAfter(mp1.NotifyResult()))
        mp1.Play();
}

void SwitchMusic(SoundPlayer& mp1, const char* bareName)
{
    mp1.FileName = SoundFilePath(bareName);
    mp1.Open();
    PlayMusic(mp1);
}
