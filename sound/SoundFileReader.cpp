/*
 * Reads a whole sound file into memory and validates it before anything is decoded, throwing
 * SoundDeviceError on each refusal. ReadSoundFile picks MIDI or wave from the lower-cased
 * extension. ReadAll then checks the name, opens it, re-checks the descriptor and reads under a
 * byte cap set per kind. The parsed header is checked for duration and, for a wave, for
 * WaveFitsInMemory. The returned SoundFileData carries the bytes together with the parsed info.
 */
#include "sound/SoundFileReader.h"

#include "sound/SoundError.h"
#include "sound/SoundFiles.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond any sound of ours; refuses to read a huge file mis-named.
constexpr off_t MaxWaveBytes = 64 * 1024 * 1024;
// A MIDI file is read through on the GUI thread when it is opened; this
// bounds that to a few milliseconds. Ours are a few kilobytes.
constexpr off_t MaxMidiBytes = 1024 * 1024;

[[noreturn]] void Refuse(SoundResult code, const char* what, const std::filesystem::path& path)
{
    RaiseSoundError(code, (QString::fromUtf8(what) + QStringLiteral(" (") + DisplayPath(path) + QStringLiteral(")"))
                              .toStdString());
}

// Closes the file on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Refuses by the size the name reports before opening, then bounds the read again by the
// descriptor's size, since the file may change in between.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path, off_t maxBytes)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            Refuse(SoundMissing, "ファイルが見つかりません", path);
        Refuse(SoundUnreadable, "ファイルを読めません", path);
    }
    if (!S_ISREG(info.st_mode))
        Refuse(SoundNotAFile, "ファイルではありません", path);
    if (info.st_size > maxBytes)
        Refuse(SoundTooLarge, "ファイルが大きすぎます", path);

    // Not blocking: the name could have been swapped for a pipe since.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        Refuse(SoundUnreadable, "ファイルを読めません", path);
    // The min stops a file that grew after the first stat from being read past maxBytes: a MIDI
    // file now 3 MiB is read only to 1 MiB. A file that shrank is trimmed below.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min(info.st_size, maxBytes)));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Refuse(SoundUnreadable, "ファイルを読めません", path);
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

SoundFileData ReadSoundFile(const std::filesystem::path& path)
{
    if (path.empty())
        RaiseSoundError(SoundNoFileName, "ファイル名が指定されていません");
    std::string suffix = path.extension().string();
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    SoundFileData data;
    data.IsMidi = suffix == ".mid" || suffix == ".midi";
    // An unknown suffix is refused without reading anything; a name that does not exist reports
    // SoundMissing first.
    if (!data.IsMidi && suffix != ".wav") {
        if (!std::filesystem::exists(path))
            Refuse(SoundMissing, "ファイルが見つかりません", path);
        Refuse(SoundUnknownKind, "この種類のファイルを再生できる装置がありません", path);
    }
    // The cap is 1 MiB for MIDI and 64 MiB for a wave.
    data.Bytes = ReadAll(path, data.IsMidi ? MaxMidiBytes : MaxWaveBytes);

    if (data.IsMidi) {
        const auto midi = ReadMidiFile(data.Bytes);
        if (!midi)
            Refuse(SoundBadMidi, "MIDI ファイルとして読めません", path);
        // Written as a negated <= so that a NaN duration is refused too, since every comparison
        // with NaN is false.
        if (!(midi->DurationSeconds <= MaxSoundSeconds))
            Refuse(SoundTooLong, "MIDI ファイルが長すぎます", path);
        data.Midi = *midi;
    } else {
        const auto wave = ReadWaveFile(data.Bytes);
        if (!wave)
            Refuse(SoundBadWave, "WAVE ファイルとして読めません", path);
        // Same NaN-refusing form as the MIDI check; a wave over five minutes is refused before its
        // memory size is looked at.
        if (!(wave->DurationSeconds <= MaxSoundSeconds))
            Refuse(SoundTooLong, "WAVE ファイルが長すぎます", path);
        if (!WaveFitsInMemory(*wave))
            Refuse(SoundTooLarge, "ファイルが大きすぎます", path);
        data.Wave = *wave;
        DeclareWhatIsThere(data.Bytes, data.Wave);
    }
    return data;
}
