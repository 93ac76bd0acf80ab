#include "sound/SoundFileReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Far beyond any sound of ours; refuses to read a huge file mis-named.
constexpr qint64 MaxBytes = 64 * 1024 * 1024;
// A tune is rendered whole before it loops: five minutes take 53 MB.
constexpr double MaxMidiSeconds = 5 * 60;

[[noreturn]] void Refuse(SoundResult code, const QString& what, const QString& path)
{
    throw SoundFileProblem{code, what + QStringLiteral(" (") + path + QStringLiteral(")")};
}

bool IsRiffWave(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF")
        && std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE");
}

} // namespace

SoundFileData ReadSoundFile(const QString& path)
{
    if (path.isEmpty())
        throw SoundFileProblem{SoundNoFileName, QStringLiteral("ファイル名が指定されていません")};
    const QFileInfo info(path);
    if (!info.exists())
        Refuse(SoundMissing, QStringLiteral("ファイルが見つかりません"), path);
    if (!info.isFile())
        Refuse(SoundNotAFile, QStringLiteral("ファイルではありません"), path);
    if (info.size() > MaxBytes)
        Refuse(SoundTooLarge, QStringLiteral("ファイルが大きすぎます"), path);

    const QString suffix = info.suffix().toLower();
    SoundFileData data;
    if (suffix == QStringLiteral("mid") || suffix == QStringLiteral("midi"))
        data.IsMidi = true;
    else if (suffix != QStringLiteral("wav"))
        Refuse(SoundUnknownKind, QStringLiteral("この種類のファイルを再生できる装置がありません"), path);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(SoundUnreadable, QStringLiteral("ファイルを読めません"), path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxBytes)
        Refuse(SoundUnreadable, QStringLiteral("ファイルを読めません"), path);
    data.Bytes.assign(bytes.begin(), bytes.end());

    if (data.IsMidi) {
        const auto midi = ReadMidiFile(data.Bytes);
        if (!midi)
            Refuse(SoundBadMidi, QStringLiteral("MIDI ファイルとして読めません"), path);
        if (!(midi->DurationSeconds <= MaxMidiSeconds))
            Refuse(SoundTooLarge, QStringLiteral("MIDI ファイルが長すぎます"), path);
        data.Midi = *midi;
    } else if (!IsRiffWave(data.Bytes)) {
        Refuse(SoundBadWave, QStringLiteral("WAVE ファイルとして読めません"), path);
    }
    return data;
}
