// Ten thousand broken sound files through Open: corrupt, truncated, empty,
// mis-named. Each one either raises a clear error or opens and plays; none
// crashes or hangs the player, nor the decoder that makes its frames. The
// engine is pumped by hand, far faster than real time.

#include "SoundTestKit.h"
#include "TestEngine.h"
#include "sound/MidiFile.h"
#include "sound/SoundEngine.h"
#include "sound/WaveSource.h"
#include "sound/SoundError.h"
#include "sound/SoundFiles.h"
#include "sound/SoundPlayer.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <random>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// One broken file from a good one.
QByteArray Break(QByteArray bytes, std::mt19937& random)
{
    std::uniform_int_distribution<int> percent(0, 99);
    const int kind = percent(random);
    auto at = [&](int size) { return std::uniform_int_distribution<int>(0, std::max(0, size - 1))(random); };
    if (kind < 25) {  // truncated
        return bytes.left(at(bytes.size()));
    }
    if (kind < 60) {  // bytes flipped
        const int flips = 1 + at(20);
        for (int i = 0; i < flips && !bytes.isEmpty(); ++i)
            bytes[at(bytes.size())] = static_cast<char>(random());
        return bytes;
    }
    if (kind < 75) {  // a header field set to an extreme value
        if (bytes.size() > 40) {
            const int field = at(40);
            for (int i = 0; i < 4 && field + i < bytes.size(); ++i)
                bytes[field + i] = static_cast<char>(percent(random) < 50 ? 0xFF : 0x00);
        }
        return bytes;
    }
    if (kind < 85) {  // random bytes
        QByteArray noise(at(4096), '\0');
        for (char& c : noise)
            c = static_cast<char>(random());
        return noise;
    }
    if (kind < 90)
        return {};
    // bytes inserted in the middle
    return bytes.insert(at(bytes.size()), QByteArray(1 + at(64), static_cast<char>(random())));
}

// The frames a sound would play for, by its header; 0 when unknown.
double LengthSeconds(const QString& path, bool midi)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    if (midi) {
        const auto info = ReadMidiFile({reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())});
        return info ? info->DurationSeconds : 0;
    }
    std::string why;
    const auto wave = WaveSource::Open(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC), why);
    return wave ? wave->Frames() / 44100.0 : 0;
}

} // namespace

// Each file is either refused when it is opened, with a message that names
// it, or it plays: its end comes, as a success or a failure, or it is
// longer than the few seconds each is given and still plays then.
TEST(SoundFuzz, brokenFilesAreEachRefusedAtOpenOrPlayAndEnd)
{
    QTemporaryDir dir;
    const QByteArray seeds[] = {
        ShortTune(3, 120000), ShortTune(8, 60000), RampWave(2000), RampWave(300),
        ReadAll(QStringLiteral(SOUND_DIR "/oyogu.wav")), ReadAll(QStringLiteral(SOUND_DIR "/aug02.mid")),
    };
    const char* suffixes[] = {".mid", ".mid", ".wav", ".wav", ".wav", ".mid"};
    constexpr double Given = 3.0;  // seconds of play for each file
    std::mt19937 random(4242);
    SoundPlayer player(TheEngine());
    std::optional<TMPNotifyValues> ended;
    player.OnNotify = [&](SoundPlayer& p) { ended = p.NotifyResult(); };
    std::vector<int16_t> block(2 * 4096);
    int refused = 0, ends = 0, long_ = 0;
    for (int i = 0; i < 10'000; ++i) {
        const int seed = static_cast<int>(random() % 6);
        // Now and then a file under the other kind's name.
        const bool misnamed = random() % 10 == 0;
        const bool midi = (std::string(suffixes[seed]) == ".mid") != misnamed;
        const QString path = dir.filePath(QStringLiteral("f%1%2").arg(i).arg(midi ? ".mid" : ".wav"));
        WriteFile(path, Break(seeds[seed], random));
        player.FileName = SystemPath(path);
        try {
            player.Open();
        } catch (const SoundDeviceError& e) {
            ++refused;
            EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
            EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Closed);
            QFile::remove(path);
            continue;
        }
        ended.reset();
        player.Play();
        for (int pumped = 0; !ended && pumped < Given * 44100; pumped += 4096) {
            TheEngine().Pump(block.data(), 4096);
            QCoreApplication::processEvents();
        }
        if (ended) {
            ++ends;
            EXPECT_TRUE(*ended == nrSuccessful || *ended == nrFailure) << path.toStdString();
        } else {
            ++long_;
            EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Playing) << path.toStdString();
            EXPECT_GT(LengthSeconds(path, midi), Given - 0.1) << path.toStdString() << " plays on past its length";
        }
        player.Stop();
        QCoreApplication::processEvents();  // the stop's own notice
        QFile::remove(path);
    }
    EXPECT_GT(refused, 1000);
    EXPECT_GT(ends, 1000);
    std::printf("broken files: %d refused at Open, %d played to their end, %d still playing after %.0f s\n", refused,
                ends, long_, Given);
}
