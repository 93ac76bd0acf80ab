/*
 * Loads a whole wave with SDL and pushes its samples through an SDL audio stream that converts
 * them to 16-bit samples at the mixer's channels and rate. The result goes into a SampleBuffer
 * block by block, and each filled stretch is published with SetReady so a reader can start before
 * decoding ends.
 */
#include "sound/WaveDecoder.h"

#include "sound/SdlLibrary.h"
#include "sound/SoundFormat.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The rate converter may make a few frames more than the exact ratio.
constexpr size_t ConverterSlack = 4096;
// Input handed to the converter at a time, in bytes.
constexpr int InputSlice = 64 * 1024;

struct DecodedWave {
    explicit DecodedWave(const SdlLibrary& sdl) : Sdl(sdl) {}
    // Frees the samples on every return path.
    ~DecodedWave() { Sdl.FreeWAV(Samples); }
    const SdlLibrary& Sdl;
    SDL_AudioSpec Format{};
    Uint8* Samples = nullptr;
    Uint32 Length = 0;
};

} // namespace

std::shared_ptr<SampleBuffer> MakeWaveBuffer(const WaveFileInfo& info)
{
    const double frames = std::ceil(static_cast<double>(info.Frames) * OutputRate / info.Rate);
    return std::make_shared<SampleBuffer>(static_cast<size_t>(frames) + ConverterSlack);
}

bool DecodeWave(const std::vector<uint8_t>& bytes, SampleBuffer& out)
{
    const SdlLibrary* sdl = SdlLibrary::Get();
    if (!sdl)
        return false;
    DecodedWave wave(*sdl);
    SDL_AudioStream* stream = nullptr;
    {
        // SDL chooses its converters and builds its resampling filter at the
        // first use, unguarded: two players' workers must not both be first.
        static std::mutex firstUse;
        std::lock_guard lock(firstUse);
        SDL_RWops* source = sdl->RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!source || !sdl->LoadWAV_RW(source, 1, &wave.Format, &wave.Samples, &wave.Length))
            return false;
        stream = sdl->NewAudioStream(wave.Format.format, wave.Format.channels, wave.Format.freq, AUDIO_S16SYS,
                                    OutputChannels, OutputRate);
    }
    if (!stream)
        return false;
    size_t done = 0;
    bool ok = true;
    auto take = [&] {
        while (ok && !out.Cancelled()) {
            // Keeps each get within the buffer and within the block at `done`, since BlockAt gives
            // one block's memory: 100 frames before a block's end, at most 100 are asked for.
            const size_t room = std::min(out.CapacityFrames() - done, SampleBuffer::BlockFrames - done % SampleBuffer::BlockFrames);
            if (room == 0)
                break;
            const int got = sdl->AudioStreamGet(stream, out.BlockAt(done), static_cast<int>(room) * OutputFrameBytes);
            // Below zero is an error; zero means nothing is ready until more input is put or the
            // stream is flushed.
            if (got < 0)
                ok = false;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got) / OutputFrameBytes;
            out.SetReady(done);
        }
    };
    // The converter takes whole frames only.
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(wave.Format.format) / 8 * wave.Format.channels;
    // Rounds the slice down to whole frames, at least one: 24-bit mono gives 21845 frames of 3
    // bytes, 65535 bytes.
    const Uint32 sliceBytes = std::max<Uint32>(1, InputSlice / frameBytes) * frameBytes;
    for (Uint32 at = 0; ok && at < wave.Length && !out.Cancelled(); at += sliceBytes) {
        const int slice = static_cast<int>(std::min<Uint32>(sliceBytes, wave.Length - at));
        ok = sdl->AudioStreamPut(stream, wave.Samples + at, slice) == 0;
        take();
    }
    // Flushing releases what the converter still holds back, and the last take drains it.
    if (ok && sdl->AudioStreamFlush(stream) == 0)
        take();
    sdl->FreeAudioStream(stream);
    return ok;
}
