/*
 * Records what the test sink plays, through parecord, and matches it with the sound the program
 * should make. Reference renders that sound's left channel from a MIDI or wave file. Find lines
 * the two up piece by piece with cosine likeness, searching widely only for the first piece.
 */
#include "RecordedSound.h"

#include "sound/MidiFile.h"
#include "sound/Synthesiser.h"
#include "sound/WaveSource.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>

namespace {

const QString Sink = QStringLiteral("poronera_test");

double Likeness(const float* a, const float* b, size_t n)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    // The cosine of the angle between the two: 1 for the same shape at any loudness, -1 for an
    // inverted one, and 0 when either is silent.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

std::vector<float> Floats(const std::vector<int16_t>& s, size_t begin, size_t n)
{
    // Both ends are clamped, so near the end of the recording the result is shorter than n.
    begin = std::min(begin, s.size());
    return {s.begin() + static_cast<long>(begin), s.begin() + static_cast<long>(std::min(s.size(), begin + n))};
}

// Where in heard[first, last] `piece` begins, sample by sample.
Match Place(const std::vector<int16_t>& heard, size_t first, size_t last, const std::vector<float>& piece)
{
    // Starting at likeness 0 keeps `first` unless some lag matches positively.
    Match best{0, first};
    const std::vector<float> h = Floats(heard, first, last - first + piece.size());
    // Tries every lag from 0 to last - first while the piece still fits in what was recorded.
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
    // Sums each group of four samples; scale does not change the likeness, and a quarter as many
    // lags are tried.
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
    // A coarse lag stands for four samples, so the fine search covers 8 samples either side of it.
    return Place(heard, best.At > 8 ? best.At - 8 : 0, best.At + 8, piece);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

Recorder::Recorder()
{
    process_.start(QStringLiteral("parecord"),
                   {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                    QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20"),
                    QStringLiteral("--device=") + Sink + QStringLiteral(".monitor")});
    started_ = process_.waitForStarted(5000);
}

const std::vector<int16_t>& Recorder::Samples()
{
    const QByteArray bytes = process_.readAllStandardOutput();
    pending_.append(bytes);
    // Only whole 4-byte stereo frames are taken; a partial frame waits in pending_ for the next
    // read.
    const qsizetype frames = pending_.size() / 4;
    const auto* data = reinterpret_cast<const int16_t*>(pending_.constData());
    for (qsizetype i = 0; i < frames; ++i)
        left_.push_back(data[2 * i]);
    pending_.remove(0, frames * 4);
    return left_;
}

const std::vector<int16_t>& Recorder::RecordFor(double seconds)
{
    // Counts 44100 samples a second, as asked of parecord; the wait allows five seconds beyond the
    // recording's length.
    const size_t wanted = Samples().size() + static_cast<size_t>(seconds * 44100);
    if (!QTest::qWaitFor([&] { return Samples().size() >= wanted; }, static_cast<int>(seconds * 1000) + 5000))
        ADD_FAILURE() << "the recording stalled";
    return Samples();
}

void Recorder::Stop()
{
    process_.terminate();
    process_.waitForFinished(2000);
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double sum = 0;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    // An empty or reversed range gives 0.
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

Match Find(const std::vector<int16_t>& heard, size_t from, size_t maxLag, const std::vector<int16_t>& expected,
           size_t window)
{
    constexpr size_t Piece = 2205;
    constexpr size_t Slack = 2205;
    // 2205 samples is 50 ms at 44100 Hz: a 1-second window gives 20 pieces.
    const size_t pieces = std::max<size_t>(1, std::min(window, expected.size()) / Piece);
    const Match first = PlaceFar(heard, from, maxLag, Floats(expected, 0, Piece));
    std::vector<double> likeness{first.Likeness};
    size_t next = first.At + Piece;
    for (size_t p = 1; p < pieces; ++p) {
        // Each later piece is looked for within 2205 samples of where the one before ended.
        const Match m = Place(heard, next > Slack ? next - Slack : 0, next + Slack, Floats(expected, p * Piece, Piece));
        likeness.push_back(m.Likeness);
        next = m.At + Piece;
    }
    std::sort(likeness.begin(), likeness.end());
    // After sorting, the second lowest likeness is reported, so one bad piece does not fail the
    // match; the last value is how far the final piece's end strayed from where steady playback
    // puts it, positive when late.
    return {likeness.size() > 1 ? likeness[1] : likeness[0], first.At,
            static_cast<long>(next) - static_cast<long>(first.At + pieces * Piece)};
}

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
        // Keeps only the frames the wave actually gave.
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
