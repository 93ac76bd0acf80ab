#include "sound/SoundEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <stdexcept>

namespace {

SoundEngine* current = nullptr;

} // namespace

SoundEngine::SoundEngine(SoundOptions options) : options_(options)
{
    if (current)
        throw std::logic_error("a second sound engine");
    current = this;
    if (options_.Output == SoundOptions::Output::Manual)
        return;
    // Loading the sound library and opening a device take longer than
    // showing the title screen; plays asked for meanwhile wait in the mixer
    // until the output takes their sound.
    opening_ = std::thread([this] { OpenOutput(); });
    QObject::connect(&watch_, &QTimer::timeout, [this] { CheckOutput(); });
    watch_.start(options_.WatchIntervalMs);
}

SoundEngine::~SoundEngine()
{
    watch_.stop();
    FinishOpening();
    output_.reset();
    for (int channel = 0; channel < Mixer::Channels; ++channel)
        mixer_.Halt(channel);
    current = nullptr;
}

SoundEngine& SoundEngine::Current()
{
    if (!current)
        throw std::logic_error("no sound engine");
    return *current;
}

void SoundEngine::PrepareProcess()
{
    // The sound server's mixer shows the program's icon beside its stream.
    setenv("PULSE_PROP_application.icon_name", "com.example.poronera", 0);
}

bool SoundEngine::IsSilent()
{
    FinishOpening();
    return !output_ || output_->Silent();
}

void SoundEngine::FinishOpening()
{
    if (opening_.joinable())
        opening_.join();
}

// On the opening thread; nothing else touches the output until it has ended.
void SoundEngine::OpenOutput()
{
    pthread_setname_np(pthread_self(), "audio-open");
    std::string error = "none found";
    if (AnyOutputPresent())
        output_ = OpenDeviceOutput(mixer_, options_.BufferFrames, driver_, error);
    if (!output_) {
        std::fprintf(stderr, "poronera: no sound device (%s); playing silently\n", error.c_str());
        saidSilent_ = true;
        output_ = OpenSilentOutput(mixer_, options_.BufferFrames);
    }
    output_->Start();
}

void SoundEngine::CheckOutput()
{
    FinishOpening();
    if (!output_)
        return;
    if (!output_->Silent()) {
        if (!output_->Lost())
            return;
        std::fprintf(stderr, "poronera: the sound device went away; playing silently until it is back\n");
        saidSilent_ = true;
        output_.reset();
        output_ = OpenSilentOutput(mixer_, options_.BufferFrames);
        output_->Start();
        return;
    }
    if (!AnyOutputPresent() || --watchesUntilNextTry_ > 0)
        return;
    std::string error;
    auto device = OpenDeviceOutput(mixer_, options_.BufferFrames, driver_, error);
    if (!device) {
        if (driver_.empty())
            watchesBetweenTries_ = std::min(2 * watchesBetweenTries_, 64);
        watchesUntilNextTry_ = watchesBetweenTries_;
        return;
    }
    // The silence stops before the device starts: the mix never runs twice
    // at once, and no play loses more than a few milliseconds.
    output_ = std::move(device);
    output_->Start();
    if (saidSilent_)
        std::fprintf(stderr, "poronera: sound device found; playing with sound\n");
    saidSilent_ = false;
}

int SoundEngine::AcquireChannel(EndListener* listener)
{
    for (int i = 0; i < Mixer::Channels; ++i) {
        EndListener* none = nullptr;
        if (listeners_[i].compare_exchange_strong(none, listener))
            return i;
    }
    return -1;
}

void SoundEngine::ReleaseChannel(int channel)
{
    if (channel < 0 || channel >= Mixer::Channels)
        return;
    listeners_[channel].store(nullptr);
    // Halting takes the mixer's lock: a notice being handed over now has
    // been handed over when this returns, and none will find the listener.
    mixer_.Halt(channel);
}

// Under the mixer's lock, on the mixing thread: only hands over.
void SoundEngine::PlayEnded(int channel, PlayEnd end)
{
    EndListener* listener = listeners_[channel].load();
    if (!listener)
        return;
    QMetaObject::invokeMethod(
        listener->NoticeContext(), [listener, run = end.Run] { listener->PlayEnded(run); }, Qt::QueuedConnection);
}
