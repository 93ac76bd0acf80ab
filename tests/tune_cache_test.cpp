// Rendered tunes kept between runs: what is kept is read back sample for
// sample, a file that does not hold the tune asked for is never used, and
// a decoder with a cache reads a kept tune instead of rendering it.

#include "SoundTestKit.h"
#include "sound/MidiRenderer.h"
#include "sound/SoundDecoder.h"
#include "sound/SoundFileReader.h"
#include "sound/TuneCache.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

// A finished buffer of `frames` frames whose samples follow a pattern.
std::shared_ptr<SampleBuffer> Patterned(size_t frames, size_t endFrame, int16_t seed)
{
    auto buffer = std::make_shared<SampleBuffer>(frames, endFrame);
    for (size_t frame = 0; frame < frames; ++frame) {
        int16_t* at = buffer->BlockAt(frame);
        at[0] = static_cast<int16_t>(seed + frame * 7);
        at[1] = static_cast<int16_t>(seed - frame * 3);
    }
    buffer->SetReady(frames);
    return buffer;
}

bool SameSamples(const SampleBuffer& a, const SampleBuffer& b)
{
    if (a.Ready() != b.Ready())
        return false;
    for (size_t frame = 0; frame < a.Ready(); ++frame) {
        if (a.Sample(frame, 0) != b.Sample(frame, 0) || a.Sample(frame, 1) != b.Sample(frame, 1))
            return false;
    }
    return true;
}

std::shared_ptr<SampleBuffer> Made(SoundDecoder& decoder, const std::filesystem::path& file)
{
    std::shared_ptr<SampleBuffer> made = decoder.Decode(ReadSoundFile(file));
    EXPECT_TRUE(QTest::qWaitFor([&] { return made->Complete(); }, 20000));
    EXPECT_FALSE(made->Failed());
    return made;
}

class TuneCacheTest : public testing::Test {
protected:
    std::filesystem::path Folder() const { return dir.filePath(QStringLiteral("kept")).toStdString(); }
    std::filesystem::path File(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    QTemporaryDir dir;
};

} // namespace

// Three blocks and a bit, the end before the ringing: read back whole.
TEST_F(TuneCacheTest, aKeptTuneIsReadBackSampleForSample)
{
    const size_t frames = 3 * SampleBuffer::BlockFrames + 1234;
    const auto made = Patterned(frames, frames - 500, 11);
    const std::filesystem::path file = File("tune.tune");
    TuneCache::Store(file, *made);

    SampleBuffer read(frames, frames - 500);
    ASSERT_TRUE(TuneCache::Load(file, read));
    EXPECT_TRUE(SameSamples(read, *made));
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST_F(TuneCacheTest, aFileThatDoesNotHoldTheTuneAskedForIsNotUsed)
{
    const size_t frames = 2 * SampleBuffer::BlockFrames;
    const std::filesystem::path file = File("tune.tune");
    const struct {
        const char* what;
        size_t capacity;
        size_t endFrame;
        std::function<void()> spoil;
    } cases[] = {
        {"another tune's end", frames, frames - 10, [] {}},
        {"more frames than the tune has room for", SampleBuffer::BlockFrames, frames - 100, [] {}},
        {"cut short by a frame", frames, frames - 100,
         [&] { std::filesystem::resize_file(file, std::filesystem::file_size(file) - 4); }},
        {"not a kept tune", frames, frames - 100,
         [&] { std::fstream(file, std::ios::in | std::ios::out | std::ios::binary).write("RIFF", 4); }},
        {"missing", frames, frames - 100, [&] { std::filesystem::remove(file); }},
        {"empty", frames, frames - 100, [&] { std::filesystem::resize_file(file, 0); }},
    };
    for (const auto& c : cases) {
        TuneCache::Store(file, *Patterned(frames, frames - 100, 5));
        c.spoil();
        SampleBuffer read(c.capacity, c.endFrame);
        EXPECT_FALSE(TuneCache::Load(file, read)) << c.what;
        EXPECT_EQ(read.Ready(), 0u) << c.what;
    }
}

TEST_F(TuneCacheTest, eachTuneSoundFontAndRecipeHasAFileOfItsOwnAndNoFolderKeepsNothing)
{
    const TuneCache cache(Folder());
    const std::vector<uint8_t> tune{1, 2, 3}, other{1, 2, 4};
    WriteFile(File("a.sf2"), QByteArray("soundfont"));
    WriteFile(File("b.sf2"), QByteArray("soundfont"));
    const std::string font = File("a.sf2").string();
    const std::filesystem::path kept = cache.PathFor(tune, font, "recipe");
    EXPECT_EQ(kept.parent_path(), Folder());
    EXPECT_EQ(cache.PathFor(tune, font, "recipe"), kept);
    EXPECT_NE(cache.PathFor(other, font, "recipe"), kept);
    EXPECT_NE(cache.PathFor(tune, File("b.sf2").string(), "recipe"), kept);
    EXPECT_NE(cache.PathFor(tune, font, "another recipe"), kept);
    WriteFile(File("a.sf2"), QByteArray("soundfont, updated"));
    EXPECT_NE(cache.PathFor(tune, font, "recipe"), kept);

    const TuneCache none;
    EXPECT_TRUE(none.PathFor(tune, font, "recipe").empty());
    TuneCache::Store({}, *Patterned(10, 5, 1));
    SampleBuffer read(10, 5);
    EXPECT_FALSE(TuneCache::Load({}, read));
}

// The first decoder renders the tune and keeps it; a second one, with a
// synthesiser of its own, reads the kept file: a file changed on purpose
// shows that it is read and not rendered again.
TEST_F(TuneCacheTest, aDecoderRendersATuneOnceAndThenReadsItBack)
{
    ASSERT_FALSE(MidiRenderer::SoundFontPath().empty());
    WriteFile(File("tune.mid"), ShortTune(4, 100000));
    std::shared_ptr<SampleBuffer> rendered;
    {
        SoundDecoder decoder(Folder());
        rendered = Made(decoder, File("tune.mid"));
    }
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1);
    const std::filesystem::path kept = std::filesystem::directory_iterator(Folder())->path();
    {
        SoundDecoder decoder(Folder());
        EXPECT_TRUE(SameSamples(*Made(decoder, File("tune.mid")), *rendered));
    }

    auto marked = Patterned(rendered->Ready(), rendered->EndFrame, 99);
    TuneCache::Store(kept, *marked);
    SoundDecoder decoder(Folder());
    EXPECT_TRUE(SameSamples(*Made(decoder, File("tune.mid")), *marked));
}
