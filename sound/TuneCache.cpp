#include "sound/TuneCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace {

constexpr char Magic[8] = {'P', 'R', 'N', 'T', 'U', 'N', 'E', '1'};

struct Header {
    char magic[8];
    uint64_t frames;    // stereo 16-bit frames that follow
    uint64_t endFrame;  // where the tune's end is reported
};

constexpr size_t FrameBytes = 2 * sizeof(int16_t);

// FNV-1a, 64 bits: enough to tell apart the few tunes a user has.
uint64_t Mix(uint64_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    return hash;
}

uint64_t Mix(uint64_t hash, const std::string& text)
{
    return Mix(hash, text.data(), text.size() + 1);
}

} // namespace

std::filesystem::path TuneCache::DefaultFolder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return std::filesystem::path(cache) / "poronera";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "poronera";
    return {};
}

std::filesystem::path TuneCache::PathFor(std::span<const uint8_t> midi, const std::string& soundFont,
                                         const std::string& recipe) const
{
    if (folder_.empty())
        return {};
    uint64_t hash = 0xcbf29ce484222325ULL;
    hash = Mix(hash, midi.data(), midi.size());
    hash = Mix(hash, recipe);
    // The soundfont by its name, size and time of change: another one, or
    // the same one updated, renders differently.
    std::error_code error;
    const auto size = std::filesystem::file_size(soundFont, error);
    const auto changed = std::filesystem::last_write_time(soundFont, error).time_since_epoch().count();
    hash = Mix(hash, soundFont + ' ' + std::to_string(size) + ' ' + std::to_string(changed));
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.tune", static_cast<unsigned long long>(hash));
    return folder_ / name;
}

bool TuneCache::Load(const std::filesystem::path& file, SampleBuffer& out)
{
    if (file.empty())
        return false;
    std::ifstream in(file, std::ios::binary);
    Header header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
        return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || std::memcmp(header.magic, Magic, sizeof Magic) != 0 || header.endFrame != out.EndFrame
        || header.frames < header.endFrame || header.frames > out.CapacityFrames()
        || size != sizeof header + header.frames * FrameBytes)
        return false;
    size_t done = 0;
    while (done < header.frames && !out.Cancelled()) {
        const size_t frames = std::min<size_t>(header.frames - done, SampleBuffer::BlockFrames);
        if (!in.read(reinterpret_cast<char*>(out.BlockAt(done)), static_cast<std::streamsize>(frames * FrameBytes)))
            return false;
        done += frames;
        out.SetReady(done);
    }
    return done == header.frames;
}

void TuneCache::Store(const std::filesystem::path& file, const SampleBuffer& made)
{
    if (file.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // Written beside, then renamed into place: a reader never meets half a
    // file, nor two runs each other's.
    const std::filesystem::path writing = file.string() + "." + std::to_string(::getpid()) + ".part";
    const Header header{{Magic[0], Magic[1], Magic[2], Magic[3], Magic[4], Magic[5], Magic[6], Magic[7]},
                        made.Ready(), made.EndFrame};
    bool ok = false;
    {
        std::ofstream out(writing, std::ios::binary | std::ios::trunc);
        ok = static_cast<bool>(out.write(reinterpret_cast<const char*>(&header), sizeof header));
        for (size_t done = 0; ok && done < header.frames; done += SampleBuffer::BlockFrames) {
            const size_t frames = std::min<size_t>(header.frames - done, SampleBuffer::BlockFrames);
            ok = static_cast<bool>(out.write(reinterpret_cast<const char*>(made.BlockData(done)),
                                             static_cast<std::streamsize>(frames * FrameBytes)));
        }
        ok = ok && static_cast<bool>(out.flush());
    }
    if (ok)
        std::filesystem::rename(writing, file, error);
    if (!ok || error)
        std::filesystem::remove(writing, error);
}
