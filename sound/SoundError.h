#pragma once
// Raised by a sound player whose command cannot be carried out: the message
// is what the error box shows.

#include <stdexcept>
#include <string>

class SoundDeviceError : public std::runtime_error {
public:
    explicit SoundDeviceError(const std::string& message) : std::runtime_error(message) {}
};

// The player has no open file.
inline constexpr const char* NoDeviceMessage = "MCI ﾃﾞﾊﾞｲｽがありません";
// A failure the sound facility cannot describe.
inline constexpr const char* UnknownErrorMessage = "原因不明のｴﾗｰ";
