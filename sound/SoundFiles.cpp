#include "sound/SoundFiles.h"

#include <QCoreApplication>

namespace {

QString& FolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString ProgramFolder()
{
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString SoundFile(const char* bareName)
{
    return ProgramFolder() + QString::fromUtf8(bareName);
}

void SetProgramFolder(const QString& folder)
{
    FolderOverride() = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
