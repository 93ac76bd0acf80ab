#pragma once
// Small sound files made on the spot, and a tap on the mixed output that
// lets a test see what came out and wait for the audio thread.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// A Standard MIDI File of one track: `notes` quarter notes of a piano at
// 480 ticks per quarter and the given tempo, ending on the last note-off.
QByteArray ShortTune(int notes, int microsecondsPerQuarter);

// A 16-bit mono 44.1 kHz wave whose samples count up from 1: where a play
// stands can be read off the output.
QByteArray RampWave(int frames);

// A PCM wave of the given format whose data chunk holds `dataBytes` bytes
// of silence.
QByteArray SilentPcmWave(int rate, int channels, int bits, int dataBytes);

// A wave of `frames` frames of a loud square tone in the format its header
// names: `formatTag` 1 (PCM, 8 to 32 bits) or 3 (float); `blockAlign` and
// `byteRate` as given, or as they should be when 0.
struct ToneFormat {
    int FormatTag = 1;
    int Rate = 44100;
    int Channels = 1;
    int Bits = 16;
    int BlockAlign = 0;
    int ByteRate = 0;
};
QByteArray ToneWave(const ToneFormat& format, int frames);

void WriteFile(const QString& path, const QByteArray& bytes);
void WriteFile(const std::filesystem::path& path, const QByteArray& bytes);

// Collects the mixed output (left channel) while it exists.
class OutputTap {
public:
    OutputTap();
    ~OutputTap();

    // Waits, letting the audio thread run but not the event loop, until the
    // condition holds or the time is up; checked after every mixed buffer
    // with the samples collected since the last Take.
    bool WaitFor(const std::function<bool(const std::vector<int16_t>&)>& condition,
                 std::chrono::milliseconds limit);

    // Samples mixed since the last call.
    std::vector<int16_t> Take();

private:
    static void Mix(void* self, const int16_t* frames, int count);

    std::mutex mutex_;
    std::condition_variable mixed_;
    std::vector<int16_t> samples_;
};

// Where a ramp wave was heard: its first and last values heard (silence
// left out), and whether it started over from 1 after it had begun.
struct RampReading {
    int firstValue = 0;
    bool restarted = false;
    int lastValue = 0;
};
RampReading ReadRamp(const std::vector<int16_t>& samples);
