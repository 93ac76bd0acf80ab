// The program's sound through a real PulseAudio server, as users hear it:
// a private server with a null sink is started by tests/pulse_test.sh, and
// these tests record the sink's monitor. They prove what the desktop's
// sound mixer shows for our stream, that the title music sounds and gives
// way to the scene music from its start, that the swim sound survives a
// voice button, and that the sound comes back after the server restarts.

#include "SoundTestKit.h"
#include "TestEngine.h"
#include "TestGuards.h"
#include "app/Program.h"
#include "platform/HandlerGuard.h"
#include "sound/MidiFile.h"
#include "sound/Synthesiser.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"
#include "sound/WaveSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>

namespace {

const QString Sink = QStringLiteral("poronera_test");

// Records the null sink's monitor while it exists; left channel only.
class Recorder {
public:
    Recorder()
    {
        process_.start(QStringLiteral("parecord"),
                       {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                        QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20"),
                        QStringLiteral("--device=") + Sink + QStringLiteral(".monitor")});
        started_ = process_.waitForStarted(5000);
    }
    ~Recorder() { Stop(); }

    bool Started() const { return started_; }

    // Everything recorded so far, from the start of the recording.
    const std::vector<int16_t>& Samples()
    {
        const QByteArray bytes = process_.readAllStandardOutput();
        pending_.append(bytes);
        const qsizetype frames = pending_.size() / 4;
        const auto* data = reinterpret_cast<const int16_t*>(pending_.constData());
        for (qsizetype i = 0; i < frames; ++i)
            left_.push_back(data[2 * i]);
        pending_.remove(0, frames * 4);
        return left_;
    }
    // Lets the event loop run until `seconds` more of sound have been recorded.
    const std::vector<int16_t>& RecordFor(double seconds)
    {
        const size_t wanted = Samples().size() + static_cast<size_t>(seconds * 44100);
        if (!QTest::qWaitFor([&] { return Samples().size() >= wanted; }, static_cast<int>(seconds * 1000) + 5000))
            ADD_FAILURE() << "the recording stalled";
        return Samples();
    }
    void Stop()
    {
        process_.terminate();
        process_.waitForFinished(2000);
    }

private:
    QProcess process_;
    bool started_ = false;
    QByteArray pending_;
    std::vector<int16_t> left_;
};

double Rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double sum = 0;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// Where in `heard` (from `from` on, up to `maxLag` later) the first
// `window` samples of `expected` are found, and how alike they sound there
// (normalised correlation, 1 for the same sound). Through a real server on a
// busy machine a few milliseconds can go missing from the recording or be
// played late, with silence before them: the window is matched in 50 ms
// pieces, each where the one before it ended give or take 50 ms, and one
// piece may be spoilt. Another sound, or the same sound from elsewhere,
// scores under 0.6 in most pieces; the scene music with the title music
// mixed in at half its level scored 0.94, at the same level 0.81.
constexpr double Alike = 0.8;
constexpr double Alone = 0.96;
struct Match {
    double Likeness = 0;
    size_t At = 0;
    long Slip = 0;  // samples the later pieces were found later (+) or earlier (-) than the first
};

double Likeness(const float* a, const float* b, size_t n)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

std::vector<float> Floats(const std::vector<int16_t>& s, size_t begin, size_t n)
{
    begin = std::min(begin, s.size());
    return {s.begin() + static_cast<long>(begin), s.begin() + static_cast<long>(std::min(s.size(), begin + n))};
}

// Where in heard[first, last] `piece` begins, sample by sample.
Match Place(const std::vector<int16_t>& heard, size_t first, size_t last, const std::vector<float>& piece)
{
    Match best{0, first};
    const std::vector<float> h = Floats(heard, first, last - first + piece.size());
    for (size_t lag = 0; lag + piece.size() <= h.size(); ++lag) {
        const double l = Likeness(h.data() + lag, piece.data(), piece.size());
        if (l > best.Likeness)
            best = {l, first + lag};
    }
    return best;
}

// Where the piece begins within `maxLag` of `from`: coarsely on averages of
// four samples, then sample by sample.
Match PlaceFar(const std::vector<int16_t>& heard, size_t from, size_t maxLag, const std::vector<float>& piece)
{
    auto coarse = [](const std::vector<float>& s) {
        std::vector<float> out;
        for (size_t i = 0; i + 4 <= s.size(); i += 4)
            out.push_back(s[i] + s[i + 1] + s[i + 2] + s[i + 3]);
        return out;
    };
    const std::vector<float> e = coarse(piece);
    const std::vector<float> h = coarse(Floats(heard, from, maxLag + piece.size()));
    Match best{0, from};
    for (size_t lag = 0; lag + e.size() <= h.size(); ++lag) {
        const double l = Likeness(h.data() + lag, e.data(), e.size());
        if (l > best.Likeness)
            best = {l, from + 4 * lag};
    }
    return Place(heard, best.At > 8 ? best.At - 8 : 0, best.At + 8, piece);
}

Match Find(const std::vector<int16_t>& heard, size_t from, size_t maxLag, const std::vector<int16_t>& expected,
           size_t window)
{
    constexpr size_t Piece = 2205;
    constexpr size_t Slack = 2205;
    const size_t pieces = std::max<size_t>(1, std::min(window, expected.size()) / Piece);
    const Match first = PlaceFar(heard, from, maxLag, Floats(expected, 0, Piece));
    std::vector<double> likeness{first.Likeness};
    size_t next = first.At + Piece;
    for (size_t p = 1; p < pieces; ++p) {
        const Match m = Place(heard, next > Slack ? next - Slack : 0, next + Slack, Floats(expected, p * Piece, Piece));
        likeness.push_back(m.Likeness);
        next = m.At + Piece;
    }
    std::sort(likeness.begin(), likeness.end());
    return {likeness.size() > 1 ? likeness[1] : likeness[0], first.At,
            static_cast<long>(next) - static_cast<long>(first.At + pieces * Piece)};
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A tune or a clip as the program makes it, from its start; left channel.
std::vector<int16_t> Reference(const char* name, size_t frames)
{
    const QByteArray file = ReadAll(QStringLiteral(SOUND_DIR "/") + QString::fromUtf8(name));
    std::vector<int16_t> stereo(2 * frames);
    if (QString::fromUtf8(name).endsWith(QStringLiteral(".mid"))) {
        const std::vector<uint8_t> bytes(file.begin(), file.end());
        Synthesiser synth;
        synth.Begin(bytes, ReadMidiFile(bytes)->TotalTicks);
        synth.Render(stereo.data(), frames);
    } else {
        std::string why;
        const QByteArray path = QByteArrayLiteral(SOUND_DIR "/") + name;
        const auto wave = WaveSource::Open(::open(path.constData(), O_RDONLY | O_CLOEXEC), why);
        stereo.resize(2 * wave->Read(stereo.data(), frames));
    }
    std::vector<int16_t> left;
    for (size_t i = 0; i < stereo.size(); i += 2)
        left.push_back(stereo[i]);
    return left;
}

QString Pactl(const QStringList& arguments)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    pactl.waitForFinished(5000);
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

class PulseTest : public testing::Test {
protected:
    ~PulseTest() override { QCoreApplication::processEvents(); }

    void StartProgram()
    {
        program.emplace(TheEngine());
        program->scene.Timer1.SetEnabled(false);
        program->title.Timer1.SetEnabled(false);
        program->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->title.isVisible(); }, 3000));
    }

    CollectErrorBoxes errors;
    std::vector<QString>& boxes = errors.boxes;
    std::optional<Program> program;
};

} // namespace

