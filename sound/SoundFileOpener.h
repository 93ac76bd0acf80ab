#pragma once
// Opens a sound file for a player: checks that it is a file, that it is
// what its name says (".mid" a Standard MIDI File, ".wav" a RIFF WAVE) and
// that it plays, with the same libraries that then make its frames, and
// hands its making to the decoder. Throws SoundDeviceError with a readable
// description that names the file.

#include "sound/Sound.h"

#include <filesystem>
#include <memory>

class DecoderService;

std::shared_ptr<Sound> OpenSoundFile(const std::filesystem::path& path, DecoderService& decoder);
