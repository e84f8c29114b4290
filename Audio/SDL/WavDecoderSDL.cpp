#include <SDL.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Audio/Converter.h"
#include "Audio/Error.h"
#include "Audio/SampleDecoder.h"

namespace audio {

namespace {

// Frees what SDL_LoadWAV_RW allocated.
struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

uint32_t LoadU32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// SDL allocates each chunk at the size the file declares before it reads a
// byte, so a file of a hundred bytes could ask for gigabytes. Only a RIFF
// WAVE file whose chunks all fit in the bytes at hand goes to SDL.
bool ChunksFit(const uint8_t* data, std::size_t length) {
    if (length < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    if (LoadU32(data + 4) > length - 8) return false;
    std::size_t at = 12;
    while (length - at >= 8) {
        const uint32_t size = LoadU32(data + at + 4);
        if (size > length - at - 8) return false;
        // Chunks are padded to even sizes.
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
        if (at > length) break;
    }
    return true;
}

}  // namespace

bool DecodeWav(const void* data, std::size_t length, std::vector<float>& pcm, std::size_t maxFrames) {
    if (length > INT_MAX || !ChunksFit(static_cast<const uint8_t*>(data), length))
        return Fail("no WAV data whose chunks fit its " + std::to_string(length) + " bytes");
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (!source) return Fail(std::string("SDL: ") + SDL_GetError());
    SDL_AudioSpec spec{};
    WavBuffer buffer;
    Uint32 bytes = 0;
    // Closes the source whatever happens.
    if (!SDL_LoadWAV_RW(source, 1, &spec, &buffer.data, &bytes)) return Fail(std::string("SDL: ") + SDL_GetError());

    std::unique_ptr<Converter> converter = Converter::Create(spec.channels, spec.freq);
    const uint32_t frameBytes = static_cast<uint32_t>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (!converter) return false;
    if (frameBytes == 0) return Fail("WAV frames of 0 bytes");
    const uint64_t sourceFrames = bytes / frameBytes;
    const uint64_t rate = static_cast<uint64_t>(spec.freq);
    // What the converter makes of them, to the frame: a sample of exactly
    // the cap's length fits.
    const uint64_t outputFrames = (sourceFrames * kOutputRate + rate - 1) / rate;
    if (sourceFrames == 0) return Fail("WAV data without a frame");
    if (outputFrames > maxFrames)
        return FailTooLong(static_cast<double>(sourceFrames) / static_cast<double>(rate), maxFrames);

    // SDL changes the sample format only; the converter does the rest.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0)
        return Fail(std::string("SDL: ") + SDL_GetError());
    const uint64_t sourceBytes = sourceFrames * frameBytes;
    if (sourceBytes * static_cast<uint64_t>(cvt.len_mult) > INT_MAX)
        return Fail("WAV data too large to convert (" + std::to_string(sourceBytes) + " bytes)");
    std::vector<Uint8> work(static_cast<std::size_t>(sourceBytes) * static_cast<std::size_t>(cvt.len_mult));
    std::copy(buffer.data, buffer.data + sourceBytes, work.begin());
    cvt.buf = work.data();
    cvt.len = static_cast<int>(sourceBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return Fail(std::string("SDL: ") + SDL_GetError());

    converter->Put(reinterpret_cast<const float*>(work.data()), static_cast<uint32_t>(sourceFrames));
    converter->Flush();
    const uint32_t ready = converter->Available();
    pcm.assign(static_cast<std::size_t>(ready) * 2, 0.0f);
    pcm.resize(static_cast<std::size_t>(converter->Get(pcm.data(), ready)) * 2);
    return !pcm.empty() || Fail("WAV data without a frame");
}

}  // namespace audio