TEST_F(PulseTest, theStreamCarriesTheProgramsNameAndIcon)
{
    ASSERT_FALSE(TheEngine().IsSilent());
    StartProgram();
    ASSERT_TRUE(QTest::qWaitFor([] { return Pactl({"list", "sink-inputs"}).contains("application.name"); }, 3000));
    const QString inputs = Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    EXPECT_TRUE(inputs.contains(QStringLiteral("application.name = \"ポロネラ\""))) << inputs.toStdString();
    EXPECT_TRUE(inputs.contains(QStringLiteral("application.icon_name = \"com.example.poronera\"")))
        << inputs.toStdString();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PulseTest, theTitleMusicSoundsAndGivesWayToTheSceneMusicFromItsStart)
{
    const std::vector<int16_t> title = Reference("aug02.mid", 44100 * 3);
    const std::vector<int16_t> scene = Reference("aug01.mid", 44100 * 3);
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    StartProgram();
    recorder.RecordFor(1.5);
    const size_t clickedAt = recorder.Samples().size();
    program->title.Button1->click();
    const std::vector<int16_t> heard = recorder.RecordFor(2.5);

    // The title music, from its start, before the click.
    const Match titleStart = Find(heard, 0, clickedAt, title, 11025);
    EXPECT_GT(titleStart.Likeness, Alike);
    // After it, the scene music from its start, and nothing else: a second
    // music mixed in, or the tune from its middle, would not sound alike.
    const Match sceneStart = Find(heard, clickedAt, 44100, scene, 11025);
    EXPECT_GT(sceneStart.Likeness, Alone);
    std::printf("title music found at %.2f s (likeness %.3f, slip %ld); scene music %.0f ms after the click "
                "(likeness %.3f, slip %ld)\n",
                titleStart.At / 44100.0, titleStart.Likeness, titleStart.Slip, (sceneStart.At - clickedAt) / 44.1,
                sceneStart.Likeness, sceneStart.Slip);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PulseTest, theSwimSoundStillSoundsAfterAVoiceButtonCycle)
{
    StartProgram();
    program->title.Button1->click();
    program->scene.mp1.Stop();  // the music would drown what is listened for
    Tform1& scene = program->scene;
    const std::vector<int16_t> splash = Reference("oyogu.wav", 44100 / 4);
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    recorder.RecordFor(0.3);

    scene.FormMouseDown(MouseButton::Left, 200, 400);
    recorder.RecordFor(0.1);
    scene.Button1->click();  // 笑う stops the splash
    auto ended = [](const SoundPlayer& p) { return p.GetMode() != SoundPlayer::Mode::Playing; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(scene.wav2); }, 10000));
    scene.FormMouseMove(210, 400);  // the rest of the splash
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(scene.wav1); }, 5000));
    recorder.RecordFor(0.3);
    const size_t againAt = recorder.Samples().size();
    scene.FormMouseMove(220, 400);  // the splash again, from its start
    const std::vector<int16_t> heard = recorder.RecordFor(1.0);
    const Match again = Find(heard, againAt, 22050, splash, 8820);
    EXPECT_GT(again.Likeness, Alike);
    std::printf("the splash after a voice button cycle: likeness %.3f\n", again.Likeness);
    EXPECT_TRUE(boxes.empty());
}

