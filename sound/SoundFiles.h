#pragma once
// Where the sound files are: in the program's own folder, next to the
// executable. This is the one place that makes a sound file's full name.

#include <QString>

// The folder of the running executable, with its trailing "/".
QString ProgramFolder();

// The folder followed directly by the bare file name.
QString SoundFile(const char* bareName);

// Tests point the program at a folder of their own.
void SetProgramFolder(const QString& folder);
