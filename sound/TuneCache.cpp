/*
 * Keeps rendered tunes as files named by a 64-bit FNV-1a hash, each a 24-byte header followed by
 * raw stereo 16-bit frames. A Writer fills a per-process .part file with positioned writes it can
 * read back while it grows, then Commit renames it to the .tune name and prunes the folder.
 * OpenKept accepts a file only when its header and size match what the caller expects, and it
 * updates the file's time so Prune treats it as recent. InUse handles keep a per-name count, under
 * the mutex, that Prune reads before it deletes anything.
 */
#include "sound/TuneCache.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr char Magic[8] = {'P', 'R', 'N', 'T', 'U', 'N', 'E', '2'};

// Two 8-byte counts after 8 magic bytes make 24 bytes with no padding, which the static_assert
// ties to the header size that readers and writers assume.
struct Header {
    char magic[8];
    uint64_t frames;    // stereo 16-bit frames that follow
    uint64_t endFrame;  // where the tune's end is reported
};

static_assert(sizeof(Header) == TuneCache::HeaderBytes);
constexpr size_t FrameBytes = 2 * sizeof(int16_t);
constexpr const char* KeptSuffix = ".tune";
constexpr const char* PartSuffix = ".part";

// FNV-1a, 64 bits: enough to tell apart the few tunes a user has.
uint64_t HashBytes(uint64_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    return hash;
}

bool WriteAll(int fd, const void* data, size_t size, off_t at)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // pwrite writes at an absolute offset and leaves the descriptor's own offset alone, so
        // appends and read-backs on one descriptor do not disturb each other.
        const ssize_t written = ::pwrite(fd, bytes, size, at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
        at += written;
    }
    return true;
}

// Bytes read from `at` on: `size`, or fewer where the file ends.
size_t ReadUpTo(int fd, void* data, size_t size, off_t at)
{
    auto* bytes = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes + done, size - done, at + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means end of file, so a file cut short gives back fewer bytes rather than an error.
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool ReadAll(int fd, void* data, size_t size, off_t at)
{
    return ReadUpTo(fd, data, size, at) == size;
}

// A partial file's writer, from its name: <name>.<pid>.part
bool WriterIsGone(const std::string& file)
{
    const std::string stem = file.substr(0, file.size() - std::strlen(PartSuffix));
    const size_t dot = stem.rfind('.');
    const std::string pid = dot == std::string::npos ? std::string() : stem.substr(dot + 1);
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); }))
        return true;
    // Signal 0 only checks that the process exists; ESRCH means none does, while EPERM (the
    // process exists under another user) keeps the file.
    return ::kill(std::stoi(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

std::filesystem::path TuneCache::DefaultFolder()
{
    // Only absolute paths are taken; a relative or empty value falls through to the next choice,
    // and with neither the cache is off.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return std::filesystem::path(cache) / "poronera";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "poronera";
    return {};
}

std::string TuneCache::NameFor(std::span<const uint8_t> midi, const std::string& renderer)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    hash = HashBytes(hash, midi.data(), midi.size());
    // The extra byte is the null that std::string keeps after its characters.
    hash = HashBytes(hash, renderer.data(), renderer.size() + 1);
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

bool TuneCache::HoldsAny() const
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        if (entry.path().filename().string().ends_with(KeptSuffix))
            return true;
    }
    return false;
}

bool TuneCache::WouldKeep(size_t frames) const
{
    // The limit is divided rather than frames multiplied, so a huge count cannot overflow:
    // (536870912 - 24) / 4 = 134217722 frames at most.
    if (folder_.empty() || frames > (MaxKeptBytes - sizeof(Header)) / FrameBytes)
        return false;
    // The folder may not be there yet: the disk of the nearest folder that is.
    std::filesystem::path there = folder_;
    struct statvfs disk {};
    while (::statvfs(there.c_str(), &disk) != 0) {
        // The root is its own parent, so if even the root fails statvfs, nothing is kept.
        if (there == there.parent_path())
            return false;
        there = there.parent_path();
    }
    return static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize >= frames * FrameBytes + SpareDiskBytes;
}

TuneCache::InUse::InUse(TuneCache& cache, std::string name) : cache_(&cache), name_(std::move(name))
{
    std::lock_guard lock(cache_->mutex_);
    ++cache_->inUse_[name_];
}

TuneCache::InUse::InUse(InUse&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)), name_(std::move(other.name_))
{
}

TuneCache::InUse& TuneCache::InUse::operator=(InUse&& other) noexcept
{
    if (this != &other) {
        if (cache_)
            cache_->Release(name_);
        cache_ = std::exchange(other.cache_, nullptr);
        name_ = std::move(other.name_);
    }
    return *this;
}

TuneCache::InUse::~InUse()
{
    if (cache_)
        cache_->Release(name_);
}

void TuneCache::Release(const std::string& name)
{
    std::lock_guard lock(mutex_);
    if (auto found = inUse_.find(name); found != inUse_.end() && --found->second == 0)
        inUse_.erase(found);
}

