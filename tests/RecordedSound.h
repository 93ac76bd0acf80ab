#pragma once
// The sound a real server plays, as the tests and the benchmarks hear it:
// the null sink poronera_test's monitor recorded, and a tune or a clip
// found in what was recorded.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

// Records the null sink's monitor while it exists; left channel only.
class Recorder {
public:
    Recorder();
    ~Recorder() { Stop(); }

    bool Started() const { return started_; }

    // Everything recorded so far, from the start of the recording.
    const std::vector<int16_t>& Samples();
    // Lets the event loop run until `seconds` more of sound have been recorded.
    const std::vector<int16_t>& RecordFor(double seconds);
    void Stop();

private:
    QProcess process_;
    bool started_ = false;
    QByteArray pending_;
    std::vector<int16_t> left_;
};

double Rms(const std::vector<int16_t>& s, size_t from, size_t to);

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

// Where in `heard`, from `from` on and up to `maxLag` later, the first
// `window` samples of `expected` begin, and how alike they sound there.
Match Find(const std::vector<int16_t>& heard, size_t from, size_t maxLag, const std::vector<int16_t>& expected,
           size_t window);

// A tune or a clip as the program makes it, from its start; left channel.
std::vector<int16_t> Reference(const char* name, size_t frames);

QString Pactl(const QStringList& arguments);
