#include "sound/SoundPlayer.h"

#include "sound/Channel.h"
#include "sound/DecoderService.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFileOpener.h"

#include <QObject>

#include <optional>
#include <utility>

class SoundPlayer::Impl {
public:
    Impl(SoundPlayer& player, SoundEngine& engine) : player_(player), engine_(engine), channel_(engine.AcquireChannel())
    {
        if (channel_)
            channel_->OnEnd = [this](PlayEnd end) { PlayEnded(end); };
    }

    void Open();
    void Play();
    void Stop();

    std::optional<bool> notify;
    TMPNotifyValues notifyResult = nrSuccessful;
    Mode mode = Mode::Closed;
    int resultCode = SoundOk;

private:
    enum class Position { Start, Middle, End };

    bool TakeNotify(bool byDefault);
    void Close(bool notify);
    // The play has reached its end: the player stands at the end, and the
    // notice owed for it goes out (queued, or delivered now when it came
    // from the event loop).
    void TakeEnd(PlayEnd end, bool deliverNow);
    void PlayEnded(PlayEnd end);
    void PostNotice(TMPNotifyValues kind);
    void Deliver(TMPNotifyValues kind);
    [[noreturn]] void Fail(const SoundDeviceError& error);

    SoundPlayer& player_;
    SoundEngine& engine_;
    QObject notices_;
    std::unique_ptr<Channel> channel_;
    std::shared_ptr<Sound> sound_;
    Position position_ = Position::Start;
    uint64_t run_ = 0;
    bool noticePending_ = false;
};

bool SoundPlayer::Impl::TakeNotify(bool byDefault)
{
    const bool asked = notify.value_or(byDefault);
    notify.reset();
    return asked;
}

void SoundPlayer::Impl::TakeEnd(PlayEnd end, bool deliverNow)
{
    mode = Mode::Stopped;
    position_ = Position::End;
    if (!std::exchange(noticePending_, false))
        return;
    const TMPNotifyValues kind = end.Failed ? nrFailure : nrSuccessful;
    if (deliverNow)
        Deliver(kind);
    else
        PostNotice(kind);
}

void SoundPlayer::Impl::Open()
{
    const bool notifyAsked = TakeNotify(false);
    if (mode != Mode::Closed)
        Close(notifyAsked);
    try {
        if (!channel_)
            RaiseSoundError(SoundDeviceBusy, "音を出す装置がふさがっています");
        sound_ = OpenSoundFile(player_.FileName, engine_.Decoder());
    } catch (const SoundDeviceError& error) {
        Fail(error);
    }
    mode = Mode::Stopped;
    position_ = Position::Start;
    resultCode = SoundOk;
    if (notifyAsked)
        PostNotice(nrSuccessful);
}

void SoundPlayer::Impl::Close(bool notifyAsked)
{
    const std::optional<PlayEnd> end = channel_->Halt();
    if (mode == Mode::Playing && end && end->Run == run_)
        TakeEnd(*end, false);  // it had ended before the close
    sound_.reset();
    mode = Mode::Closed;
    if (std::exchange(noticePending_, false))
        PostNotice(nrAborted);
    if (notifyAsked)
        PostNotice(nrSuccessful);
    // The decoder lets go of what it was making for the sound.
    engine_.Decoder().Wake().Signal();
}

void SoundPlayer::Impl::Fail(const SoundDeviceError& error)
{
    resultCode = error.Code;
    if (*error.what() == '\0')
        RaiseSoundError(error.Code, UnknownErrorMessage);
    throw error;
}

void SoundPlayer::Impl::Play()
{
    if (mode == Mode::Closed)
        RaiseSoundError(SoundNoDevice, NoDeviceMessage);
    const bool notifyAsked = TakeNotify(true);
    resultCode = SoundOk;

    if (mode == Mode::Playing) {
        if (const std::optional<PlayEnd> end = channel_->PlayOn()) {
            TakeEnd(*end, false);  // it ended just before: from the start again
        } else {
            // Plays on from where it is; a new notice takes over the waiting one.
            if (notifyAsked) {
                if (noticePending_)
                    PostNotice(nrSuperseded);
                noticePending_ = true;
            }
            return;
        }
    }
    if (position_ == Position::End) {
        if (!player_.AutoRewind) {
            if (notifyAsked)
                PostNotice(nrSuccessful);  // nothing left to play
            return;
        }
        position_ = Position::Start;
    }
    // A resumed play is a new run too: its end is reported with the new number.
    run_ = position_ == Position::Start ? channel_->Start(sound_) : channel_->Resume();
    mode = Mode::Playing;
    noticePending_ = notifyAsked;
}

void SoundPlayer::Impl::Stop()
{
    if (mode == Mode::Closed)
        RaiseSoundError(SoundNoDevice, NoDeviceMessage);
    const bool notifyAsked = TakeNotify(false);
    resultCode = SoundOk;
    if (mode == Mode::Playing) {
        if (const std::optional<PlayEnd> end = channel_->Pause()) {
            TakeEnd(*end, false);  // it had ended before the stop
        } else {
            mode = Mode::Stopped;
            position_ = Position::Middle;
        }
    }
    if (std::exchange(noticePending_, false))
        PostNotice(nrAborted);
    if (notifyAsked)
        PostNotice(nrSuccessful);
}

void SoundPlayer::Impl::PlayEnded(PlayEnd end)
{
    // Ends of earlier plays, or of a play a command has already taken in,
    // are dropped.
    if (mode == Mode::Playing && end.Run == run_)
        TakeEnd(end, true);
}

void SoundPlayer::Impl::PostNotice(TMPNotifyValues kind)
{
    // A player nobody listens to keeps no notices: the swim sound gets a
    // Play on every pointer move.
    if (!player_.OnNotify)
        return;
    QMetaObject::invokeMethod(&notices_, [this, kind] { Deliver(kind); }, Qt::QueuedConnection);
}

void SoundPlayer::Impl::Deliver(TMPNotifyValues kind)
{
    if (!player_.OnNotify)
        return;
    notifyResult = kind;
    player_.OnNotify(player_);
}

SoundPlayer::SoundPlayer(SoundEngine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::SetNotify(bool notify)
{
    impl_->notify = notify;
}

void SoundPlayer::Open()
{
    impl_->Open();
}

void SoundPlayer::Play()
{
    impl_->Play();
}

void SoundPlayer::Stop()
{
    impl_->Stop();
}

TMPNotifyValues SoundPlayer::NotifyResult() const
{
    return impl_->notifyResult;
}

SoundPlayer::Mode SoundPlayer::GetMode() const
{
    return impl_->mode;
}

int SoundPlayer::ResultCode() const
{
    return impl_->resultCode;
}
