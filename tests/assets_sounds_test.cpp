// The six sound files the build copies beside the program. The music player
// loops a tune by restarting it when it ends, so each tune must be a
// well-formed Standard MIDI File that plays 30-60 s and ends on its last
// note; the swim sound and the voice clips must be 16-bit PCM waves of the
// lengths the scene is built around, start and end without a click, and the
// clips be about equally loud. The readers here measure what the program's
// own readers do not: where the last note ends against the end of a track,
// notes never released, instruments, loudness and the silence at the edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#ifndef SOUND_DIR
#error "the build must define SOUND_DIR, the folder the sound files are copied to"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file into memory. A file that cannot be opened yields an empty vector, which the
// tests report as "missing or empty".
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Combines n bytes with the first byte most significant, so n must be 1 to 4. There is no bounds
// check: the caller must already know that at + n lies within the bytes. For example, the four
// bytes 4D 54 68 64 give 0x4D546864, the value ReadMidi compares against.
std::uint32_t BigEndian(const Bytes& b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | b[at + i];
    return v;
}

// Walks from the last byte down, so the byte at the highest address ends up most significant. For
// example, the bytes 44 AC 00 00 give 0x0000AC44, which is 44100. As with BigEndian, the caller
// checks the bounds.
std::uint32_t LittleEndian(const Bytes& b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

// ---------------------------------------------------------------------------
// Standard MIDI Files

struct Midi {
    std::string error; // empty when the file is well formed
    int format = -1;
    int tracks = 0;
    int division = 0;              // ticks per quarter note
    std::uint64_t endTick = 0;     // the latest End of Track
    std::uint64_t lastNoteOff = 0; // tick of the latest note release
    double seconds = 0;            // playing time from the tempo map
    int notes = 0;
    // A note counts as audible when its velocity is at least 32 and its channel's CC7 volume is at
    // least 20; a channel without CC7 counts as 100.
    int audibleNotes = 0;        // velocity and channel volume well above zero
    int notesWithoutProgram = 0; // on a channel no program change has set yet
    int unreleasedNotes = 0;
    std::set<int> programs;
};

// One event from any track, with an absolute tick. The track and order fields let the sort in
// ReadMidi keep each track's own sequence among events at the same tick.
struct MidiEvent {
    std::uint64_t tick;
    int track;
    int order;
    std::uint8_t status; // a channel status, or 0xFF for a tempo change
    std::uint8_t data1;
    std::uint8_t data2;
    std::uint32_t tempo; // microseconds per quarter note
};

// A bounds-checked cursor over one chunk.
class ChunkReader {
public:
    // Keeps a reference to the bytes, so they must outlive the reader. end is exclusive, and at_
    // never passes it.
    ChunkReader(const Bytes& bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), at_(begin), end_(end)
    {
    }
    bool AtEnd() const { return at_ == end_; }
    bool Byte(std::uint8_t& out)
    {
        if (at_ >= end_)
            return false;
        out = bytes_[at_++];
        return true;
    }
    // Compares n against the room left rather than computing at_ + n, so a huge length from the
    // file cannot overflow the sum.
    bool Skip(std::uint32_t n)
    {
        if (n > end_ - at_)
            return false;
        at_ += n;
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool Vlq(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!Byte(b))
                return false;
            out = (out << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }

private:
    const Bytes& bytes_;
    std::size_t at_;
    std::size_t end_;
};

// Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other channel
// message carries two. Bytes 0xF0 and above are dealt with before this is called.
int DataBytes(std::uint8_t status)
{
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Reads one MTrk body into events; returns an error text, or "".
std::string ReadTrack(const Bytes& bytes, std::size_t begin, std::size_t end, int track,
                      std::vector<MidiEvent>& events, std::uint64_t& endTick)
{
    // tick adds up the deltas, so every event pushed carries its absolute position in the track.
    // running holds the last channel status, so later data bytes can reuse it.
    ChunkReader in(bytes, begin, end);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    int order = 0;
    while (true) {
        std::uint32_t delta;
        std::uint8_t first;
        if (!in.Vlq(delta) || !in.Byte(first))
            return "runs past its chunk before End of Track";
        tick += delta;
        if (first == 0xFF) {
            running = 0; // meta events cancel running status
            std::uint8_t type;
            std::uint32_t length;
            if (!in.Byte(type) || !in.Vlq(length))
                return "meta event cut short";
            // End of Track must have no data and must be the chunk's last bytes; otherwise the
            // MTrk length and the events disagree.
            if (type == 0x2F) {
                if (length != 0)
                    return "End of Track with data";
                if (!in.AtEnd())
                    return "bytes after End of Track: the chunk length does not match";
                endTick = tick;
                return "";
            }
            if (type == 0x51) {
                std::uint8_t t[3];
                if (length != 3 || !in.Byte(t[0]) || !in.Byte(t[1]) || !in.Byte(t[2]))
                    return "bad tempo";
                // The three tempo bytes form microseconds per quarter note, most significant
                // first. For example, 07 A1 20 gives 500000.
                const std::uint32_t tempo = (t[0] << 16) | (t[1] << 8) | t[2];
                if (tempo == 0)
                    return "tempo of zero";
                events.push_back({tick, track, order++, 0xFF, 0, 0, tempo});
            } else if (!in.Skip(length)) {
                return "meta event runs past its chunk";
            }
            continue;
        }
        if (first == 0xF0 || first == 0xF7) {
            running = 0;
            std::uint32_t length;
            if (!in.Vlq(length) || !in.Skip(length))
                return "system exclusive runs past its chunk";
            continue;
        }
        // first is neither 0xF0 nor 0xFF at this point, so this rejects 0xF1 to 0xFE.
        if (first > 0xF0)
            return "a system message, which has no place in a file";
        std::uint8_t status = running;
        std::uint8_t data[2] = {0, 0};
        int have = 0;
        // A byte with its top bit set starts a new status. Otherwise the byte is the first data
        // byte under running status, and the loop below reads the rest.
        if (first & 0x80) {
            status = running = first;
        } else {
            if (!status)
                return "data byte without a status (running status not in effect)";
            data[have++] = first;
        }
        for (; have < DataBytes(status); ++have) {
            if (!in.Byte(data[have]))
                return "channel message cut short";
            if (data[have] & 0x80)
                return "status byte where a data byte belongs";
        }
        events.push_back({tick, track, order++, status, data[0], data[1], 0});
    }
}

// Validates the header, then reads every MTrk chunk into one event list. Chunks of other types are
// skipped by their length. It then replays the list in time order to measure playing time,
// releases and instruments.
Midi ReadMidi(const Bytes& bytes)
{
    Midi midi;
    if (bytes.size() < 14 || BigEndian(bytes, 0, 4) != 0x4D546864 /* MThd */) {
        midi.error = "no MThd header";
        return midi;
    }
    const std::uint32_t headerLength = BigEndian(bytes, 4, 4);
    midi.format = static_cast<int>(BigEndian(bytes, 8, 2));
    midi.tracks = static_cast<int>(BigEndian(bytes, 10, 2));
    midi.division = static_cast<int>(BigEndian(bytes, 12, 2));
    // size is at least 14 here, so bytes.size() - 8 cannot wrap.
    if (headerLength < 6 || headerLength > bytes.size() - 8) {
        midi.error = "bad MThd length";
        return midi;
    }
    // With the top bit of the division set, the header gives SMPTE timing instead of ticks per
    // quarter note, and the seconds arithmetic below would not apply.
    if (midi.division == 0 || (midi.division & 0x8000)) {
        midi.error = "division is not in ticks per quarter note";
        return midi;
    }

    std::vector<MidiEvent> events;
    std::size_t at = 8 + headerLength;
    // Counts MTrk chunks only, so it can be compared with the header's track count.
    int found = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            midi.error = "truncated chunk header";
            return midi;
        }
        const std::uint32_t type = BigEndian(bytes, at, 4);
        const std::uint32_t length = BigEndian(bytes, at + 4, 4);
        if (length > bytes.size() - at - 8) {
            midi.error = "chunk " + std::to_string(found) + " runs past the end of the file";
            return midi;
        }
        if (type == 0x4D54726B /* MTrk */) {
            std::uint64_t endTick = 0;
            const std::string error =
                ReadTrack(bytes, at + 8, at + 8 + length, found, events, endTick);
            if (!error.empty()) {
                midi.error = "track " + std::to_string(found) + ": " + error;
                return midi;
            }
            midi.endTick = std::max(midi.endTick, endTick);
            ++found;
        }
        at += 8 + length;
    }
    if (found != midi.tracks) {
        midi.error = "the header says " + std::to_string(midi.tracks) + " tracks, the file has " +
                     std::to_string(found);
        return midi;
    }

    // Play the tracks together in time order, as a sequencer does.
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.track != b.track)
            return a.track < b.track;
        return a.order < b.order;
    });
    // Each tempo change closes a segment timed at the tempo in effect before it. For example, with
    // a division of 480, 960 ticks at 500000 µs give 960 × 0.5 / 480 = 1 s.
    std::uint32_t tempo = 500000; // until set: 120 quarter notes a minute
    std::uint64_t tempoTick = 0;
    std::map<int, int> volume; // channel -> CC7, 100 until set
    std::set<int> programSet;
    // A count per key, so overlapping note-ons of the same key each need their own release.
    std::map<int, int> sounding; // channel * 128 + key -> notes held
    for (const MidiEvent& e : events) {
        if (e.status == 0xFF) {
            midi.seconds += (e.tick - tempoTick) * (tempo / 1e6) / midi.division;
            tempoTick = e.tick;
            tempo = e.tempo;
            continue;
        }
        const int channel = e.status & 0x0F;
        const int kind = e.status & 0xF0;
        if (kind == 0xC0) {
            programSet.insert(channel);
            midi.programs.insert(e.data1);
        } else if (kind == 0xB0 && e.data1 == 7) {
            volume[channel] = e.data2;
        } else if (kind == 0x90 && e.data2 > 0) {
            ++midi.notes;
            ++sounding[channel * 128 + e.data1];
            if (!programSet.count(channel))
                ++midi.notesWithoutProgram;
            const int channelVolume = volume.count(channel) ? volume[channel] : 100;
            if (e.data2 >= 32 && channelVolume >= 20)
                ++midi.audibleNotes;
        } else if (kind == 0x80 || kind == 0x90) {
            int& held = sounding[channel * 128 + e.data1];
            // A release with no held note is ignored and leaves lastNoteOff unchanged.
            if (held > 0) {
                --held;
                midi.lastNoteOff = std::max<std::uint64_t>(midi.lastNoteOff, e.tick);
            }
        }
    }
    // Closes the last tempo segment at the latest End of Track. Every tempo event lies at or
    // before its own track's end, so this difference never goes below zero.
    midi.seconds += (midi.endTick - tempoTick) * (tempo / 1e6) / midi.division;
    for (const auto& [key, held] : sounding)
        midi.unreleasedNotes += held;
    return midi;
}

