#include "sound/SoundPlayer.h"

#include "platform/HandlerGuard.h"
#include "sound/MidiRenderer.h"
#include "sound/SoundError.h"
#include "sound/SoundFileReader.h"

#include <SDL_mixer.h>

// What an open file plays through: a wave chunk on the player's channel, or
// the player's synthesiser.
class SoundPlayer::Device {
public:
    virtual ~Device() = default;
    virtual void Start(uint64_t run) = 0;  // from the start
    void Pause() { Mix_Pause(channel_); }
    void Resume() { Mix_Resume(channel_); }

protected:
    explicit Device(int channel) : channel_(channel) {}
    int channel_;
};

class SoundPlayer::WaveDevice : public Device {
public:
    WaveDevice(int channel, Mix_Chunk* chunk) : Device(channel), chunk_(chunk) {}
    ~WaveDevice() override
    {
        Mix_HaltChannel(channel_);
        Mix_FreeChunk(chunk_);
    }
    void Start(uint64_t run) override
    {
        // Halted before the new run is set: the end of the old play is not
        // taken for the end of the new one.
        Mix_HaltChannel(channel_);
        SoundEngine::Get().SetRun(channel_, run);
        Mix_PlayChannel(channel_, chunk_, 0);
    }

private:
    Mix_Chunk* chunk_;
};

class SoundPlayer::MidiDevice : public Device {
public:
    MidiDevice(int channel, MidiRenderer& renderer, SoundFileData file) : Device(channel), renderer_(renderer)
    {
        renderer_.Load(std::move(file.Bytes), file.Midi);
    }
    ~MidiDevice() override { renderer_.Unload(); }
    void Start(uint64_t run) override { renderer_.Start(run); }

private:
    MidiRenderer& renderer_;
};

SoundPlayer::SoundPlayer()
{
    channel_ = SoundEngine::Get().AcquireChannel(this);
}

SoundPlayer::~SoundPlayer()
{
    device_.reset();
    midi_.reset();
    SoundEngine::Get().ReleaseChannel(channel_);
}

bool SoundPlayer::TakeNotify(bool byDefault)
{
    const bool notify = notify_.value_or(byDefault);
    notify_.reset();
    return notify;
}

void SoundPlayer::TakeWait()
{
    // Commands wait where waiting is their nature (open, close, stop) and a
    // play never waits, whatever is asked: waiting for a play to end would
    // freeze the windows for the length of the sound.
    wait_.reset();
}

// A play that has ended on the audio side ended before this command, even
// if its notice has not come round yet: the player stands at the end, and
// the play's notice is a successful one.
bool SoundPlayer::CatchUpWithAudio()
{
    if (!PlayHasEnded())
        return false;
    mode_ = Mode::Stopped;
    position_ = Position::End;
    const bool pending = noticePending_;
    noticePending_ = false;
    return pending;
}

void SoundPlayer::Open()
{
    if (CatchUpWithAudio())
        PostNotice(EndNotice());
    const bool notify = TakeNotify(false);
    TakeWait();
    if (mode_ != Mode::Closed)
        Close(notify);

    SoundFileData file;
    try {
        file = ReadSoundFile(FileName);
    } catch (const SoundFileProblem& problem) {
        Fail(problem.Code, problem.Description);
    }
    if (channel_ < 0)
        Fail(SoundDeviceBusy, QStringLiteral("音を出す装置がふさがっています"));

    if (file.IsMidi) {
        if (!midi_)
            midi_ = std::make_unique<MidiRenderer>(channel_, static_cast<EndListener*>(this));
        try {
            device_ = std::make_unique<MidiDevice>(channel_, *midi_, std::move(file));
        } catch (const SoundDeviceError& e) {
            Fail(SoundNoSynth, QString::fromUtf8(e.what()));
        }
    } else {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.Bytes.data(), static_cast<int>(file.Bytes.size())), 1);
        if (!chunk)
            Fail(SoundBadWave, QStringLiteral("WAVE ファイルとして読めません (") + FileName + QStringLiteral(")"));
        device_ = std::make_unique<WaveDevice>(channel_, chunk);
    }
    mode_ = Mode::Stopped;
    position_ = Position::Start;
    resultCode_ = SoundOk;
    if (notify)
        PostNotice(nrSuccessful);
}

void SoundPlayer::Close(bool notify)
{
    device_.reset();
    mode_ = Mode::Closed;
    ++run_;
    if (noticePending_) {
        noticePending_ = false;
        PostNotice(nrAborted);
    }
    if (notify)
        PostNotice(nrSuccessful);
}

void SoundPlayer::Fail(int code, const QString& description)
{
    resultCode_ = code;
    throw SoundDeviceError(description.isEmpty() ? UnknownErrorMessage : description.toStdString());
}

void SoundPlayer::Play()
{
    if (mode_ == Mode::Closed)
        throw SoundDeviceError(NoDeviceMessage);
    if (CatchUpWithAudio())
        PostNotice(EndNotice());
    const bool notify = TakeNotify(true);
    TakeWait();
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

void SoundPlayer::StartPlaying(uint64_t run)
{
    if (position_ == Position::Start)
        device_->Start(run);
    else
        device_->Resume();
    mode_ = Mode::Playing;
}

void SoundPlayer::Stop()
{
    if (mode_ == Mode::Closed)
        throw SoundDeviceError(NoDeviceMessage);
    if (CatchUpWithAudio())
        PostNotice(EndNotice());
    const bool notify = TakeNotify(false);
    TakeWait();
    resultCode_ = SoundOk;
    if (mode_ == Mode::Playing) {
        device_->Pause();
        mode_ = Mode::Stopped;
        position_ = Position::Middle;
    }
    if (noticePending_) {
        noticePending_ = false;
        PostNotice(nrAborted);
    }
    if (notify)
        PostNotice(nrSuccessful);
}

void SoundPlayer::AudioEnded(uint64_t run)
{
    // Ends of earlier plays, or of a play a command has already seen end,
    // are dropped.
    if (run != run_ || !CatchUpWithAudio())
        return;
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
