/*
 * Builds small sound files in memory from byte writers (a one-track MIDI tune, a counting ramp
 * wave, silent and square-tone waves), writes them to disk, and listens to the engine's mixed
 * output. OutputTap hooks its static Mix into the test engine for its lifetime. Mix appends left
 * samples under a mutex and wakes WaitFor, which a test thread blocks on. Take hands the collected
 * samples over and empties the buffer. ReadRamp then reads off where a ramp wave played.
 */
#include "SoundTestKit.h"

#include "TestEngine.h"

#include <QFile>

#include <cstring>
#include "sound/SoundEngine.h"

namespace {

// Little-endian, as RIFF headers need; 44100 gives bytes 0x44 0xAC 0x00 0x00.
void Put32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(QByteArray& out, uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}
// Big-endian over the low `bytes` bytes, as MIDI headers need; 480 in two bytes gives 0x01 0xE0.
void PutBig(QByteArray& out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray ShortTune(int notes, int microsecondsPerQuarter)
{
    QByteArray track;
    auto event = [&](std::initializer_list<int> bytes) {
        for (int b : bytes)
            track.append(static_cast<char>(b));
    };
    // Tempo meta event at delta 0: three bytes of microseconds per quarter, high byte first.
    event({0x00, 0xFF, 0x51, 0x03, (microsecondsPerQuarter >> 16) & 0xFF, (microsecondsPerQuarter >> 8) & 0xFF,
           microsecondsPerQuarter & 0xFF});
    event({0x00, 0xC0, 0x00});
    for (int i = 0; i < notes; ++i) {
        // Keys cycle 60, 64, 68, 60, … since (i * 4) % 12 only takes 0, 4 and 8.
        const int key = 60 + (i * 4) % 12;
        event({0x00, 0x90, key, 100});
        // 0x83 0x60 is a variable-length delta: 3 × 128 + 0x60 = 480, one quarter; then a note-off
        // of the same key.
        event({0x83, 0x60, 0x80, key, 0});  // 480 ticks later
    }
    event({0x00, 0xFF, 0x2F, 0x00});

    QByteArray file("MThd");
    // Header chunk of length 6: format 0, one track, 480 ticks per quarter.
    PutBig(file, 6, 4);
    PutBig(file, 0, 2);
    PutBig(file, 1, 2);
    PutBig(file, 480, 2);
    file.append("MTrk");
    // The length counts only the events, not the chunk's own eight-byte header.
    PutBig(file, static_cast<uint32_t>(track.size()), 4);
    file.append(track);
    return file;
}

QByteArray RampWave(int frames)
{
    QByteArray data;
    // Values run 1 to 30000 and wrap to 1, so none is 0; ReadRamp takes 0 as silence.
    for (int i = 0; i < frames; ++i)
        Put16(data, static_cast<uint16_t>(1 + i % 30000));
    QByteArray file("RIFF");
    // RIFF size is the file size minus 8: "WAVE", the 24-byte fmt chunk and the 8-byte data header
    // make 36, plus the data.
    Put32(file, static_cast<uint32_t>(36 + data.size()));
    file.append("WAVEfmt ");
    Put32(file, 16);
    Put16(file, 1);      // PCM
    Put16(file, 1);      // mono
    Put32(file, 44100);
    Put32(file, 44100 * 2);
    Put16(file, 2);
    Put16(file, 16);
    file.append("data");
    Put32(file, static_cast<uint32_t>(data.size()));
    file.append(data);
    return file;
}

QByteArray SilentPcmWave(int rate, int channels, int bits, int dataBytes)
{
    QByteArray file("RIFF");
    Put32(file, static_cast<uint32_t>(36 + dataBytes));
    file.append("WAVEfmt ");
    Put32(file, 16);
    Put16(file, 1);
    Put16(file, static_cast<uint16_t>(channels));
    Put32(file, static_cast<uint32_t>(rate));
    Put32(file, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(file, static_cast<uint16_t>(channels * bits / 8));
    Put16(file, static_cast<uint16_t>(bits));
    file.append("data");
    Put32(file, static_cast<uint32_t>(dataBytes));
    // 8-bit samples are unsigned, so their silence is 0x80; wider ones are signed, silent at 0.
    file.append(QByteArray(dataBytes, bits == 8 ? '\x80' : '\0'));
    return file;
}

QByteArray ToneWave(const ToneFormat& format, int frames)
{
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        // Flips every 50 frames: a 100-frame period, 441 Hz at 44.1 kHz.
        const int value = (i / 50) % 2 == 0 ? 12000 : -12000;
        for (int channel = 0; channel < format.Channels; ++channel) {
            if (format.FormatTag == 3) {
                const float sample = value / 32768.0f;
                uint32_t bits;
                std::memcpy(&bits, &sample, 4);
                Put32(data, bits);
            } else if (format.Bits == 8) {
                // Unsigned 8-bit: 12000 >> 8 = 46 gives 174; -12000 >> 8 = -47 gives 81.
                data.append(static_cast<char>((value >> 8) + 128));
            } else {
                // Left-aligned in whole bytes, as 12-bit or 20-bit samples are.
                const int bytes = (format.Bits + 7) / 8;
                // Moves the 16-bit value to the top of the container: a 24-bit sample shifts by 8,
                // a 12-bit one by 0; written low byte first.
                const uint32_t wide = static_cast<uint32_t>(value) << (8 * bytes - 16);
                for (int b = 0; b < bytes; ++b)
                    data.append(static_cast<char>((wide >> (8 * b)) & 0xFF));
            }
        }
    }
    const int frameBytes = format.Channels * ((format.Bits + 7) / 8);
    QByteArray file("RIFF");
    Put32(file, static_cast<uint32_t>(36 + data.size()));
    file.append("WAVEfmt ");
    Put32(file, 16);
    Put16(file, static_cast<uint16_t>(format.FormatTag));
    Put16(file, static_cast<uint16_t>(format.Channels));
    Put32(file, static_cast<uint32_t>(format.Rate));
    // A given ByteRate or BlockAlign goes in as is, so a header may disagree with its data; 0
    // derives it.
    Put32(file, static_cast<uint32_t>(format.ByteRate ? format.ByteRate : format.Rate * frameBytes));
    Put16(file, static_cast<uint16_t>(format.BlockAlign ? format.BlockAlign : frameBytes));
    Put16(file, static_cast<uint16_t>(format.Bits));
    file.append("data");
    Put32(file, static_cast<uint32_t>(data.size()));
    file.append(data);
    return file;
}

void WriteFile(const std::filesystem::path& path, const QByteArray& bytes)
{
    // Decodes the native path as Qt decodes file names, then uses the QString overload.
    WriteFile(QFile::decodeName(QByteArray::fromStdString(path.native())), bytes);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A file that cannot be opened is skipped without any report.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

OutputTap::OutputTap()
{
    TheEngine().SetTap(&OutputTap::Mix, this);
}

OutputTap::~OutputTap()
{
    // Unhooked here, so the engine never calls Mix on a destroyed tap.
    TheEngine().SetTap(nullptr, nullptr);
}

void OutputTap::Mix(void* self, const int16_t* frames, int count)
{
    auto* tap = static_cast<OutputTap*>(self);
    {
        // Frames are interleaved stereo; index 2 * i is each frame's left sample.
        std::lock_guard lock(tap->mutex_);
        for (int i = 0; i < count; ++i)
            tap->samples_.push_back(frames[2 * i]);
    }
    tap->mixed_.notify_all();
}

bool OutputTap::WaitFor(const std::function<bool(const std::vector<int16_t>&)>& condition,
                        std::chrono::milliseconds limit)
{
    // The deadline is fixed once, so spurious wakeups cannot stretch the limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    while (!condition(samples_)) {
        if (mixed_.wait_until(lock, deadline) == std::cv_status::timeout)
            return condition(samples_);
    }
    return true;
}

std::vector<int16_t> OutputTap::Take()
{
    std::lock_guard lock(mutex_);
    std::vector<int16_t> taken;
    // Swapping empties samples_, so later WaitFor conditions see only newer samples.
    taken.swap(samples_);
    return taken;
}

RampReading ReadRamp(const std::vector<int16_t>& samples)
{
    RampReading reading;
    int previous = 0;
    for (int16_t s : samples) {
        // Silence leaves previous untouched, so 1 heard after a gap of silence following a higher
        // value still counts as a restart.
        if (s == 0)
            continue;
        if (reading.firstValue == 0)
            reading.firstValue = s;
        else if (s == 1 && previous > 1)
            reading.restarted = true;
        previous = s;
        reading.lastValue = s;
    }
    return reading;
}
