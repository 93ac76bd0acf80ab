#include "sound/SoundPlayer.h"

#include "platform/HandlerGuard.h"
#include "sound/SoundError.h"
#include "sound/SoundFileReader.h"

SoundPlayer::SoundPlayer(SoundEngine& engine) : engine_(engine), decoder_(engine.TuneCacheFolder())
{
    channel_ = engine_.AcquireChannel(this);
}

SoundPlayer::~SoundPlayer()
{
    if (sound_)
        sound_->Cancel();
    engine_.ReleaseChannel(channel_);
}

bool SoundPlayer::TakeNotify(bool byDefault)
{
    const bool notify = notify_.value_or(byDefault);
    notify_.reset();
    return notify;
}

bool SoundPlayer::PlayHasEnded() const
{
    return mode_ == Mode::Playing && engine_.GetMixer().LastEnd(channel_).Run == run_;
}

TMPNotifyValues SoundPlayer::EndNotice() const
{
    return engine_.GetMixer().LastEnd(channel_).Failed ? nrFailure : nrSuccessful;
}

// A play that has ended in the mixer ended before this command, even if its
// notice has not come round yet: the player stands at the end.
bool SoundPlayer::NoticeOwedForEndedPlay()
{
    if (!PlayHasEnded())
        return false;
    mode_ = Mode::Stopped;
    position_ = Position::End;
    return std::exchange(noticePending_, false);
}

void SoundPlayer::Open()
{
    if (NoticeOwedForEndedPlay())
        PostNotice(EndNotice());
    const bool notify = TakeNotify(false);
    if (mode_ != Mode::Closed)
        Close(notify);

    try {
        SoundFileData file = ReadSoundFile(FileName);
        if (channel_ < 0)
            RaiseSoundError(SoundDeviceBusy, "音を出す装置がふさがっています");
        if (file.IsMidi && MidiRenderer::SoundFontPath().empty())
            RaiseSoundError(SoundNoSynth, "MIDI の音色ファイル (サウンドフォント) が見つかりません");
        sound_ = decoder_.Decode(std::move(file));
    } catch (const SoundDeviceError& error) {
        Fail(error);
    }
    mode_ = Mode::Stopped;
    position_ = Position::Start;
    resultCode_ = SoundOk;
    if (notify)
        PostNotice(nrSuccessful);
}

void SoundPlayer::Close(bool notify)
{
    engine_.GetMixer().Halt(channel_);
    if (sound_)
        sound_->Cancel();
    sound_.reset();
    mode_ = Mode::Closed;
    ++run_;
    if (std::exchange(noticePending_, false))
        PostNotice(nrAborted);
    if (notify)
        PostNotice(nrSuccessful);
}

void SoundPlayer::Fail(const SoundDeviceError& error)
{
    resultCode_ = error.Code;
    if (*error.what() == '\0')
        RaiseSoundError(error.Code, UnknownErrorMessage);
    throw error;
}

void SoundPlayer::Play()
{
    if (mode_ == Mode::Closed)
        RaiseSoundError(SoundNoDevice, NoDeviceMessage);
    if (NoticeOwedForEndedPlay())
        PostNotice(EndNotice());
    const bool notify = TakeNotify(true);
    resultCode_ = SoundOk;

    if (mode_ == Mode::Playing) {
        // Plays on from where it is; a new notice takes over the waiting one.
        if (notify) {
            if (noticePending_)
                PostNotice(nrSuperseded);
            noticePending_ = true;
        }
        return;
    }
    if (position_ == Position::End) {
        if (!AutoRewind) {
            if (notify)
                PostNotice(nrSuccessful);  // nothing left to play
            return;
        }
        position_ = Position::Start;
    }
    StartPlaying(++run_);
    noticePending_ = notify;
}

// A resumed play is a new run too: its end is reported with the new number.
void SoundPlayer::StartPlaying(uint64_t run)
{
    if (position_ == Position::Start)
        engine_.GetMixer().Start(channel_, sound_, run);
    else
        engine_.GetMixer().Resume(channel_, run);
    mode_ = Mode::Playing;
}

void SoundPlayer::Stop()
{
    if (mode_ == Mode::Closed)
        RaiseSoundError(SoundNoDevice, NoDeviceMessage);
    if (NoticeOwedForEndedPlay())
        PostNotice(EndNotice());
    const bool notify = TakeNotify(false);
    resultCode_ = SoundOk;
    if (mode_ == Mode::Playing) {
        engine_.GetMixer().Pause(channel_);
        mode_ = Mode::Stopped;
        position_ = Position::Middle;
    }
    if (std::exchange(noticePending_, false))
        PostNotice(nrAborted);
    if (notify)
        PostNotice(nrSuccessful);
}

void SoundPlayer::PlayEnded(uint64_t run)
{
    // Ends of earlier plays, or of a play a command has already taken in,
    // are dropped; so is the end of a play nobody asked a notice of.
    if (run != run_ || !PlayHasEnded())
        return;
    if (NoticeOwedForEndedPlay())
        Deliver(EndNotice());
}

void SoundPlayer::PostNotice(TMPNotifyValues kind)
{
    // A player nobody listens to keeps no notices: the swim sound gets a
    // Play on every pointer move.
    if (!OnNotify)
        return;
    QMetaObject::invokeMethod(&notices_, [this, kind] { Deliver(kind); }, Qt::QueuedConnection);
}

void SoundPlayer::Deliver(TMPNotifyValues kind)
{
    if (!OnNotify)
        return;
    notifyResult_ = kind;
    Guard([this] { OnNotify(*this); });
}
