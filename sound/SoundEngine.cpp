#include "sound/SoundEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

namespace {

constexpr int Frequency = 44100;
constexpr int BufferFrames = 1024;  // about 23 ms: the swim sound follows the pointer closely

// Whether this machine has anything SDL could play through: a sound server
// or a playback device. Without one, SDL would try each driver, fail, and
// then take a tenth of a second to shut the failed one down before the
// silent one can start; asking first keeps the start quick.
bool AnyOutputPresent()
{
    if (SDL_getenv("SDL_AUDIODRIVER") || SDL_getenv("PULSE_SERVER"))
        return true;
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    for (const QString& socket : {runtime + QStringLiteral("/pulse/native"), runtime + QStringLiteral("/pipewire-0"),
                                  QStringLiteral("/run/pulse/native")}) {
        if (!runtime.isEmpty() && QFileInfo::exists(socket))
            return true;
    }
    return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*p")}, QDir::System).isEmpty();
}

bool OpenMixer()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(Frequency, AUDIO_S16SYS, 2, BufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

SoundEngine& SoundEngine::Get()
{
    static SoundEngine engine;
    return engine;
}

SoundEngine::SoundEngine()
{
    // SDL would turn SIGTERM and SIGINT into events nobody reads here, and
    // the program would no longer end when the desktop asks it to.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // What the desktop's sound mixer shows for our stream.
    SDL_SetHint(SDL_HINT_APP_NAME, "ポロネラ");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "ポロネラ");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "ポロネラ");
    // The sound server's mixer shows the program's icon beside its stream.
    SDL_setenv("PULSE_PROP_application.icon_name", "com.example.poronera", 0);
    const bool present = AnyOutputPresent();
    if (!present || !OpenMixer()) {
        std::fprintf(stderr, "poronera: no sound device (%s); playing silently\n",
                     present ? SDL_GetError() : "none found");
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        silent_ = true;
        OpenMixer();
    }
    Uint16 format = 0;
    Mix_QuerySpec(&sampleRate_, &format, &outputChannels_);
    Mix_AllocateChannels(MaxChannels);
    Mix_ReserveChannels(MaxChannels);
    Mix_ChannelFinished(&SoundEngine::ChannelFinished);
}

SoundEngine::~SoundEngine()
{
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SoundEngine::AcquireChannel(EndListener* listener)
{
    for (int i = 0; i < MaxChannels; ++i) {
        EndListener* none = nullptr;
        if (channels_[i].listener.compare_exchange_strong(none, listener))
            return i;
    }
    return -1;
}

void SoundEngine::ReleaseChannel(int channel)
{
    if (channel < 0 || channel >= MaxChannels)
        return;
    channels_[channel].listener.store(nullptr);
    // Halting takes the mixer's lock: a finish hook running now on the audio
    // thread has ended when this returns, and none will see the listener.
    Mix_HaltChannel(channel);
}

void SoundEngine::SetRun(int channel, uint64_t run)
{
    if (channel >= 0 && channel < MaxChannels)
        channels_[channel].run.store(run);
}

void SoundEngine::PostEnd(EndListener* listener, uint64_t run, bool failed)
{
    listener->AudioEndedNow(run, failed);
    QMetaObject::invokeMethod(
        listener->NoticeContext(), [listener, run] { listener->AudioEnded(run); }, Qt::QueuedConnection);
}

// Runs on the audio thread, or inside our own Mix_* call: only hands over.
void SoundEngine::ChannelFinished(int channel)
{
    if (channel < 0 || channel >= MaxChannels)
        return;
    Channel& c = Get().channels_[channel];
    if (EndListener* listener = c.listener.load())
        PostEnd(listener, c.run.load());
}
