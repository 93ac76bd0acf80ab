#pragma once
// A sound player: opens one file at a time (MIDI or wave, by its extension),
// plays it from where it stands, stops it, and reports each end of a play
// through a completion notice that arrives later through the event loop.
//
// Play on a playing player lets it play on, and the earlier notice arrives
// as superseded; Play at the end rewinds first (AutoRewind); Play after Stop
// resumes. Stop, a close or a re-open cut a play short: its notice arrives
// as aborted. Only a play that ran to its end reports successful.

#include "sound/SoundDecoder.h"
#include "sound/SoundError.h"
#include "sound/SoundEngine.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

enum TMPNotifyValues { nrSuccessful, nrSuperseded, nrAborted, nrFailure };

class SoundPlayer : private EndListener {
public:
    explicit SoundPlayer(SoundEngine& engine = SoundEngine::Current());
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    std::filesystem::path FileName;  // full name of the file the next Open opens
    bool AutoRewind = true;
    // Called after every notice; a player without it records no notices.
    std::function<void(SoundPlayer&)> OnNotify;

    // One-shot settings for the next command. Waiting changes nothing
    // here: open, close and stop are done when they return, and a play
    // never waits for its end, which would freeze the windows.
    void SetWait(bool) {}
    void SetNotify(bool notify) { notify_ = notify; }

    // Closes what is open, then opens FileName, at its start and silent.
    // Throws SoundDeviceError with a readable description when the file
    // cannot be played; the player is closed then.
    void Open();
    // Throws SoundDeviceError when no file is open.
    void Play();
    void Stop();

    TMPNotifyValues NotifyResult() const { return notifyResult_; }

    enum class Mode { Closed, Stopped, Playing };
    Mode GetMode() const { return mode_; }
    // Result of the last command: 0, or the kind of its failure.
    int ResultCode() const { return resultCode_; }
    // The current play has ended in the mixer (its notice may still be on
    // its way).
    bool PlayHasEnded() const;
    // The open file's samples are all made (a play may begin before).
    bool SoundMade() const { return sound_ && sound_->Complete(); }

private:
    enum class Position { Start, Middle, End };

    bool TakeNotify(bool byDefault);
    void Close(bool notify);
    void StartPlaying(uint64_t run);
    void PostNotice(TMPNotifyValues kind);
    void Deliver(TMPNotifyValues kind);
    [[noreturn]] void Fail(const SoundDeviceError& error);
    // Takes in a play that has ended in the mixer before the command now
    // being carried out; says whether that play's notice was still owed.
    bool NoticeOwedForEndedPlay();
    TMPNotifyValues EndNotice() const;

    QObject* NoticeContext() override { return &notices_; }
    void PlayEnded(uint64_t run) override;

    SoundEngine& engine_;
    QObject notices_;
    int channel_ = -1;
    SoundDecoder decoder_;
    std::shared_ptr<SampleBuffer> sound_;
    Mode mode_ = Mode::Closed;
    Position position_ = Position::Start;
    uint64_t run_ = 0;
    bool noticePending_ = false;
    std::optional<bool> notify_;
    TMPNotifyValues notifyResult_ = nrSuccessful;
    int resultCode_ = 0;
};