// The server is killed mid-music and started again: the program lives on
// silently, the music goes on looping, and once the server is back the
// music is heard again and so is the next clip.
TEST_F(PulseTest, afterTheServerRestartsTheMusicAndTheNextClipAreHeardAgain)
{
    // The scripts that kill the server as a crash would and start it again.
    const QString stop = qEnvironmentVariable("PORONERA_TEST_SERVER_STOP");
    const QString start = qEnvironmentVariable("PORONERA_TEST_SERVER_START");
    ASSERT_FALSE(stop.isEmpty());
    ASSERT_FALSE(start.isEmpty());
    StartProgram();
    program->title.Button1->click();
    SoundEngine& engine = TheEngine();

    ASSERT_EQ(QProcess::execute(stop, {}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.IsSilent(); }, 5000));
    // Silent, the players go on as with sound: the music keeps its loop.
    EXPECT_EQ(program->scene.mp1.GetMode(), SoundPlayer::Mode::Playing);

    ASSERT_EQ(QProcess::execute(start, {}), 0);
    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.IsSilent(); }, 5000));
    std::printf("sound back %lld ms after the server was ready again\n", static_cast<long long>(back.elapsed()));

    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    const std::vector<int16_t>& music = recorder.RecordFor(1.0);
    EXPECT_GT(Rms(music, 0, music.size()), 300.0);

    program->scene.mp1.Stop();
    recorder.RecordFor(0.3);
    const size_t clickedAt = recorder.Samples().size();
    program->scene.Button1->click();
    const std::vector<int16_t> heard = recorder.RecordFor(1.0);
    const Match clip = Find(heard, clickedAt, 22050, Reference("warai0.wav", 22050), 11025);
    EXPECT_GT(clip.Likeness, Alike);
    EXPECT_TRUE(boxes.empty());
}