// ---------------------------------------------------------------------------
// RIFF/WAVE files

struct Wave {
    std::string error; // empty when the file is a 16-bit PCM wave
    int channels = 0;
    int rate = 0;
    double seconds = 0;
    int peak = 0;        // largest sample magnitude
    int edge = 0;        // largest magnitude in the first and last ten frames
    double loudness = 0; // dBFS: mean power of the 50 ms windows within 20 dB of the loudest
};

// The caller has checked that size bytes fit in the file, and size is at least 16 past the first
// test, so the six fields read below stay inside the chunk.
std::string CheckFormat(const Bytes& bytes, std::size_t body, std::uint32_t size, Wave& wave)
{
    if (size < 16)
        return "fmt chunk too short";
    const int format = static_cast<int>(LittleEndian(bytes, body, 2));
    wave.channels = static_cast<int>(LittleEndian(bytes, body + 2, 2));
    wave.rate = static_cast<int>(LittleEndian(bytes, body + 4, 4));
    const std::uint32_t byteRate = LittleEndian(bytes, body + 8, 4);
    const std::uint32_t blockAlign = LittleEndian(bytes, body + 12, 2);
    const int bits = static_cast<int>(LittleEndian(bytes, body + 14, 2));
    if (format != 1)
        return "not PCM (format " + std::to_string(format) + ")";
    if (bits != 16)
        return std::to_string(bits) + " bits, not 16";
    if (wave.channels != 1 && wave.channels != 2)
        return "channel count " + std::to_string(wave.channels);
    if (wave.rate != 44100 && wave.rate != 22050)
        return "sample rate " + std::to_string(wave.rate);
    // A 16-bit frame holds 2 bytes per channel. For stereo at 44100 this means a block align of 4
    // and a byte rate of 176400.
    if (blockAlign != 2u * wave.channels || byteRate != blockAlign * wave.rate)
        return "block align or byte rate do not match the format";
    return "";
}

