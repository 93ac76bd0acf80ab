// The output's life with SDL, against an SDL of the test's own that
// records every call: all of SDL's audio is started, opened, closed and
// stopped by one thread, never two calls at once, a lost device closed
// before the next is opened, and the program's end not held up by a close
// that hangs; and a machine where nothing looks like an output still gets
// its device once one is there.

#include "sound/AudioOutput.h"
#include "sound/Mixer.h"
#include "sound/SdlLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct FakeSdl {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    std::set<std::thread::id> threads;
    int inside = 0;
    bool overlapped = false;
    bool initWorks = true;
    bool openWorks = true;
    SDL_AudioStatus status = SDL_AUDIO_PLAYING;
    bool holdClose = false;
    bool closing = false;

    int Count(const std::string& call)
    {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    template <class Condition>
    bool WaitFor(Condition condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), condition);
    }
};
FakeSdl* fake = nullptr;

// Every call: where, and whether another was under way.
class Call {
public:
    explicit Call(const char* name)
    {
        std::lock_guard lock(fake->mutex);
        if (fake->inside++ > 0)
            fake->overlapped = true;
        fake->calls.push_back(name);
        fake->threads.insert(std::this_thread::get_id());
        fake->changed.notify_all();
    }
    ~Call()
    {
        std::lock_guard lock(fake->mutex);
        --fake->inside;
        fake->changed.notify_all();
    }
};

SDL_bool SetHint(const char*, const char*)
{
    return SDL_TRUE;
}
const char* GetError()
{
    return "the test's own error";
}
int InitSubSystem(Uint32)
{
    Call call("Init");
    return fake->initWorks ? 0 : -1;
}
void QuitSubSystem(Uint32)
{
    Call call("Quit");
}
SDL_AudioDeviceID OpenAudioDevice(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int)
{
    Call call("Open");
    return fake->openWorks ? 7 : 0;
}
void PauseAudioDevice(SDL_AudioDeviceID, int)
{
    Call call("Pause");
}
void CloseAudioDevice(SDL_AudioDeviceID)
{
    Call call("Close");
    std::unique_lock lock(fake->mutex);
    fake->closing = true;
    fake->changed.notify_all();
    fake->changed.wait(lock, [] { return !fake->holdClose; });
    fake->closing = false;
}
SDL_AudioStatus GetAudioDeviceStatus(SDL_AudioDeviceID)
{
    Call call("Status");
    return fake->status;
}
const char* GetCurrentAudioDriver()
{
    return "fake";
}

const SdlLibrary Library{SetHint, GetError, InitSubSystem, QuitSubSystem, OpenAudioDevice, PauseAudioDevice,
                         CloseAudioDevice, GetAudioDeviceStatus, GetCurrentAudioDriver};

struct NoEnds : Mixer::EndSink {
    void PlayEnded(int) override {}
};

class AudioOutputTest : public testing::Test {
protected:
    AudioOutputTest() { fake = &sdl; }
    ~AudioOutputTest() override { fake = nullptr; }

    OutputOptions Options(bool manual, bool anythingThere)
    {
        OutputOptions options;
        options.WatchIntervalMs = 5;
        options.Manual = manual;
        options.LoadSdl = [] { return &Library; };
        options.LoadPulse = []() -> const PulseLibrary* { return nullptr; };  // SDL's stand-in only
        options.AnyOutputPresent = [anythingThere] { return anythingThere; };
        return options;
    }
    void Set(bool FakeSdl::*flag, bool value)
    {
        std::lock_guard lock(sdl.mutex);
        sdl.*flag = value;
        sdl.changed.notify_all();
    }

    FakeSdl sdl;
    NoEnds ends;
    Mixer mixer{ends};
};

} // namespace

