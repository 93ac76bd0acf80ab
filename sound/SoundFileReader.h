#pragma once
// Reads a sound file for a player and checks that it is what its name says,
// before any of it reaches the mixer or the synthesiser.

#include "sound/MidiFile.h"

#include <QString>

#include <cstdint>
#include <vector>

// Result codes of a failed open.
enum SoundResult {
    SoundOk = 0,
    SoundNoFileName,
    SoundMissing,
    SoundNotAFile,
    SoundUnreadable,
    SoundTooLarge,
    SoundUnknownKind,
    SoundBadWave,
    SoundBadMidi,
    SoundNoSynth,
    SoundDeviceBusy,
};

struct SoundFileData {
    bool IsMidi = false;
    std::vector<uint8_t> Bytes;
    MidiFileInfo Midi;
};

// Thrown with the result code and the description for the error box.
struct SoundFileProblem {
    SoundResult Code;
    QString Description;
};

// The file's bytes, checked: a regular readable file, ".mid" holding a
// Standard MIDI File or ".wav" holding a RIFF WAVE. Throws SoundFileProblem.
SoundFileData ReadSoundFile(const QString& path);
