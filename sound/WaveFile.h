#pragma once
// Reads the structure of a RIFF WAVE file without decoding it, so that a
// broken file, or one that would decode to far more than a clip, is refused
// when it is opened.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct WaveFileInfo {
    int FormatTag = 0;  // 1 PCM, 2 MS ADPCM, 3 float, 6 A-law, 7 mu-law, 0x11 IMA ADPCM
    int Channels = 0;
    int Rate = 0;
    int BitsPerSample = 0;
    uint64_t Frames = 0;  // whole frames in the data that is there
    double DurationSeconds = 0;
    size_t DataSizeAt = 0;  // where the data chunk's length is written
    uint32_t DataBytes = 0;  // how much of the data is there
};

// The format and length of a wave whose format SDL decodes, with at least
// one whole frame of sound; nothing when the file is malformed or empty.
std::optional<WaveFileInfo> ReadWaveFile(std::span<const uint8_t> bytes);

// Makes the file's RIFF and data lengths say what is there: SDL's decoder
// takes a declared length at its word and allocates it, so a small file
// that declares gigabytes would cost gigabytes.
void DeclareWhatIsThere(std::vector<uint8_t>& bytes, const WaveFileInfo& info);

// Whether what SDL's decoder makes of the wave before it is converted for
// the mixer stays within a bound (a small file can decode huge).
bool WaveFitsInMemory(const WaveFileInfo& info);
