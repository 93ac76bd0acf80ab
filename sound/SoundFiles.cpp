#include "sound/SoundFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <system_error>
#include <utility>

namespace {

std::filesystem::path& FolderOverride()
{
    static std::filesystem::path folder;
    return folder;
}

} // namespace

std::filesystem::path ProgramFolder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    // The executable's own path as the kernel has it, byte for byte; Qt's
    // answer is empty for a path that is not valid in the locale's encoding.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return executable.parent_path();
    return SystemPath(QCoreApplication::applicationDirPath());
}

std::filesystem::path SoundFilePath(const char* bareName)
{
    return ProgramFolder() / bareName;
}

std::filesystem::path SetProgramFolder(const std::filesystem::path& folder)
{
    return std::exchange(FolderOverride(), folder);
}

std::filesystem::path SetProgramFolder(const QString& folder)
{
    return SetProgramFolder(SystemPath(folder));
}

QString DisplayPath(const std::filesystem::path& path)
{
    return QString::fromLocal8Bit(path.native());
}

std::filesystem::path SystemPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