// Samples are interleaved across channels, so sample counts are divided by channels to get frames.
void MeasureSamples(const Bytes& bytes, std::size_t body, std::uint32_t size, Wave& wave)
{
    const std::size_t samples = size / 2;
    const auto sample = [&](std::size_t i) {
        return static_cast<std::int16_t>(LittleEndian(bytes, body + 2 * i, 2));
    };
    // For example, 88200 bytes of stereo at 44100 give 44100 samples, 22050 frames and 0.5 s.
    wave.seconds = static_cast<double>(samples / wave.channels) / wave.rate;
    // The first and last ten frames, limited to the whole file, so samples - edge below cannot
    // wrap.
    const std::size_t edge = std::min<std::size_t>(samples, 10 * wave.channels);
    for (std::size_t i = 0; i < samples; ++i) {
        const int magnitude = std::abs(sample(i));
        wave.peak = std::max(wave.peak, magnitude);
        if (i < edge || i >= samples - edge)
            wave.edge = std::max(wave.edge, magnitude);
    }
    // Windows of 50 ms (rate / 20 frames, times channels) that overlap by half. For example, mono
    // at 44100 gives windows of 2205 samples starting every 1102 samples.
    const std::size_t window = static_cast<std::size_t>(wave.rate) / 20 * wave.channels;
    std::vector<double> power;
    for (std::size_t start = 0; start + window <= samples; start += window / 2) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += (sample(i) / 32768.0) * (sample(i) / 32768.0);
        power.push_back(sum / window);
    }
    // A file shorter than one window gets no windows, and loudness stays 0.
    if (power.empty())
        return;
    const double loudest = *std::max_element(power.begin(), power.end());
    double gated = 0;
    int count = 0;
    for (double p : power) {
        // A power ratio of 0.01 is 20 dB below the loudest window. The loudest window always
        // passes unless every window is silent, which is the only case that gives -200.
        if (p > loudest * 0.01) {
            gated += p;
            ++count;
        }
    }
    wave.loudness = count ? 10 * std::log10(gated / count) : -200;
}

