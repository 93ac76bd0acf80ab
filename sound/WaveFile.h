#pragma once
// Reads the structure of a RIFF WAVE file without decoding it, so that a
// broken file, or one that would decode to far more than a clip, is refused
// when it is opened.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct WaveFileInfo {
    int FormatTag = 0;  // 1 PCM, 2 MS ADPCM, 3 float, 6 A-law, 7 mu-law, 0x11 IMA ADPCM
    int Channels = 0;
    int Rate = 0;
    int BitsPerSample = 0;
    uint64_t Frames = 0;  // whole frames in the data that is there
    double DurationSeconds = 0;
};

// The format and length of a wave whose format SDL decodes, with at least
// one whole frame of sound; nothing when the file is malformed or empty.
std::optional<WaveFileInfo> ReadWaveFile(std::span<const uint8_t> bytes);