std::optional<TuneCache::File> TuneCache::OpenKept(const std::string& name, size_t frames, size_t endFrame)
{
    if (folder_.empty())
        return std::nullopt;
    const std::filesystem::path path = folder_ / (name + KeptSuffix);
    // O_NONBLOCK keeps open from hanging on a FIFO under this name; the S_ISREG check then rejects
    // anything that is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    Header header{};
    struct stat info {};
    // For example, 1000 frames need exactly 24 + 4000 = 4024 bytes, so a file that was cut short
    // or has grown is refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ReadAll(fd, &header, sizeof header, 0)
        || std::memcmp(header.magic, Magic, sizeof Magic) != 0 || header.frames != frames
        || header.endFrame != endFrame || static_cast<uint64_t>(info.st_size) != sizeof header + frames * FrameBytes) {
        ::close(fd);
        return std::nullopt;
    }
    // Used now: the last to be pruned.
    ::futimens(fd, nullptr);
    return File{fd, frames};
}

std::optional<TuneCache::Writer> TuneCache::BeginWriting(const std::string& name, size_t frames, size_t endFrame)
{
    if (!WouldKeep(frames))
        return std::nullopt;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    Writer writer;
    writer.cache_ = this;
    writer.name_ = name;
    writer.kept_ = folder_ / (name + KeptSuffix);
    // Written beside, then renamed into place: a reader never meets half a
    // file, nor two runs each other's.
    writer.writing_ = folder_ / (name + "." + std::to_string(::getpid()) + PartSuffix);
    writer.fd_ = ::open(writer.writing_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (writer.fd_ < 0)
        return std::nullopt;
    const Header header{{Magic[0], Magic[1], Magic[2], Magic[3], Magic[4], Magic[5], Magic[6], Magic[7]},
                        frames, endFrame};
    if (!WriteAll(writer.fd_, &header, sizeof header, 0))
        return std::nullopt;  // the writer removes its file
    return writer;
}

TuneCache::Writer::Writer(Writer&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)), fd_(std::exchange(other.fd_, -1)),
      appended_(std::exchange(other.appended_, 0)), writing_(std::move(other.writing_)), kept_(std::move(other.kept_)), name_(std::move(other.name_))
{
}

TuneCache::Writer& TuneCache::Writer::operator=(Writer&& other) noexcept
{
    if (this != &other) {
        Abandon();
        cache_ = std::exchange(other.cache_, nullptr);
        fd_ = std::exchange(other.fd_, -1);
        appended_ = std::exchange(other.appended_, 0);
        writing_ = std::move(other.writing_);
        kept_ = std::move(other.kept_);
        name_ = std::move(other.name_);
    }
    return *this;
}

TuneCache::Writer::~Writer()
{
    Abandon();
}

bool TuneCache::Writer::Append(const int16_t* stereo, size_t frames)
{
    // Frames land after those already appended (after 1000 frames, at byte 4024); the count grows
    // only when the whole write succeeds.
    if (fd_ < 0 || !WriteAll(fd_, stereo, frames * FrameBytes, static_cast<off_t>(sizeof(Header) + appended_ * FrameBytes)))
        return false;
    appended_ += frames;
    return true;
}

size_t TuneCache::ReadFrames(int fd, int16_t* stereo, size_t at, size_t frames)
{
    return ReadUpTo(fd, stereo, frames * FrameBytes, static_cast<off_t>(sizeof(Header) + at * FrameBytes)) / FrameBytes;
}

bool TuneCache::Writer::ReadBack(int16_t* stereo, size_t at, size_t frames) const
{
    return fd_ >= 0 && ReadFrames(fd_, stereo, at, frames) == frames;
}

void TuneCache::Writer::Commit()
{
    if (fd_ < 0)
        return;
    std::error_code error;
    // rename replaces any kept file of the same name in one step, so a reader opening the .tune
    // name sees either the old file or the complete new one.
    std::filesystem::rename(writing_, kept_, error);
    if (error) {
        Abandon();
        return;
    }
    // Clearing the path stops the destructor's Abandon from deleting the renamed file; the
    // descriptor stays open, so ReadBack still works.
    writing_.clear();
    cache_->Prune();
}

void TuneCache::Writer::Abandon()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!writing_.empty()) {
        std::error_code error;
        std::filesystem::remove(writing_, error);
        writing_.clear();
    }
}

void TuneCache::Prune()
{
    if (folder_.empty())
        return;
    struct Kept {
        std::filesystem::path path;
        std::filesystem::file_time_type used;
        uint64_t bytes;
        bool inUse;
    };
    std::vector<Kept> kept;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::string file = entry.path().filename().string();
        std::error_code ignored;
        // Part files are never counted; each is removed only once its writing process is gone.
        if (file.ends_with(PartSuffix)) {
            if (WriterIsGone(file))
                std::filesystem::remove(entry.path(), ignored);
            continue;
        }
        if (!file.ends_with(KeptSuffix) || !entry.is_regular_file(ignored))
            continue;
        const std::string name = file.substr(0, file.size() - std::strlen(KeptSuffix));
        std::lock_guard lock(mutex_);
        kept.push_back({entry.path(), entry.last_write_time(ignored), entry.file_size(ignored), inUse_.contains(name)});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return a.inUse != b.inUse ? a.inUse : a.used > b.used;
    });
    uint64_t total = 0;
    int count = 0;
    for (const Kept& file : kept) {
        // In-use files and the first RecentKept in the sorted order stay and add to the total.
        // With 40 (in use), 30, 20 and 10 MiB, the first two make 70 MiB, so the 20 and the 10
        // exceed 64 MiB and go; a removed file adds nothing, so a smaller later one may still fit.
        if (file.inUse || count < RecentKept || total + file.bytes <= CapBytes) {
            total += file.bytes;
            ++count;
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove(file.path, ignored);
    }
}