// Checks the RIFF header, then walks the chunks. fmt must come before data, and the walk stops at
// the first data chunk, so chunks after it are never looked at.
Wave ReadWave(const Bytes& bytes)
{
    Wave wave;
    if (bytes.size() < 12 || BigEndian(bytes, 0, 4) != 0x52494646 /* RIFF */ ||
        BigEndian(bytes, 8, 4) != 0x57415645 /* WAVE */) {
        wave.error = "not RIFF/WAVE";
        return wave;
    }
    // The RIFF size counts everything after the RIFF id and the size field itself, that is, 8
    // bytes fewer than the file.
    if (LittleEndian(bytes, 4, 4) != bytes.size() - 8) {
        wave.error = "RIFF size does not match the file";
        return wave;
    }
    bool haveFormat = false;
    std::size_t at = 12;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            wave.error = "truncated chunk header";
            return wave;
        }
        const std::uint32_t id = BigEndian(bytes, at, 4);
        const std::uint32_t size = LittleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body) {
            wave.error = "chunk runs past the end of the file";
            return wave;
        }
        if (id == 0x666D7420 /* "fmt " */) {
            wave.error = CheckFormat(bytes, body, size, wave);
            if (!wave.error.empty())
                return wave;
            haveFormat = true;
        } else if (id == 0x64617461 /* data */) {
            if (!haveFormat)
                wave.error = "data before fmt";
            else if (size % (2 * wave.channels) != 0)
                wave.error = "data is not a whole number of frames";
            else
                MeasureSamples(bytes, body, size, wave);
            return wave;
        }
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    wave.error = haveFormat ? "no data chunk" : "no fmt chunk";
    return wave;
}

} // namespace

namespace {

enum class Kind { Midi, Wave };

// The length range of each file is in seconds and is checked against Midi::seconds or
// Wave::seconds.
const struct SoundFile {
    const char* name;
    Kind kind;
    double minSeconds;
    double maxSeconds;
} kSoundFiles[] = {
    {"aug02.mid", Kind::Midi, 30, 60},   // title music
    {"aug01.mid", Kind::Midi, 30, 60},   // scene music
    {"oyogu.wav", Kind::Wave, 0.5, 1.0}, // swim sound, restarted while the user drags
    {"warai0.wav", Kind::Wave, 1.5, 5},  // the three voice clips
    {"warai1.wav", Kind::Wave, 1.5, 5},
    {"warai2.wav", Kind::Wave, 1.5, 5},
};

// SOUND_DIR comes from the build, as the check at the top requires.
std::string PathOf(const SoundFile& f)
{
    return std::string(SOUND_DIR) + "/" + f.name;
}

} // namespace

