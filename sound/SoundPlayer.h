#pragma once
// A sound player: opens one file at a time (MIDI or wave, by its extension),
// plays it from where it stands, stops it, and reports each end of a play
// through a completion notice that arrives later through the event loop.
//
// Play on a playing player lets it play on, and the earlier notice arrives
// as superseded; Play at the end rewinds first (AutoRewind); Play after Stop
// resumes. Stop, a close or a re-open cut a play short: its notice arrives
// as aborted. Only a play that ran to its end reports successful; one whose
// sound failed part-way reports failure.

#include "sound/SoundError.h"

#include <filesystem>
#include <functional>
#include <memory>

class SoundEngine;

enum TMPNotifyValues { nrSuccessful, nrSuperseded, nrAborted, nrFailure };

class SoundPlayer {
public:
    explicit SoundPlayer(SoundEngine& engine);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    std::filesystem::path FileName;  // full name of the file the next Open opens
    bool AutoRewind = true;
    // Called after every notice, on the GUI thread; a player without it
    // records no notices. What it raises is the caller's to catch.
    std::function<void(SoundPlayer&)> OnNotify;

    // One-shot settings for the next command. Waiting changes nothing
    // here: open, close and stop are done when they return, and a play
    // never waits for its end, which would freeze the windows.
    void SetWait(bool) {}
    void SetNotify(bool notify);

    // Closes what is open, then opens FileName, at its start and silent.
    // Throws SoundDeviceError with a readable description naming the file
    // when it cannot be played; the player is closed then.
    void Open();
    // Throws SoundDeviceError when no file is open.
    void Play();
    void Stop();

    TMPNotifyValues NotifyResult() const;

    enum class Mode { Closed, Stopped, Playing };
    Mode GetMode() const;
    // Result of the last command: 0, or the kind of its failure.
    int ResultCode() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
