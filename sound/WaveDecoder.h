#pragma once
// Decodes a wave file into the mixer's format with SDL's own decoder and
// rate converter: the file's bytes are never handed to a mixer library
// whose loader frees a buffer twice when a wave holds less than one frame.

#include "sound/SampleBuffer.h"
#include "sound/WaveFile.h"

#include <cstdint>
#include <memory>
#include <vector>

// The buffer for the decoded wave: room for every frame it can make.
std::shared_ptr<SampleBuffer> MakeWaveBuffer(const WaveFileInfo& info);

// Fills the buffer block by block, stopping early when it is cancelled;
// false when SDL cannot decode the file after all.
bool DecodeWave(const std::vector<uint8_t>& bytes, SampleBuffer& out);
