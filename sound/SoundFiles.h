#pragma once
// Where the sound files are: in the program's own folder, next to the
// executable. This is the one place that makes a sound file's full name.
// Paths are kept as the bytes the system gives, so that a folder whose name
// is not UTF-8 (an old archive unpacked as it was made) still works.

#include <QString>

#include <filesystem>

// The folder of the running executable.
std::filesystem::path ProgramFolder();

// The folder followed directly by the bare file name.
std::filesystem::path SoundFilePath(const char* bareName);

// Tests point the program at a folder of their own; an empty path goes back
// to the executable's folder. Returns the folder set before.
std::filesystem::path SetProgramFolder(const std::filesystem::path& folder);
std::filesystem::path SetProgramFolder(const QString& folder);

// A path for the error box, its bytes shown as well as they can be.
QString DisplayPath(const std::filesystem::path& path);
// A path Qt names (a temporary folder, say) as the system's bytes.
std::filesystem::path SystemPath(const QString& path);
