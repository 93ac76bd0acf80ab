// Rendered tunes kept between runs: what is kept is read back frame for
// frame, also while it is still being written; a file that does not hold
// the tune asked for is never used; every change that alters the samples
// makes a new name; the folder is pruned to its cap, never of a tune in
// use; and a tune opened twice is rendered the first time only.

#include "SoundTestKit.h"
#include "sound/DecoderService.h"
#include "sound/MidiFile.h"
#include "sound/Synthesiser.h"
#include "sound/TuneCache.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

std::vector<int16_t> Pattern(size_t frames, int seed)
{
    std::vector<int16_t> samples(2 * frames);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(seed + static_cast<int>(i) * 7);
    return samples;
}

std::vector<int16_t> ReadFrames(int fd, size_t frames)
{
    std::vector<int16_t> samples(2 * frames);
    const ssize_t got = ::pread(fd, samples.data(), samples.size() * 2, TuneCache::HeaderBytes);
    samples.resize(got > 0 ? static_cast<size_t>(got) / 2 : 0);
    return samples;
}

// The frames a sound has ready from its start, as far as they go.
std::vector<int16_t> ReadyFrames(const Sound& sound)
{
    std::vector<int16_t> samples;
    for (size_t frame = 0; frame < sound.Frames;) {
        const std::span<const int16_t> ready = sound.ReadyAt(frame, sound.Frames - frame);
        if (ready.empty())
            break;
        samples.insert(samples.end(), ready.begin(), ready.end());
        frame += ready.size() / 2;
    }
    return samples;
}

class TuneCacheTest : public testing::Test {
protected:
    std::filesystem::path Folder() const { return dir.filePath(QStringLiteral("kept")).toStdString(); }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(Folder(), error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir dir;
    TuneCache cache{Folder()};
};

} // namespace

TEST_F(TuneCacheTest, aRenderingIsReadBackWhileItGrowsAndKeptWhenCommitted)
{
    const size_t frames = 3 * 16384 + 1234;
    const std::vector<int16_t> samples = Pattern(frames, 11);
    std::optional<TuneCache::Writer> writer = cache.BeginWriting("tune", frames, frames - 500);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->Append(samples.data(), 1000));
    std::vector<int16_t> early(2 * 600);
    ASSERT_TRUE(writer->ReadBack(early.data(), 400, 600));
    EXPECT_TRUE(std::equal(early.begin(), early.end(), samples.begin() + 800));
    EXPECT_FALSE(cache.OpenKept("tune", frames, frames - 500));  // not kept until it is whole
    ASSERT_TRUE(writer->Append(samples.data() + 2000, frames - 1000));
    writer->Commit();
    writer.reset();

    const std::optional<TuneCache::File> kept = cache.OpenKept("tune", frames, frames - 500);
    ASSERT_TRUE(kept);
    EXPECT_EQ(ReadFrames(kept->Descriptor, frames), samples);
    ::close(kept->Descriptor);
    EXPECT_EQ(Files(), std::vector<std::string>{"tune.tune"});
}

TEST_F(TuneCacheTest, anAbandonedRenderingLeavesNothing)
{
    std::optional<TuneCache::Writer> writer = cache.BeginWriting("tune", 100, 50);
    ASSERT_TRUE(writer);
    writer->Append(Pattern(10, 1).data(), 10);
    writer.reset();
    EXPECT_TRUE(Files().empty());
}

