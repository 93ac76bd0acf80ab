#pragma once
// A mixer channel of a player's own, handed out by the engine: the player
// starts, holds, goes on with and halts its plays through it, and never
// reaches the mixer itself. Each command is decided under the mixer's
// lock and says whether the play had already reached its end, so a command
// and an end never cross. The end of a play reaches OnEnd later, through
// the event loop; every play has a run number of its own, engine-wide.

#include "sound/Mixer.h"

#include <functional>
#include <memory>
#include <optional>

class SoundEngine;

class Channel {
public:
    Channel(SoundEngine& engine, int index);
    // Halts the channel; no end reaches OnEnd after.
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Plays the sound from its start; the run its end will be reported with.
    uint64_t Start(std::shared_ptr<Sound> sound);
    // Holds the play where it stands; or gives the end it had reached.
    std::optional<PlayEnd> Pause();
    // Goes on from where the play was held, as a new run.
    uint64_t Resume();
    // Lets the play go on; or gives the end it had reached.
    std::optional<PlayEnd> PlayOn();
    // Silences the channel and lets go of its sound; gives the end its play
    // had reached, if it had.
    std::optional<PlayEnd> Halt();

    // Each end the channel publishes, on the GUI thread, never inside a
    // command.
    std::function<void(PlayEnd)> OnEnd;

private:
    Mixer& MixerOf();
    void BeforeCommand();

    SoundEngine& engine_;
    int index_;
};
