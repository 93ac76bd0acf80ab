// libFuzzer target: the MIDI file reader that every tune goes through when
// it is opened. Any input either reads or is refused; nothing else happens.

#include "sound/MidiFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto info = ReadMidiFile({data, size});
    if (info && (info->Tracks < 1 || std::isnan(info->DurationSeconds) || info->DurationSeconds < 0))
        std::abort();
    return 0;
}
