#pragma once
// The one error a sound player raises: what the error box shows, and the
// result code of the command that failed.

#include <stdexcept>
#include <string>

// Result codes of the player's commands.
enum SoundResult {
    SoundOk = 0,
    SoundNoDevice,     // Play or Stop on a player with no file open
    SoundNoFileName,
    SoundMissing,
    SoundNotAFile,
    SoundUnreadable,
    SoundTooLarge,
    SoundUnknownKind,
    SoundBadWave,
    SoundBadMidi,
    SoundNoSynth,
    SoundDeviceBusy,
};

class SoundDeviceError : public std::runtime_error {
public:
    SoundDeviceError(SoundResult code, const std::string& message) : std::runtime_error(message), Code(code) {}

    const SoundResult Code;
};

[[noreturn]] inline void RaiseSoundError(SoundResult code, const std::string& message)
{
    throw SoundDeviceError(code, message);
}

// The player has no open file.
inline constexpr const char* NoDeviceMessage = "MCI ﾃﾞﾊﾞｲｽがありません";
// A failure the sound facility cannot describe.
inline constexpr const char* UnknownErrorMessage = "原因不明のｴﾗｰ";