TEST_F(TuneCacheTest, aFileThatDoesNotHoldTheTuneAskedForIsNotUsed)
{
    const size_t frames = 20000;
    const std::filesystem::path file = Folder() / "tune.tune";
    const struct {
        const char* what;
        size_t frames;
        size_t endFrame;
        std::function<void()> spoil;
    } cases[] = {
        {"another tune's end", frames, frames - 10, [] {}},
        {"another length", frames + 1, frames - 100, [] {}},
        {"cut short by a frame", frames, frames - 100,
         [&] { std::filesystem::resize_file(file, std::filesystem::file_size(file) - 4); }},
        {"not a kept tune", frames, frames - 100,
         [&] { std::fstream(file, std::ios::in | std::ios::out | std::ios::binary).write("RIFF", 4); }},
        {"missing", frames, frames - 100, [&] { std::filesystem::remove(file); }},
        {"empty", frames, frames - 100, [&] { std::filesystem::resize_file(file, 0); }},
        {"a folder", frames, frames - 100, [&] {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(file);
        std::optional<TuneCache::Writer> writer = cache.BeginWriting("tune", frames, frames - 100);
        ASSERT_TRUE(writer);
        writer->Append(Pattern(frames, 5).data(), frames);
        writer->Commit();
        writer.reset();
        c.spoil();
        const std::optional<TuneCache::File> kept = cache.OpenKept("tune", c.frames, c.endFrame);
        EXPECT_FALSE(kept) << c.what;
        if (kept)
            ::close(kept->Descriptor);
    }
}

TEST_F(TuneCacheTest, everythingThatChangesTheSamplesChangesTheName)
{
    const std::vector<uint8_t> tune{1, 2, 3}, other{1, 2, 4};
    const std::string name = TuneCache::NameFor(tune, "renderer");
    EXPECT_EQ(TuneCache::NameFor(tune, "renderer"), name);
    EXPECT_NE(TuneCache::NameFor(other, "renderer"), name);
    EXPECT_NE(TuneCache::NameFor(tune, "another renderer"), name);
    // The synthesiser's build, the soundfont and the recipe are all in it.
    const std::string identity = Synthesiser::Identity();
    EXPECT_NE(identity.find("libfluidsynth.so"), std::string::npos) << identity;
    EXPECT_NE(identity.find(Synthesiser::SoundFontPath()), std::string::npos) << identity;
    EXPECT_NE(identity.find(Synthesiser::Recipe), std::string::npos) << identity;

    EXPECT_TRUE(cache.WouldKeep(30 * 60 * 44100));
    EXPECT_FALSE(cache.WouldKeep(60 * 60 * 44100));  // more than a rendering kept may be
    EXPECT_FALSE(TuneCache().WouldKeep(44100));     // no folder
    EXPECT_FALSE(TuneCache().BeginWriting("tune", 10, 5));
}

// Four renderings of 24 MB each (sparse files), one of them in use, and
// partial files of a run that ended and of this one.
TEST_F(TuneCacheTest, thePruneKeepsTheFolderToItsCapAndNeverTakesATuneInUse)
{
    std::filesystem::create_directories(Folder());
    const uint64_t size = 24ull << 20;
    const char* names[] = {"oldest", "older", "newer", "newest"};
    auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(4);
    for (const char* name : names) {
        const std::filesystem::path file = Folder() / (std::string(name) + ".tune");
        std::ofstream(file).put('x');
        std::filesystem::resize_file(file, size);
        std::filesystem::last_write_time(file, when += std::chrono::hours(1));
    }
    std::ofstream(Folder() / "dead.999999999.part").put('x');
    const std::string ours = "ours." + std::to_string(::getpid()) + ".part";
    std::ofstream(Folder() / ours).put('x');

    {
        const TuneCache::InUse use(cache, "oldest");
        cache.Prune();
        // 96 MB: the oldest not in use goes, then the next, until 64 MB or less.
        EXPECT_EQ(Files(), (std::vector<std::string>{"newest.tune", "oldest.tune", ours}));
    }
    cache.Prune();
    EXPECT_EQ(Files(), (std::vector<std::string>{"newest.tune", "oldest.tune", ours}));  // within the cap
}

// The title's and the scene's tunes of the last run stay, however long:
// the next run must not render them again.
TEST_F(TuneCacheTest, theTwoRenderingsUsedLastStayWhateverTheirSize)
{
    std::filesystem::create_directories(Folder());
    auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(4);
    for (const auto& [name, size] : {std::pair{"small", 1ull << 20}, {"long", 300ull << 20}, {"title", 8ull << 20}}) {
        const std::filesystem::path file = Folder() / (std::string(name) + ".tune");
        std::ofstream(file).put('x');
        std::filesystem::resize_file(file, size);
        std::filesystem::last_write_time(file, when += std::chrono::hours(1));
    }
    cache.Prune();
    EXPECT_EQ(Files(), (std::vector<std::string>{"long.tune", "title.tune"}));
}

// Tunes kept in the folder of a decoder are rendered once: a second
// decoder (a later run) reads the kept file, and never loads the
// synthesiser: a file changed on purpose shows that it is what is read.
TEST_F(TuneCacheTest, aTuneIsRenderedAheadIntoTheFolderOnceAndThenReadBack)
{
    ASSERT_FALSE(Synthesiser::SoundFontPath().empty());
    const QByteArray bytes = ShortTune(4, 100000);
    const std::vector<uint8_t> midi(bytes.begin(), bytes.end());
    const MidiFileInfo info = *ReadMidiFile(midi);

    std::vector<int16_t> rendered;
    {
        DecoderService decoder(Folder(), DecoderService::Threading::Manual);
        const DecoderService::OpenedTune tune = decoder.OpenTune(midi, info);
        ASSERT_EQ(tune.Result, Synthesiser::Result::Ok);
        EXPECT_EQ(Files().size(), 1u);  // being written
        decoder.RunUntilIdle();
        rendered = ReadyFrames(*tune.Made);
        EXPECT_EQ(rendered.size(), 2 * tune.Made->Frames);
    }
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    ASSERT_TRUE(files[0].ends_with(".tune")) << files[0];

    const std::filesystem::path kept = Folder() / files[0];
    {
        const int fd = ::open(kept.c_str(), O_RDONLY);
        EXPECT_EQ(ReadFrames(fd, rendered.size() / 2), rendered);
        ::close(fd);
    }
    const std::vector<int16_t> marked = Pattern(rendered.size() / 2, 99);
    {
        std::fstream file(kept, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(TuneCache::HeaderBytes);
        file.write(reinterpret_cast<const char*>(marked.data()), static_cast<std::streamsize>(marked.size() * 2));
    }
    DecoderService decoder(Folder(), DecoderService::Threading::Manual);
    const DecoderService::OpenedTune tune = decoder.OpenTune(midi, info);
    ASSERT_EQ(tune.Result, Synthesiser::Result::Ok);
    decoder.RunUntilIdle();
    EXPECT_EQ(ReadyFrames(*tune.Made), marked);
}
