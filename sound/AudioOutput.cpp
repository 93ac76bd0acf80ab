#include "sound/AudioOutput.h"

#include "sound/Mixer.h"
#include "sound/SdlLibrary.h"
#include "sound/SoundFormat.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <pthread.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class DeviceOutput : public AudioOutput {
public:
    DeviceOutput(const SdlLibrary& sdl, Mixer& mixer) : sdl_(sdl), mixer_(mixer) {}
    ~DeviceOutput() override
    {
        // Pausing takes the device's lock: no callback runs into this object
        // once it returns.
        if (device_ != 0)
            sdl_.PauseAudioDevice(device_, 1);
        Close(sdl_, device_, initialised_);
    }

    bool Open(int bufferFrames, std::string& driver, std::string& error)
    {
        // SDL would turn SIGTERM and SIGINT into events nobody reads here,
        // and the program would no longer end when the desktop asks it to.
        sdl_.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // What the desktop's sound mixer shows for our stream.
        sdl_.SetHint(SDL_HINT_APP_NAME, "ポロネラ");
        sdl_.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "ポロネラ");
        sdl_.SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "ポロネラ");
        if (!driver.empty())
            sdl_.SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        initialised_ = sdl_.InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!initialised_) {
            error = sdl_.GetError();
            return false;
        }
        // SDL converts to whatever the device takes: the mix is always
        // 44.1 kHz 16-bit stereo.
        SDL_AudioSpec wanted{};
        wanted.freq = OutputRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = OutputChannels;
        wanted.samples = static_cast<Uint16>(bufferFrames);
        wanted.callback = &DeviceOutput::Fill;
        wanted.userdata = this;
        device_ = sdl_.OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device_ == 0) {
            error = sdl_.GetError();
            return false;
        }
        driver = sdl_.GetCurrentAudioDriver();
        return true;
    }

    void Start() override { sdl_.PauseAudioDevice(device_, 0); }

    bool Silent() const override { return false; }
    bool Lost() const override { return sdl_.GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

private:
    // SDL's close waits for its audio thread, and that thread waits for the
    // sound server to ask for more sound, which a server that has just been
    // handed a long buffer does only seconds later. The close gets a
    // moment; a program on its way out then ends without waiting for it.
    static void Close(const SdlLibrary& sdl, SDL_AudioDeviceID device, bool initialised)
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> closed = done->get_future();
        std::thread([&sdl, device, initialised, done] {
            if (device != 0)
                sdl.CloseAudioDevice(device);
            if (initialised)
                sdl.QuitSubSystem(SDL_INIT_AUDIO);
            done->set_value();
        }).detach();
        closed.wait_for(std::chrono::milliseconds(CloseWaitMs));
    }
    static constexpr int CloseWaitMs = 250;

    static void Fill(void* self, Uint8* stream, int length)
    {
        static_cast<DeviceOutput*>(self)->mixer_.Mix(reinterpret_cast<int16_t*>(stream),
                                                      length / OutputFrameBytes);
    }

    const SdlLibrary& sdl_;
    Mixer& mixer_;
    bool initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
};

class SilentOutput : public AudioOutput {
public:
    SilentOutput(Mixer& mixer, int bufferFrames)
        : mixer_(mixer), frames_(bufferFrames), scratch_(2 * static_cast<size_t>(bufferFrames))
    {
    }
    ~SilentOutput() override
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }
    void Start() override { thread_ = std::thread([this] { Run(); }); }
    bool Silent() const override { return true; }
    bool Lost() const override { return false; }

private:
    // A buffer's worth of mixing each buffer period, on the clock, as a
    // device's audio thread would.
    void Run()
    {
        pthread_setname_np(pthread_self(), "audio-clock");
        const auto period = std::chrono::microseconds(1'000'000LL * frames_ / OutputRate);
        auto next = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        while (!quit_) {
            lock.unlock();
            mixer_.Mix(scratch_.data(), frames_);
            lock.lock();
            next += period;
            wake_.wait_until(lock, next, [this] { return quit_; });
        }
    }

    Mixer& mixer_;
    int frames_;
    std::vector<int16_t> scratch_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace

std::unique_ptr<AudioOutput> OpenDeviceOutput(Mixer& mixer, int bufferFrames, std::string& driver,
                                              std::string& error)
{
    const SdlLibrary* sdl = SdlLibrary::Get();
    if (!sdl) {
        error = "the sound library cannot be loaded";
        return nullptr;
    }
    auto output = std::make_unique<DeviceOutput>(*sdl, mixer);
    if (!output->Open(bufferFrames, driver, error))
        return nullptr;
    return output;
}

std::unique_ptr<AudioOutput> OpenSilentOutput(Mixer& mixer, int bufferFrames)
{
    return std::make_unique<SilentOutput>(mixer, bufferFrames);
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