TEST(SoundFiles, tunesAreGeneralMidiFilesThatEndOnTheirLastNote)
{
    for (const SoundFile& f : kSoundFiles) {
        if (f.kind != Kind::Midi)
            continue;
        SCOPED_TRACE(f.name);
        const Bytes bytes = ReadFile(PathOf(f));
        ASSERT_FALSE(bytes.empty()) << "missing or empty: " << PathOf(f);
        const Midi midi = ReadMidi(bytes);
        ASSERT_EQ(midi.error, "");
        EXPECT_TRUE(midi.format == 0 || midi.format == 1) << "format " << midi.format;
        EXPECT_TRUE(midi.format == 1 || midi.tracks == 1) << "format 0 holds one track";
        EXPECT_GE(midi.seconds, f.minSeconds);
        EXPECT_LE(midi.seconds, f.maxSeconds);
        // The player restarts the tune as soon as it ends: a silent stretch
        // before End of Track would be a gap in every loop.
        EXPECT_LE(midi.lastNoteOff, midi.endTick);
        // At most one quarter note (division ticks) may pass after the last release. For example,
        // with a division of 480 and End of Track at tick 10000, the last release must be at or
        // after tick 9520.
        EXPECT_GE(midi.lastNoteOff + midi.division, midi.endTick) << "over a beat of silence at the end";
        EXPECT_EQ(midi.unreleasedNotes, 0);
        EXPECT_EQ(midi.notesWithoutProgram, 0) << "notes on a channel whose instrument was never set";
        EXPECT_GE(midi.programs.size(), 2u) << "a tune for a few instruments";
        EXPECT_GE(midi.audibleNotes, 100) << "of " << midi.notes << " notes";
    }
}

TEST(SoundFiles, wavesArePcmOfTheirLengthsAndStartAndEndOnSilence)
{
    for (const SoundFile& f : kSoundFiles) {
        if (f.kind != Kind::Wave)
            continue;
        SCOPED_TRACE(f.name);
        const Bytes bytes = ReadFile(PathOf(f));
        ASSERT_FALSE(bytes.empty()) << "missing or empty: " << PathOf(f);
        const Wave wave = ReadWave(bytes);
        ASSERT_EQ(wave.error, "");
        EXPECT_GE(wave.seconds, f.minSeconds);
        EXPECT_LE(wave.seconds, f.maxSeconds);
        // 8192 is a quarter of full scale, which is about -12 dBFS.
        EXPECT_GE(wave.peak, 8192) << "peak under -12 dBFS: too quiet";
        // 32767 is the largest positive 16-bit sample, so reaching it is taken as clipping.
        EXPECT_LT(wave.peak, 32767) << "clipped";
        // Restarted again and again, or cut off by the next clip: no click.
        EXPECT_LE(wave.edge, 328) << "starts or ends above -40 dBFS";
    }
}

TEST(SoundFiles, voiceClipsAreAboutEquallyLoud)
{
    std::vector<double> loudness;
    for (const SoundFile& f : kSoundFiles) {
        // Keeps only the voice clips; exactly three are expected below.
        if (f.kind != Kind::Wave || std::string(f.name) == "oyogu.wav")
            continue;
        const Wave wave = ReadWave(ReadFile(PathOf(f)));
        ASSERT_EQ(wave.error, "") << f.name;
        loudness.push_back(wave.loudness);
    }
    ASSERT_EQ(loudness.size(), 3u);
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    // Loudness is in dB from MeasureSamples, so the three clips must lie within 3 dB of one
    // another.
    EXPECT_LE(*loudest - *quietest, 3.0) << "spread in dB";
    EXPECT_GE(*quietest, -26.0) << "a clip this quiet is lost under the music";
}

TEST(SoundFiles, allSixTogetherStayUnderTwoMegabytes)
{
    std::size_t total = 0;
    for (const SoundFile& f : kSoundFiles) {
        const std::size_t size = ReadFile(PathOf(f)).size();
        // A missing file reads as 0 bytes, so it fails here instead of only lowering the total.
        EXPECT_GT(size, 0u) << f.name;
        total += size;
    }
    // The limit is 2 MiB, which is 2097152 bytes.
    EXPECT_LT(total, 2u * 1024 * 1024);
}
