#pragma once
// Reads the structure of a Standard MIDI File without playing it, so that a
// broken or truncated file is refused when it is opened, not at play time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct MidiFileInfo {
    int Format = 0;
    int Tracks = 0;
    int Division = 0;            // ticks per quarter note, or the SMPTE word
    uint32_t TotalTicks = 0;     // the tick of the last event of the longest track
    double DurationSeconds = 0;  // the time of that tick, by the file's tempo map
};

// The file's header and every event of every track, or nothing when any
// part of it is missing, too short or malformed.
std::optional<MidiFileInfo> ReadMidiFile(std::span<const uint8_t> bytes);
