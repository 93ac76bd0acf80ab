#pragma once
// Rendered tunes kept between runs, one file each in the user's cache
// folder. A tune found there is read back instead of rendered: the
// synthesiser, its forty libraries and its soundfont (some 17 MB together)
// are then never loaded, and the music starts sooner. The samples are the
// same as a rendering's: a file is named after everything that goes into
// the rendering (the MIDI file, the soundfont, the way it is rendered), so
// a changed one makes a new file rather than reading an old one.
//
// Nothing here fails loudly: a file that cannot be read or does not match
// is rendered again, and one that cannot be written is not kept.

#include "sound/SampleBuffer.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

class TuneCache {
public:
    // An empty folder keeps nothing.
    explicit TuneCache(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    // $XDG_CACHE_HOME/poronera, else ~/.cache/poronera; empty when the
    // environment names neither.
    static std::filesystem::path DefaultFolder();

    // The file the rendering of `midi` with `soundFont` in the way `recipe`
    // names is kept in; empty when nothing is kept.
    std::filesystem::path PathFor(std::span<const uint8_t> midi, const std::string& soundFont,
                                  const std::string& recipe) const;

    // Fills `out` from the file, block by block as it reads, and says
    // whether it did. A file that does not hold a rendering of the tune
    // `out` was made for is not read at all.
    static bool Load(const std::filesystem::path& file, SampleBuffer& out);
    // Keeps the frames `made` has ready, whole or not at all.
    static void Store(const std::filesystem::path& file, const SampleBuffer& made);

private:
    std::filesystem::path folder_;
};
