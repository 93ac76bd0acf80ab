// Ten thousand broken sound files through Open: corrupt, truncated, empty,
// mis-named. Each one either raises a clear error or opens and plays; none
// crashes or hangs the player, nor the worker that decodes it.

#include "SoundTestKit.h"
#include "sound/SoundError.h"
#include "sound/SoundFiles.h"
#include "sound/SoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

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

// Waits, briefly between looks, for the player's worker to finish.
bool WaitUntilMade(const SoundPlayer& player)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player.SoundMade()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace

TEST(SoundFuzz, tenThousandBrokenFilesEachRaiseAClearErrorOrPlay)
{
    QTemporaryDir dir;
    const QByteArray seeds[] = {
        ShortTune(3, 120000), ShortTune(8, 60000), RampWave(2000), RampWave(300),
        ReadAll(QStringLiteral(SOUND_DIR "/oyogu.wav")), ReadAll(QStringLiteral(SOUND_DIR "/aug02.mid")),
    };
    const char* suffixes[] = {".mid", ".mid", ".wav", ".wav", ".wav", ".mid"};
    std::mt19937 random(4242);
    SoundPlayer player;
    int refused = 0, played = 0, unclear = 0;
    for (int i = 0; refused + played < 10'000; ++i) {
        const int seed = static_cast<int>(random() % 6);
        // The real tune is long to render: it is broken less often.
        if (seed == 5 && random() % 8 != 0)
            continue;
        // Now and then a file under the other kind's name.
        const bool misnamed = random() % 10 == 0;
        const bool midi = std::string(suffixes[seed]) == ".mid";
        const char* suffix = midi != misnamed ? ".mid" : ".wav";
        const QString path = dir.filePath(QStringLiteral("f%1%2").arg(i).arg(QString::fromUtf8(suffix)));
        WriteFile(path, Break(seeds[seed], random));
        player.FileName = SystemPath(path);
        try {
            player.Open();
            // Its samples are made on a worker: let SDL's decoder finish every
            // wave, and the synthesiser every tenth tune (a tune takes longer).
            if (std::string(suffix) == ".wav" || i % 10 == 0) {
                EXPECT_TRUE(WaitUntilMade(player));
            }
            player.Play();
            player.Stop();
            ++played;
        } catch (const SoundDeviceError& e) {
            ++refused;
            const std::string message = e.what();
            unclear += message.empty() || message.find(path.toStdString()) == std::string::npos;
            EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Closed);
        }
        QFile::remove(path);
    }
    EXPECT_EQ(refused + played, 10'000);
    EXPECT_EQ(unclear, 0);
    EXPECT_GT(refused, 1000);
    EXPECT_GT(played, 1000);
    std::printf("broken files: %d refused with an error, %d opened and played\n", refused, played);
}
