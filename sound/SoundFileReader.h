#pragma once
// Reads a sound file for a player and checks that it is what its name says,
// and no longer than a clip or a tune can be, before any of it is decoded.

#include "sound/MidiFile.h"
#include "sound/WaveFile.h"

#include <cstdint>
#include <filesystem>
#include <vector>

struct SoundFileData {
    bool IsMidi = false;
    std::vector<uint8_t> Bytes;
    MidiFileInfo Midi;
    WaveFileInfo Wave;
};

// Longer than this, a sound would take too long to make and too much memory
// to hold; both our tunes and every clip are far shorter.
inline constexpr double MaxSoundSeconds = 5 * 60;

// The file's bytes, checked: a regular readable file, ".mid" holding a
// Standard MIDI File or ".wav" holding a RIFF WAVE SDL decodes. Throws
// SoundDeviceError with a readable description.
SoundFileData ReadSoundFile(const std::filesystem::path& path);
