/*
 * Walks a RIFF WAVE file's chunks for its format and the data actually present, refusing
 * encodings, channel counts and rates outside a fixed set. ReadWaveFile drives the walk and calls
 * ReadFormat on the fmt chunk; DeclareWhatIsThere then rewrites the file's lengths from the info
 * it returns.
 */
#include "sound/WaveFile.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t Little(std::span<const uint8_t> bytes, size_t at, int count)
{
    // Reads `count` bytes as a little-endian number, last byte first: bytes 0x34 0x12 give 0x1234.
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

bool Is(std::span<const uint8_t> bytes, size_t at, const char (&tag)[5])
{
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

constexpr int MinRate = 1000;
constexpr int MaxRate = 384000;
constexpr int Pcm = 1, MsAdpcm = 2, Float = 3, ALaw = 6, MuLaw = 7, ImaAdpcm = 0x11, Extensible = 0xFFFE;

struct Format {
    WaveFileInfo Info;
    uint32_t BlockAlign = 0;
    uint32_t FramesPerBlock = 1;
};

std::optional<Format> ReadFormat(std::span<const uint8_t> chunk)
{
    if (chunk.size() < 16)
        return std::nullopt;
    Format f;
    f.Info.FormatTag = static_cast<int>(Little(chunk, 0, 2));
    f.Info.Channels = static_cast<int>(Little(chunk, 2, 2));
    // The rate is capped before it is cast to int, so a huge declared rate stays positive and
    // fails the MaxRate check.
    f.Info.Rate = static_cast<int>(std::min<uint32_t>(Little(chunk, 4, 4), 1u << 30));
    f.BlockAlign = Little(chunk, 12, 2);
    f.Info.BitsPerSample = static_cast<int>(Little(chunk, 14, 2));
    const uint32_t extra = chunk.size() >= 18 ? Little(chunk, 16, 2) : 0;
    // An extensible format's real encoding is the first two bytes of its subformat, at offset 24.
    if (f.Info.FormatTag == Extensible) {
        if (extra < 22 || chunk.size() < 40)
            return std::nullopt;
        f.Info.FormatTag = static_cast<int>(Little(chunk, 24, 2));
    }
    const int bits = f.Info.BitsPerSample;
    switch (f.Info.FormatTag) {
    case Pcm:
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return std::nullopt;
        break;
    case Float:
        if (bits != 32)
            return std::nullopt;
        break;
    case ALaw:
    case MuLaw:
        if (bits != 8)
            return std::nullopt;
        break;
    case MsAdpcm:
    case ImaAdpcm:
        if (bits != 4 || extra < 2 || chunk.size() < 20)
            return std::nullopt;
        f.FramesPerBlock = Little(chunk, 18, 2);
        break;
    default:
        return std::nullopt;
    }
    // Rates far outside what recorders make send SDL's rate converter astray.
    if (f.Info.Channels < 1 || f.Info.Channels > 8 || f.Info.Rate < MinRate || f.Info.Rate > MaxRate
        || f.BlockAlign == 0 || f.FramesPerBlock == 0)
        return std::nullopt;
    return f;
}

} // namespace

void DeclareWhatIsThere(std::vector<uint8_t>& bytes, const WaveFileInfo& info)
{
    auto put = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    };
    // The data body starts at DataSizeAt + 4, so this cuts the file just after the data that is
    // present and drops any later chunks; the RIFF length then counts everything after the file's
    // first eight bytes.
    bytes.resize(info.DataSizeAt + 4 + info.DataBytes);
    put(4, static_cast<uint32_t>(bytes.size() - 8));
    put(info.DataSizeAt, info.DataBytes);
}

bool WaveFitsInMemory(const WaveFileInfo& info)
{
    constexpr uint64_t MaxDecodedBytes = 128 * 1024 * 1024;
    // Counts four bytes per sample: 16,777,216 stereo frames come to exactly the 128 MiB limit.
    return info.Frames * static_cast<uint64_t>(info.Channels) * 4 <= MaxDecodedBytes;
}

std::optional<WaveFileInfo> ReadWaveFile(std::span<const uint8_t> bytes)
{
    if (!Is(bytes, 0, "RIFF") || !Is(bytes, 8, "WAVE"))
        return std::nullopt;
    std::optional<Format> format;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const size_t size = Little(bytes, at + 4, 4);
        const size_t body = at + 8;
        // A chunk whose declared size runs past the end is seen only as far as the file goes.
        const size_t present = std::min(size, bytes.size() - body);
        if (Is(bytes, at, "fmt ")) {
            if (present < size)
                return std::nullopt;
            format = ReadFormat(bytes.subspan(body, size));
            if (!format)
                return std::nullopt;
        } else if (Is(bytes, at, "data")) {
            // The format comes first; data cut short plays as far as it goes.
            if (!format)
                return std::nullopt;
            WaveFileInfo info = format->Info;
            // A compressed block cut short may still decode in part: counted whole.
            const size_t blocks = format->FramesPerBlock > 1 ? (present + format->BlockAlign - 1) / format->BlockAlign
                                                              : present / format->BlockAlign;
            info.Frames = static_cast<uint64_t>(blocks) * format->FramesPerBlock;
            if (info.Frames == 0)
                return std::nullopt;
            info.DurationSeconds = static_cast<double>(info.Frames) / info.Rate;
            info.DataSizeAt = at + 4;
            info.DataBytes = static_cast<uint32_t>(present);
            return info;
        }
        // Chunks are padded to an even length, so an odd size skips one more byte.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}
