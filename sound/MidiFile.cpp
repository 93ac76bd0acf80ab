/*
 * Checks a Standard MIDI File by walking every byte of it. Reader is a bounded cursor whose reads
 * return false rather than pass the end. ReadMidiFile checks the header, then steps through the
 * chunks, skipping any that are not MTrk. Each track goes to ReadTrack, which checks every event,
 * adds tempo changes to one shared list and returns the track's length in ticks. SecondsAt turns
 * the longest track's ticks into seconds by every track's tempo changes.
 */
#include "sound/MidiFile.h"

#include <algorithm>
#include <vector>

namespace {

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    size_t Position() const { return pos_; }
    size_t Left() const { return bytes_.size() - pos_; }

    bool Byte(uint8_t& out)
    {
        if (AtEnd())
            return false;
        out = bytes_[pos_++];
        return true;
    }
    bool Peek(uint8_t& out) const
    {
        if (AtEnd())
            return false;
        out = bytes_[pos_];
        return true;
    }
    bool Skip(size_t n)
    {
        if (n > Left())
            return false;
        pos_ += n;
        return true;
    }
    // Big-endian: bytes 00 00 01 E0 give 480.
    bool Big(int bytes, uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < bytes; ++i) {
            uint8_t b;
            if (!Byte(b))
                return false;
            out = (out << 8) | b;
        }
        return true;
    }
    // A variable-length quantity: at most four bytes.
    bool Vlq(uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b))
                return false;
            // Seven bits a byte, the top bit meaning "more follows": 81 00 gives (1 << 7) | 0 =
            // 128; a fourth byte with its top bit set is refused.
            out = (out << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool Tag(const char (&tag)[5])
    {
        // Only the tag's four letters are compared, not its terminating zero.
        if (Left() < 4 || !std::equal(tag, tag + 4, bytes_.begin() + static_cast<std::ptrdiff_t>(pos_)))
            return false;
        pos_ += 4;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Called only for channel messages: program change and channel pressure take one data byte, every
// other channel message two.
int DataBytes(uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

struct TempoChange {
    uint64_t Tick;
    uint32_t MicrosPerQuarter;
};

// The time of `ticks` by the tempo changes (any track; 120 bpm until the first).
double SecondsAt(uint32_t ticks, int division, std::vector<TempoChange> tempos)
{
    if (division & 0x8000) {
        // SMPTE: frames a second (29 stands for 29.97) times ticks a frame.
        const int fps = -static_cast<int8_t>(division >> 8);
        const double framesPerSecond = fps == 29 ? 29.97 : fps;
        return ticks / (framesPerSecond * (division & 0xFF));
    }
    // The sort is stable, so changes at the same tick keep their file order, and the last of them
    // wins in the loop.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.Tick < b.Tick; });
    double seconds = 0;
    uint64_t tick = 0;
    // 500000 microseconds a quarter is 120 bpm.
    uint32_t micros = 500000;
    for (const TempoChange& change : tempos) {
        // Changes at or after the last tick do not affect its time.
        if (change.Tick >= ticks)
            break;
        // With division 480 and a first change at tick 960, the default tempo gives 960 × 0.5 /
        // 480 = 1 second.
        seconds += (change.Tick - tick) * (micros / 1e6) / division;
        tick = change.Tick;
        micros = change.MicrosPerQuarter;
    }
    return seconds + (ticks - tick) * (micros / 1e6) / division;
}

// One track's events; its length in ticks on success.
std::optional<uint32_t> ReadTrack(std::span<const uint8_t> track, std::vector<TempoChange>& tempos)
{
    Reader r(track);
    // Summed in 64 bits, so no run of deltas can wrap; the check at the end refuses more than 32
    // bits.
    uint64_t ticks = 0;
    uint8_t running = 0;
    while (!r.AtEnd()) {
        uint32_t delta;
        if (!r.Vlq(delta))
            return std::nullopt;
        ticks += delta;
        uint8_t status;
        if (!r.Peek(status))
            return std::nullopt;
        if (status & 0x80) {
            // A status byte is consumed; otherwise the byte is left in place as the first data
            // byte, under running status.
            r.Skip(1);
        } else {
            // Running status is zero at the start and after any meta or system exclusive event, so
            // data bytes right after those are refused.
            if (!running)
                return std::nullopt;  // data without a status
            status = running;
        }
        if (status == 0xFF) {
            uint8_t type;
            uint32_t length;
            if (!r.Byte(type) || !r.Vlq(length))
                return std::nullopt;
            const size_t data = r.Position();
            if (!r.Skip(length))
                return std::nullopt;
            if (type == 0x51 && length == 3) {
                // Within the track, since Skip(length) has just passed these three bytes; a zero
                // tempo is ignored.
                const uint32_t micros = (track[data] << 16) | (track[data + 1] << 8) | track[data + 2];
                if (micros > 0)
                    tempos.push_back({ticks, micros});
            }
            running = 0;
            // Bytes after the end-of-track event are not read.
            if (type == 0x2F)
                break;  // end of track
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length;
            if (!r.Vlq(length) || !r.Skip(length))
                return std::nullopt;
            running = 0;
        } else if (status >= 0xF1) {
            // Reached for 0xF1 to 0xFE, since 0xF7 and 0xFF are handled above.
            return std::nullopt;  // no system messages inside a file
        } else {
            running = status;
            for (int i = 0; i < DataBytes(status); ++i) {
                uint8_t data;
                // A data byte with its top bit set is refused.
                if (!r.Byte(data) || (data & 0x80))
                    return std::nullopt;
            }
        }
    }
    if (ticks > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(ticks);
}

} // namespace

std::optional<MidiFileInfo> ReadMidiFile(std::span<const uint8_t> bytes)
{
    Reader r(bytes);
    uint32_t headerLength, format, tracks, division;
    // The header must be at least six bytes and fit in the file; any bytes past the six are
    // skipped below.
    if (!r.Tag("MThd") || !r.Big(4, headerLength) || headerLength < 6 || headerLength > r.Left())
        return std::nullopt;
    if (!r.Big(2, format) || !r.Big(2, tracks) || !r.Big(2, division) || !r.Skip(headerLength - 6))
        return std::nullopt;
    // Format 0 must hold exactly one track, and a division of zero is refused.
    if (format > 2 || tracks == 0 || division == 0 || (format == 0 && tracks != 1))
        return std::nullopt;
    // SMPTE timing with zero ticks a frame, or with a high byte of 0x80, is refused.
    if ((division & 0x8000) && ((division & 0xFF) == 0 || (division >> 8) == 0x80))
        return std::nullopt;  // SMPTE timing without ticks or frames

    MidiFileInfo info;
    info.Format = static_cast<int>(format);
    info.Tracks = static_cast<int>(tracks);
    info.Division = static_cast<int>(division);
    uint32_t found = 0;
    std::vector<TempoChange> tempos;
    // Chunks are read until `tracks` MTrk chunks have been found; a missing one ends the file
    // early and fails a read.
    while (found < tracks) {
        uint32_t length;
        const bool isTrack = r.Tag("MTrk");
        if (!isTrack && !r.Skip(4))
            return std::nullopt;
        if (!r.Big(4, length) || length > r.Left())
            return std::nullopt;
        if (isTrack) {
            // Only this chunk's bytes are handed over, so an event cannot read into the next
            // chunk.
            const auto trackTicks = ReadTrack(bytes.subspan(r.Position(), length), tempos);
            if (!trackTicks)
                return std::nullopt;
            info.TotalTicks = std::max(info.TotalTicks, *trackTicks);
            ++found;
        }
        // Cannot fail, since length was checked against Left above.
        r.Skip(length);
    }
    // SecondsAt sorts its own copy of the tempo list.
    info.DurationSeconds = SecondsAt(info.TotalTicks, info.Division, std::move(tempos));
    return info;
}
