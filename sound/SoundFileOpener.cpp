/*
 * Turns a file name into a playable sound. Every refusal is a SoundDeviceError whose message ends
 * with the file's displayed path. The lower-cased extension picks the route. A MIDI file is
 * size-checked, read whole, parsed and given to the decoder's OpenTune. A wave keeps its open
 * descriptor, which passes to the wave source. Both routes start in OpenFile, which checks the
 * name and then re-checks the opened descriptor. A wave's first block is made here on the caller's
 * thread before the decoder takes over the rest.
 */
#include "sound/SoundFileOpener.h"

#include "sound/DecoderService.h"
#include "sound/MidiFile.h"
#include "sound/SoundError.h"
#include "sound/SoundFiles.h"
#include "sound/WaveSource.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A MIDI file is read through on the GUI thread when it is opened; this
// bounds that to a few milliseconds. Ours are a few kilobytes.
constexpr off_t MaxMidiBytes = 1024 * 1024;

[[noreturn]] void Refuse(SoundResult code, const char* what, const std::filesystem::path& path)
{
    // The path goes through DisplayPath, so a name that is not valid in the locale still shows;
    // the message is the text followed by " (/folder/name.wav)".
    RaiseSoundError(code, (QString::fromUtf8(what) + QStringLiteral(" (") + DisplayPath(path) + QStringLiteral(")"))
                              .toStdString());
}

// Closes the file on every way out but Release.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Needed because OpenFile returns a named local; the moved-from object is left holding -1, so
    // only one destructor closes the descriptor.
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The file opened for reading, and its size; refused when it is not a
// regular file that can be read.
FileDescriptor OpenFile(const std::filesystem::path& path, off_t& size)
{
    struct stat info {};
    // Checking the name before opening tells a missing file (SoundMissing) apart from any other
    // stat failure (SoundUnreadable), and turns away directories and devices without opening them.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            Refuse(SoundMissing, "ファイルが見つかりません", path);
        Refuse(SoundUnreadable, "ファイルを読めません", path);
    }
    if (!S_ISREG(info.st_mode))
        Refuse(SoundNotAFile, "ファイルではありません", path);
    // Not blocking: the name could have been swapped for a pipe since.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    // The fstat checks the file that was actually opened, not the name checked above, so a swap in
    // between is still refused.
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        Refuse(SoundUnreadable, "ファイルを読めません", path);
    size = info.st_size;
    return file;
}

std::vector<uint8_t> ReadAll(const FileDescriptor& file, off_t size, const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        // A read cut short by a signal is retried. Zero means the file ended early, and the vector
        // is then trimmed to what was read.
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

std::shared_ptr<Sound> OpenTune(const std::filesystem::path& path, DecoderService& decoder)
{
    off_t size = 0;
    const FileDescriptor file = OpenFile(path, size);
    // Checked before any byte is read, so an oversized file is never loaded.
    if (size > MaxMidiBytes)
        Refuse(SoundTooLarge, "ファイルが大きすぎます", path);
    std::vector<uint8_t> bytes = ReadAll(file, size, path);
    const std::optional<MidiFileInfo> info = ReadMidiFile(bytes);
    if (!info)
        Refuse(SoundBadMidi, "MIDI ファイルとして読めません", path);
    const DecoderService::OpenedTune tune = decoder.OpenTune(std::move(bytes), *info);
    switch (tune.Result) {
    case Synthesiser::Result::Ok:
        return tune.Made;
    // NoLibrary and NoSoundFont both become SoundNoSynth, each with its own message; Refused
    // leaves the switch and reaches the SoundBadMidi refusal below.
    case Synthesiser::Result::NoLibrary:
        Refuse(SoundNoSynth, "MIDI を鳴らすシンセサイザー (FluidSynth) を読み込めません", path);
    case Synthesiser::Result::NoSoundFont:
        Refuse(SoundNoSynth, "MIDI の音色ファイル (サウンドフォント) が見つかりません", path);
    case Synthesiser::Result::Refused:
        break;
    }
    Refuse(SoundBadMidi, "MIDI ファイルとして読めません", path);
}

std::shared_ptr<Sound> OpenWave(const std::filesystem::path& path, DecoderService& decoder)
{
    off_t size = 0;
    FileDescriptor file = OpenFile(path, size);
    std::string why;
    // Release hands the descriptor to the wave source, so this FileDescriptor no longer closes it.
    std::unique_ptr<WaveSource> source = WaveSource::Open(file.Release(), why);
    if (!source)
        Refuse(SoundBadWave, "WAVE ファイルとして読めません", path);
    const size_t frames = source->Frames();
    std::shared_ptr<Sound> sound = decoder.NewSound(frames, frames);
    SoundMaker maker(sound, std::move(source));
    // The first piece is decoded now: a wave whose header reads but whose
    // sound does not is refused here, not left silent.
    maker.MakeNext(decoder.Layout().BlockFrames);
    // A Last() of zero after the first piece means the wave yielded no playable frame.
    if (sound->Last() == 0)
        Refuse(SoundBadWave, "WAVE ファイルとして読めません", path);
    // The decoder now owns the maker and its source and makes the remaining blocks.
    decoder.Make(std::move(maker));
    return sound;
}

} // namespace

std::shared_ptr<Sound> OpenSoundFile(const std::filesystem::path& path, DecoderService& decoder)
{
    if (path.empty())
        RaiseSoundError(SoundNoFileName, "ファイル名が指定されていません");
    std::string suffix = path.extension().string();
    // Lower-cased byte by byte, so ".WAV" or ".Mid" match. Only the text after the last dot
    // counts, so "a.wav.bak" is an unknown kind.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    if (suffix == ".mid" || suffix == ".midi")
        return OpenTune(path, decoder);
    if (suffix == ".wav")
        return OpenWave(path, decoder);
    // Reached only for unknown suffixes: a file that does not exist reports SoundMissing rather
    // than SoundUnknownKind.
    if (!std::filesystem::exists(path))
        Refuse(SoundMissing, "ファイルが見つかりません", path);
    Refuse(SoundUnknownKind, "この種類のファイルを再生できる装置がありません", path);
}
