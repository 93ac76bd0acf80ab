// libFuzzer target: the wave file reader, and for every wave it lets
// through, the decoding by SDL into the mixer's format that the player's
// worker does. Any input is refused or decodes; nothing else happens.

#include "sound/SoundFileReader.h"
#include "sound/WaveDecoder.h"
#include "sound/WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto info = ReadWaveFile({data, size});
    if (!info || !(info->DurationSeconds <= MaxSoundSeconds) || !WaveFitsInMemory(*info))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    DeclareWhatIsThere(bytes, *info);
    const auto out = MakeWaveBuffer(*info);
    DecodeWave(bytes, *out);
    return 0;
}
