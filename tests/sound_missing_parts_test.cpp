// A machine without the synthesiser's library or without a soundfont: a
// tune is refused when it is opened, with a message that names the file,
// and the windows go on as with any file that cannot be played. The test
// binary stands in for the system's dlopen and access to hide them.

#include "SoundTestKit.h"
#include "TestEngine.h"
#include "TestGuards.h"
#include "app/Program.h"
#include "sound/SoundError.h"
#include "sound/SoundFiles.h"
#include "sound/SoundPlayer.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool hideSynthesiser = false;
bool hideSoundFonts = false;

} // namespace

extern "C" void* dlopen(const char* file, int mode)
{
    static const auto next = reinterpret_cast<void* (*)(const char*, int)>(dlsym(RTLD_NEXT, "dlopen"));
    if (hideSynthesiser && file && std::strstr(file, "libfluidsynth"))
        return nullptr;
    return next(file, mode);
}

extern "C" int access(const char* path, int mode)
{
    static const auto next = reinterpret_cast<int (*)(const char*, int)>(dlsym(RTLD_NEXT, "access"));
    if (hideSoundFonts && std::strncmp(path, "/usr/share/sounds/sf2/", 22) == 0) {
        errno = ENOENT;
        return -1;
    }
    return next(path, mode);
}

namespace {

std::string MessageOfOpen(SoundPlayer& player)
{
    try {
        player.Open();
    } catch (const SoundDeviceError& e) {
        return e.what();
    }
    return "(nothing raised)";
}

class MissingPartsTest : public testing::Test {
protected:
    MissingPartsTest() { WriteFile(SystemPath(dir.filePath("tune.mid")), ShortTune(2, 100000)); }
    ~MissingPartsTest() override
    {
        hideSynthesiser = false;
        hideSoundFonts = false;
    }

    QTemporaryDir dir;
    SoundPlayer player{TheEngine()};
};

} // namespace

TEST_F(MissingPartsTest, withoutTheSynthesisersLibraryATuneIsRefusedAtOpenNamingTheFile)
{
    hideSynthesiser = true;
    player.FileName = SystemPath(dir.filePath("tune.mid"));
    EXPECT_EQ(MessageOfOpen(player),
              "MIDI を鳴らすシンセサイザー (FluidSynth) を読み込めません (" + player.FileName.string() + ")");
    EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Closed);
}

TEST_F(MissingPartsTest, withoutASoundFontATuneIsRefusedAtOpenNamingTheFile)
{
    hideSoundFonts = true;
    player.FileName = SystemPath(dir.filePath("tune.mid"));
    EXPECT_EQ(MessageOfOpen(player),
              "MIDI の音色ファイル (サウンドフォント) が見つかりません (" + player.FileName.string() + ")");
    EXPECT_EQ(player.GetMode(), SoundPlayer::Mode::Closed);
}

// はじめる on such a machine: the error box names the scene tune, and the
// title screen stays up.
TEST_F(MissingPartsTest, withoutASoundFontTheStartButtonShowsTheErrorBoxAndTheTitleStays)
{
    const CollectErrorBoxes errors;
    Program program(TheEngine());
    program.scene.Timer1.SetEnabled(false);
    program.title.Timer1.SetEnabled(false);
    program.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.title.isVisible(); }, 3000));
    hideSoundFonts = true;
    program.title.Button1->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.boxes.empty(); }, 3000));
    EXPECT_EQ(errors.boxes.back(), QStringLiteral("MIDI の音色ファイル (サウンドフォント) が見つかりません (")
                                       + DisplayPath(SoundFilePath("aug01.mid")) + QStringLiteral(")"));
    EXPECT_TRUE(program.title.isVisible());
    EXPECT_EQ(program.scene.mp1.GetMode(), SoundPlayer::Mode::Closed);
}
