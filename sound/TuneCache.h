#pragma once
// Rendered tunes kept between runs, one file each in the user's cache
// folder ($XDG_CACHE_HOME/poronera, else ~/.cache/poronera). A tune found
// there is read back instead of rendered: the synthesiser, its forty
// libraries and its soundfont are then never loaded, and the music starts
// sooner. A file is named after everything that changes the samples (the
// MIDI file's bytes, the synthesiser's build, the soundfont, the way it
// renders), so that a change makes a new file rather than reading an old
// one. The folder holds at most CapBytes beside the tunes in use and the
// two used last (the title's and the scene's, of any length): the rest
// goes, least recently used first, and so do files left half-written by a
// run that ended. A rendering longer than MaxKeptBytes (some fifty
// minutes), or one the disk has no room for, is not kept.
//
// Nothing here fails loudly: a file that cannot be read or does not match
// is rendered again, and one that cannot be written is not kept.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>

class TuneCache {
public:
    static constexpr uint64_t CapBytes = 64ull << 20;
    // Renderings kept whatever their size: a run plays two tunes.
    static constexpr int RecentKept = 2;
    static constexpr uint64_t MaxKeptBytes = 512ull << 20;
    // What the disk keeps free beside a rendering kept.
    static constexpr uint64_t SpareDiskBytes = 1ull << 30;
    // A kept file: this header, then stereo 16-bit frames.
    static constexpr size_t HeaderBytes = 24;

    // An empty folder keeps nothing.
    explicit TuneCache(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    // $XDG_CACHE_HOME/poronera, else ~/.cache/poronera; empty when the
    // environment names neither.
    static std::filesystem::path DefaultFolder();
    const std::filesystem::path& Folder() const { return folder_; }

    // The name a tune's rendering is kept under: its bytes and `renderer`,
    // which says everything else that changes its samples.
    static std::string NameFor(std::span<const uint8_t> midi, const std::string& renderer);

    // Whether the folder holds any rendering (none: a first run).
    bool HoldsAny() const;
    // Whether a rendering of `frames` frames would be kept at all: not too
    // long, and room for it on the disk.
    bool WouldKeep(size_t frames) const;

    // A name in use: its file is never pruned while this lives.
    class InUse {
    public:
        InUse() = default;
        InUse(TuneCache& cache, std::string name);
        InUse(InUse&& other) noexcept;
        InUse& operator=(InUse&& other) noexcept;
        ~InUse();

    private:
        TuneCache* cache_ = nullptr;
        std::string name_;
    };

    // A file of stereo 16-bit frames after a header.
    struct File {
        int Descriptor = -1;  // positioned at the first frame
        size_t Frames = 0;
    };

    // Reads up to `frames` frames of the file `fd` from frame `at` on;
    // fewer where the file ends (or was cut short under us).
    static size_t ReadFrames(int fd, int16_t* stereo, size_t at, size_t frames);

    // The kept rendering named `name` holding `frames` frames whose end is
    // at `endFrame`, opened for reading (the caller closes it), or nothing.
    std::optional<File> OpenKept(const std::string& name, size_t frames, size_t endFrame);

    // Writing a rendering: frames are appended to a file of its own (it may
    // be read while it grows); Commit puts it in place under its name.
    class Writer {
    public:
        Writer() = default;
        Writer(Writer&& other) noexcept;
        Writer& operator=(Writer&& other) noexcept;
        // Removes the file unless it was committed.
        ~Writer();

        bool Append(const int16_t* stereo, size_t frames);
        // Reads frames already appended, from frame `at`.
        bool ReadBack(int16_t* stereo, size_t at, size_t frames) const;
        // All frames are there: the rendering is kept. The folder is pruned.
        void Commit();
        void Abandon();
        bool Open() const { return fd_ >= 0; }
        size_t Appended() const { return appended_; }

    private:
        friend class TuneCache;
        TuneCache* cache_ = nullptr;
        int fd_ = -1;
        size_t appended_ = 0;
        std::filesystem::path writing_, kept_;
        std::string name_;
    };
    std::optional<Writer> BeginWriting(const std::string& name, size_t frames, size_t endFrame);

    // Removes partial files of runs that ended; then keeps the renderings
    // in use, the RecentKept used last, and others, most recently used
    // first, while the folder holds CapBytes or less; the rest goes.
    void Prune();

private:
    friend class InUse;
    void Release(const std::string& name);

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::map<std::string, int> inUse_;
};
