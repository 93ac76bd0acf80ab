#include "sound/SoundEngine.h"

#include "sound/AudioOutput.h"
#include "sound/Channel.h"
#include "sound/DecoderService.h"
#include "sound/Wakeup.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cstdlib>

struct SoundEngine::Impl : Mixer::EndSink {
    explicit Impl(SoundOptions options)
        : Options(std::move(options)),
          Decoder(Options.TuneCacheFolder,
                  Options.Output == SoundOptions::Output::Manual ? DecoderService::Threading::Manual
                                                                 : DecoderService::Threading::Worker,
                  Options.Layout),
          Notices(Ended.Descriptor(), QSocketNotifier::Read)
    {
        QObject::connect(&Notices, &QSocketNotifier::activated, [this] { DeliverEnds(); });
        if (Options.Output == SoundOptions::Output::System)
        {
            OutputOptions output;
            output.BufferFrames = Options.BufferFrames;
            output.WatchIntervalMs = Options.WatchIntervalMs;
            Output = std::make_unique<AudioOutput>(Mix, std::move(output));
        }
    }

    // On the mixing thread, under the mixer's lock: only wakes the GUI thread.
    void PlayEnded(int) override { Ended.Signal(); }

    // On the GUI thread: each channel's newest end, once.
    void DeliverEnds()
    {
        Ended.Clear();
        for (int i = 0; i < Mixer::Channels; ++i) {
            const PlayEnd end = Mix.LastEnd(i);
            if (!Owners[i] || end.Run == Delivered[i])
                continue;
            Delivered[i] = end.Run;
            if (Owners[i]->OnEnd)
                Owners[i]->OnEnd(end);
        }
    }

    SoundOptions Options;
    Mixer Mix{*this};
    DecoderService Decoder;
    Wakeup Ended;
    QSocketNotifier Notices;
    std::array<Channel*, Mixer::Channels> Owners{};
    std::array<uint64_t, Mixer::Channels> Delivered{};
    uint64_t LastRun = 0;
    std::function<void()> CommandHook;
    std::unique_ptr<AudioOutput> Output;
};

SoundEngine::SoundEngine(SoundOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

SoundEngine::~SoundEngine()
{
    // The output first: nothing mixes after.
    impl_->Output.reset();
}

void SoundEngine::PrepareProcess()
{
    // The sound server's mixer shows the program's icon beside its stream.
    // Our own stream sets it; SDL's streams, when the user names one of its
    // drivers, take it from here: its PulseAudio output through the client
    // library, its PipeWire output through PipeWire's.
    setenv("PULSE_PROP_application.icon_name", "com.example.poronera", 0);
    setenv("PIPEWIRE_PROPS", "{ application.icon-name = com.example.poronera }", 0);
}

bool SoundEngine::IsSilent()
{
    return !impl_->Output || impl_->Output->Silent();
}

std::unique_ptr<Channel> SoundEngine::AcquireChannel()
{
    for (int i = 0; i < Mixer::Channels; ++i) {
        if (!impl_->Owners[i])
            return std::make_unique<Channel>(*this, i);
    }
    return nullptr;
}

DecoderService& SoundEngine::Decoder()
{
    return impl_->Decoder;
}

void SoundEngine::Pump(int16_t* out, int frames)
{
    impl_->Decoder.RunUntilIdle();
    impl_->Mix.Mix(out, frames);
}

void SoundEngine::SetCommandHook(std::function<void()> hook)
{
    impl_->CommandHook = std::move(hook);
}

void SoundEngine::SetTap(Mixer::Tap tap, void* context)
{
    impl_->Mix.SetTap(tap, context);
}

Channel::Channel(SoundEngine& engine, int index) : engine_(engine), index_(index)
{
    SoundEngine::Impl& impl = *engine_.impl_;
    impl.Owners[index_] = this;
    // Ends published before this owner are not its.
    impl.Delivered[index_] = impl.Mix.LastEnd(index_).Run;
}

Channel::~Channel()
{
    MixerOf().Halt(index_);
    engine_.impl_->Owners[index_] = nullptr;
}

Mixer& Channel::MixerOf()
{
    return engine_.impl_->Mix;
}

void Channel::BeforeCommand()
{
    if (!engine_.impl_->CommandHook)
        return;
    // A copy: the hook may replace itself.
    const std::function<void()> hook = engine_.impl_->CommandHook;
    hook();
}

uint64_t Channel::Start(std::shared_ptr<Sound> sound)
{
    BeforeCommand();
    const uint64_t run = ++engine_.impl_->LastRun;
    MixerOf().Start(index_, std::move(sound), run);
    return run;
}

std::optional<PlayEnd> Channel::Pause()
{
    BeforeCommand();
    return MixerOf().Pause(index_);
}

uint64_t Channel::Resume()
{
    BeforeCommand();
    const uint64_t run = ++engine_.impl_->LastRun;
    MixerOf().Resume(index_, run);
    return run;
}

std::optional<PlayEnd> Channel::PlayOn()
{
    BeforeCommand();
    return MixerOf().PlayOn(index_);
}

std::optional<PlayEnd> Channel::Halt()
{
    BeforeCommand();
    return MixerOf().Halt(index_);
}
