// libFuzzer target: the wave source every wave goes through, from the
// header read when it is opened to the frames decoded and brought to the
// output rate as it plays, and a seek. Any input is refused or decodes;
// nothing else happens.

#include "sound/WaveSource.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("wave", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::lseek(fd, 0, SEEK_SET) != 0)
        __builtin_trap();
    std::string why;
    const auto source = WaveSource::Open(fd, why);
    if (!source)
        return 0;
    // A header may claim hours: a few seconds of it are enough here.
    std::vector<int16_t> frames(2 * 4096);
    for (size_t done = 0; done < 44100 * 4; done += 4096) {
        if (source->Read(frames.data(), 4096) < 4096)
            break;
    }
    if (source->Seek(source->Frames() / 2))
        source->Read(frames.data(), 4096);
    return 0;
}
