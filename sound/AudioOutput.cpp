#include "sound/AudioOutput.h"

#include "sound/Mixer.h"
#include "sound/PulseLibrary.h"
#include "sound/PulseStream.h"
#include "sound/SdlLibrary.h"
#include "sound/SoundFormat.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

// Tries while nothing looks like an output come at most this many watches
// apart (half a minute).
constexpr int MaxWatchesBetweenTries = 64;
// What the exit waits for a close the sound server holds up.
constexpr auto CloseWait = std::chrono::milliseconds(250);

// Our own stream to the sound server, unless the user named another of
// SDL's drivers.
bool ServerStreamWanted()
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!driver || !*driver)
        return true;
    const std::string named = driver;
    return named == "pulseaudio" || named == "pulse";
}

} // namespace

// Shared by the owner thread, the device's callback and the silent clock,
// so that it lives as long as any of them.
struct AudioOutput::State : MixFeed {
    OutputOptions Options;

    // The mix, or silence once the engine has ended.
    std::mutex MixerMutex;
    Mixer* Target = nullptr;
    void Mix(int16_t* out, int frames, int16_t* const* channelsOut = nullptr) override
    {
        std::lock_guard lock(MixerMutex);
        if (Target) {
            Target->Mix(out, frames, channelsOut);
            return;
        }
        std::fill_n(out, 2 * frames, int16_t{0});
        for (int i = 0; channelsOut && i < Mixer::Channels; ++i)
            std::fill_n(channelsOut[i], 2 * frames, int16_t{0});
    }
    bool RewriteQueued(int16_t* const* rings, size_t ringFrames, size_t at, int frames) override
    {
        std::lock_guard lock(MixerMutex);
        return Target && Target->RewriteQueued(rings, ringFrames, at, frames);
    }
    void LetChangesJoin() override
    {
        std::lock_guard lock(MixerMutex);
        if (Target)
            Target->LetChangesJoin();
    }
    void SetQueueListener(Mixer::QueueListener* listener)
    {
        std::lock_guard lock(MixerMutex);
        if (Target)
            Target->SetQueueListener(listener);
    }

    // Our stream to the sound server, when one took it.
    std::unique_ptr<PulseStream> Server;
    bool ServerOnly = false;  // it did: a lost one is looked for there only
    int Underruns = 0;

    // The owner's.
    const SdlLibrary* Sdl = nullptr;
    bool Initialised = false;
    SDL_AudioDeviceID Device = 0;
    std::string Driver;  // the driver that opened a device; a lost one is looked for through it only
    int WatchesUntilTry = 0;
    int WatchesBetweenTries = 1;
    bool SaidSilent = false;

    // The silent clock.
    std::thread Clock;
    std::mutex ClockMutex;
    std::condition_variable ClockWake;
    bool ClockStop = false;

    // Between the owner and the rest.
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Tried = false;
    bool Silent = true;
    bool Quit = false;
    bool Stopped = false;

    static void Fill(void* self, Uint8* stream, int length)
    {
        static_cast<State*>(self)->Mix(reinterpret_cast<int16_t*>(stream), length / OutputFrameBytes);
    }

    void SetSilent(bool silent)
    {
        std::lock_guard lock(Mutex);
        Silent = silent;
        Tried = true;
        Changed.notify_all();
    }

    bool TryServer(std::string& error);
    bool TryDevice(std::string& error);
    void CloseServer();
    void CloseDevice();
    void StartClock();
    void StopClock();
    void Watch();
    void Run();
    void Stop();
};

bool AudioOutput::State::TryServer(std::string& error)
{
    if (!ServerStreamWanted())
        return false;
    const PulseLibrary* pulse = Options.LoadPulse();
    if (!pulse) {
        error = "the sound server's client library cannot be loaded";
        return false;
    }
    Server = PulseStream::Open(*pulse, *this, {}, error);
    if (!Server)
        return false;
    ServerOnly = true;
    return true;
}