TEST_F(AudioOutputTest, oneThreadStartsOpensClosesAndStopsSdlsAudioNeverTwoCallsAtOnce)
{
    {
        AudioOutput output(mixer, Options(false, true));
        EXPECT_FALSE(output.Silent());
        // The device goes away; its close is held up by the server.
        Set(&FakeSdl::holdClose, true);
        {
            std::lock_guard lock(sdl.mutex);
            sdl.status = SDL_AUDIO_STOPPED;
        }
        ASSERT_TRUE(sdl.WaitFor([&] { return sdl.closing; }));
        EXPECT_TRUE(output.Silent());  // the silent clock has taken over
        EXPECT_EQ(sdl.Count("Open"), 1);
        {
            std::lock_guard lock(sdl.mutex);
            sdl.status = SDL_AUDIO_PLAYING;
        }
        Set(&FakeSdl::holdClose, false);
        // The next watch after the second open looks at the new device.
        ASSERT_TRUE(sdl.WaitFor([&] {
            const auto open = std::find(sdl.calls.rbegin(), sdl.calls.rend(), "Open");
            return std::count(sdl.calls.begin(), sdl.calls.end(), "Open") == 2
                && std::find(sdl.calls.rbegin(), open, "Status") != open;
        }));
        EXPECT_FALSE(output.Silent());
    }
    std::lock_guard lock(sdl.mutex);
    EXPECT_FALSE(sdl.overlapped);
    EXPECT_EQ(sdl.threads.size(), 1u);
    std::vector<std::string> lifecycle;
    for (const std::string& call : sdl.calls) {
        if (call != "Status" && call != "Pause")
            lifecycle.push_back(call);
    }
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"Init", "Open", "Close", "Quit", "Init", "Open", "Close", "Quit"}));
}

TEST_F(AudioOutputTest, theEndIsNotHeldUpByACloseThatHangs)
{
    {
        AudioOutput output(mixer, Options(false, true));
        EXPECT_FALSE(output.Silent());
        Set(&FakeSdl::holdClose, true);
    }
    // Here only because the end did not wait for the close; let it finish.
    ASSERT_TRUE(sdl.WaitFor([&] { return sdl.closing; }));
    Set(&FakeSdl::holdClose, false);
    ASSERT_TRUE(sdl.WaitFor([&] { return std::count(sdl.calls.begin(), sdl.calls.end(), "Quit") == 1; }));
}

// Nothing looks like an output (no socket or device the guess knows), yet
// one is there from some point on: the tries go on, ever further apart,
// and the device is opened.
TEST_F(AudioOutputTest, aMachineWhereNothingLooksLikeAnOutputStillGetsItsDevice)
{
    Set(&FakeSdl::initWorks, false);
    AudioOutput output(mixer, Options(true, false));
    EXPECT_TRUE(output.Silent());
    for (int watch = 0; watch < 200; ++watch)
        output.Watch();
    const int triesInTwoHundredWatches = sdl.Count("Init");
    EXPECT_GE(triesInTwoHundredWatches, 3);
    EXPECT_LE(triesInTwoHundredWatches, 10);

    Set(&FakeSdl::initWorks, true);
    for (int watch = 0; watch < 65 && output.Silent(); ++watch)
        output.Watch();
    EXPECT_FALSE(output.Silent());
    EXPECT_EQ(sdl.Count("Open"), 1);
}

// While a sound server's socket is there, a lost device is tried again at
// every watch.
TEST_F(AudioOutputTest, aLostDeviceIsTriedAgainAtEveryWatchUntilItIsBack)
{
    AudioOutput output(mixer, Options(true, true));
    EXPECT_FALSE(output.Silent());
    sdl.status = SDL_AUDIO_STOPPED;
    output.Watch();
    EXPECT_TRUE(output.Silent());
    sdl.openWorks = false;
    for (int watch = 0; watch < 5; ++watch)
        output.Watch();
    EXPECT_EQ(sdl.Count("Open"), 6);
    EXPECT_EQ(sdl.Count("Init"), sdl.Count("Quit"));  // each failed try stops SDL's audio again
    sdl.openWorks = true;
    sdl.status = SDL_AUDIO_PLAYING;
    output.Watch();
    EXPECT_FALSE(output.Silent());
}