bool AudioOutput::State::TryDevice(std::string& error)
{
    if (TryServer(error) || ServerOnly)
        return Server != nullptr;
    if (!Sdl)
        Sdl = Options.LoadSdl();
    if (!Sdl) {
        error = "the sound library cannot be loaded";
        return false;
    }
    // SDL would turn SIGTERM and SIGINT into events nobody reads here, and
    // the program would no longer end when the desktop asks it to.
    Sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // What the desktop's sound mixer shows for our stream.
    Sdl->SetHint(SDL_HINT_APP_NAME, "ポロネラ");
    Sdl->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "ポロネラ");
    Sdl->SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "ポロネラ");
    if (!Driver.empty())
        Sdl->SetHint(SDL_HINT_AUDIODRIVER, Driver.c_str());
    if (!Initialised) {
        Initialised = Sdl->InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!Initialised) {
            error = Sdl->GetError();
            return false;
        }
    }
    // SDL converts to whatever the device takes: the mix is always 44.1 kHz
    // 16-bit stereo.
    SDL_AudioSpec wanted{};
    wanted.freq = OutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = OutputChannels;
    wanted.samples = static_cast<Uint16>(Options.BufferFrames);
    wanted.callback = &State::Fill;
    wanted.userdata = this;
    Device = Sdl->OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (Device == 0) {
        error = Sdl->GetError();
        // Some drivers hold one connection to the sound server from start
        // to stop: the next try starts them afresh.
        Sdl->QuitSubSystem(SDL_INIT_AUDIO);
        Initialised = false;
        return false;
    }
    Driver = Sdl->GetCurrentAudioDriver();
    return true;
}

// SDL's close waits for its audio thread, which may wait on a sound server
// that has just been handed a long buffer, or that has gone: on this thread
// that holds up nothing else.
void AudioOutput::State::CloseServer()
{
    if (!Server)
        return;
    SetQueueListener(nullptr);
    Underruns += Server->Underruns();
    Server.reset();
}

void AudioOutput::State::CloseDevice()
{
    CloseServer();
    if (Device != 0) {
        Sdl->PauseAudioDevice(Device, 1);
        Sdl->CloseAudioDevice(Device);
        Device = 0;
    }
    if (Initialised)
        Sdl->QuitSubSystem(SDL_INIT_AUDIO);
    Initialised = false;
}

// A buffer's worth of mixing each buffer period, as a device would.
void AudioOutput::State::StartClock()
{
    ClockStop = false;
    Clock = std::thread([this] {
        pthread_setname_np(pthread_self(), "audio-clock");
        std::vector<int16_t> scratch(2 * static_cast<size_t>(Options.BufferFrames));
        const auto period = std::chrono::microseconds(1'000'000LL * Options.BufferFrames / OutputRate);
        auto next = std::chrono::steady_clock::now();
        std::unique_lock lock(ClockMutex);
        while (!ClockStop) {
            lock.unlock();
            Mix(scratch.data(), Options.BufferFrames);
            lock.lock();
            next += period;
            ClockWake.wait_until(lock, next, [this] { return ClockStop; });
        }
    });
}

void AudioOutput::State::StopClock()
{
    if (!Clock.joinable())
        return;
    {
        std::lock_guard lock(ClockMutex);
        ClockStop = true;
    }
    ClockWake.notify_one();
    Clock.join();
}

void AudioOutput::State::Watch()
{
    if (Server) {
        if (!Server->Lost())
            return;
        std::fprintf(stderr, "poronera: the sound server went away; playing silently until it is back\n");
        SaidSilent = true;
        // The stream stops taking the mix before the clock starts.
        CloseServer();
        StartClock();
        SetSilent(true);
        WatchesUntilTry = 1;
        WatchesBetweenTries = 1;
        return;
    }
    if (Device != 0) {
        if (Sdl->GetAudioDeviceStatus(Device) != SDL_AUDIO_STOPPED)
            return;
        std::fprintf(stderr, "poronera: the sound device went away; playing silently until it is back\n");
        SaidSilent = true;
        // The device is held before the clock starts: the mix never runs
        // twice at once.
        Sdl->PauseAudioDevice(Device, 1);
        StartClock();
        SetSilent(true);
        CloseDevice();
        WatchesUntilTry = 1;
        WatchesBetweenTries = 1;
        return;
    }
    if (--WatchesUntilTry > 0)
        return;
    std::string error;
    if (!TryDevice(error)) {
        // Tried every watch while something looks like an output, else
        // ever further apart: a failing driver may say why on standard
        // error at every try.
        WatchesBetweenTries = Options.AnyOutputPresent() ? 1 : std::min(2 * WatchesBetweenTries, MaxWatchesBetweenTries);
        WatchesUntilTry = WatchesBetweenTries;
        if (!Tried) {
            std::fprintf(stderr, "poronera: no sound device (%s); playing silently\n", error.c_str());
            SaidSilent = true;
            StartClock();
            SetSilent(true);
        }
        return;
    }
    // The silence stops before the device starts: the mix never runs
    // twice at once, and no play loses more than a few milliseconds.
    StopClock();
    {
        std::lock_guard lock(Mutex);
        if (Quit)
            return;  // closed by Stop
        if (Server) {
            SetQueueListener(Server.get());
            Server->Begin();
        } else {
            Sdl->PauseAudioDevice(Device, 0);
        }
    }
    if (SaidSilent)
        std::fprintf(stderr, "poronera: sound device found; playing with sound\n");
    SaidSilent = false;
    WatchesBetweenTries = 1;
    SetSilent(false);
}

void AudioOutput::State::Run()
{
    pthread_setname_np(pthread_self(), "audio-output");
    Watch();
    std::unique_lock lock(Mutex);
    while (!Quit) {
        Changed.wait_for(lock, std::chrono::milliseconds(Options.WatchIntervalMs), [this] { return Quit; });
        if (Quit)
            break;
        lock.unlock();
        Watch();
        lock.lock();
    }
    lock.unlock();
    Stop();
}

void AudioOutput::State::Stop()
{
    CloseDevice();
    StopClock();
    if (Underruns > 0)
        std::fprintf(stderr, "poronera: the sound server's queue of our sound ran dry %d times\n", Underruns);
    std::lock_guard lock(Mutex);
    Stopped = true;
    Changed.notify_all();
}

AudioOutput::AudioOutput(Mixer& mixer, OutputOptions options) : state_(std::make_shared<State>())
{
    if (!options.LoadSdl)
        options.LoadSdl = &SdlLibrary::Get;
    if (!options.LoadPulse)
        options.LoadPulse = &PulseLibrary::Get;
    if (!options.AnyOutputPresent)
        options.AnyOutputPresent = &::AnyOutputPresent;
    state_->Options = std::move(options);
    state_->Target = &mixer;
    if (state_->Options.Manual) {
        state_->Watch();
        return;
    }
    // Loading SDL and opening a device take longer than showing the title
    // screen; plays asked for meanwhile wait in the mixer until the output
    // takes their sound.
    owner_ = std::thread([state = state_] { state->Run(); });
}

AudioOutput::~AudioOutput()
{
    {
        std::lock_guard lock(state_->MixerMutex);
        state_->Target->SetQueueListener(nullptr);
        state_->Target = nullptr;
    }
    if (state_->Options.Manual) {
        state_->Stop();
        return;
    }
    std::unique_lock lock(state_->Mutex);
    state_->Quit = true;
    state_->Changed.notify_all();
    const bool stopped = state_->Changed.wait_for(lock, CloseWait, [this] { return state_->Stopped; });
    lock.unlock();
    if (stopped)
        owner_.join();
    else
        owner_.detach();  // it holds the state it needs
}

bool AudioOutput::Silent()
{
    std::unique_lock lock(state_->Mutex);
    state_->Changed.wait(lock, [this] { return state_->Tried || state_->Quit; });
    return state_->Silent;
}

void AudioOutput::Watch()
{
    state_->Watch();
}

bool AnyOutputPresent()
{
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER"))
        return true;
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
            if (fs::exists(fs::path(runtime) += socket, ignored))
                return true;
        }
    }
    if (fs::exists("/run/pulse/native", ignored))
        return true;
    for (const auto& entry : fs::directory_iterator("/dev/snd", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p"))
            return true;
    }
    return false;
}
