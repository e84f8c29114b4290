/*
 * Makes small sound files in memory: sine samples, OGG Vorbis bytes from the project's encoder,
 * and PCM WAV built by hand with little-endian header fields.
 */
#include "support/SoundFiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/ogg/OggWriter.h"

namespace support {

namespace {

void PutU32(std::string& out, uint32_t value) {
    // Writes the least significant byte first, so 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::vector<float> SineSamples(float frequency, float peak, int frames, int channels, int rate) {
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    // Radians per frame: 441 Hz at 44100 Hz gives 2π/100, which is one cycle every 100 frames.
    const double step = 2.0 * 3.14159265358979323846 * frequency / rate;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) samples.push_back(peak * static_cast<float>(std::sin(step * i)));
    return samples;
}

std::string OggBytes(const std::vector<float>& samples, int channels, int rate) {
    std::string out, error;
    // A failed encode prints the encoder's message and aborts, so callers never receive a partial
    // buffer.
    if (tools::EncodeOggVorbis(samples, channels, rate, 0.4f, out, error) != 0) {
        std::fprintf(stderr, "OggBytes: %s\n", error.c_str());
        std::abort();
    }
    return out;
}

std::string WavBytes(const std::vector<int16_t>& samples, int channels, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size counts everything after this field. That is "WAVE" (4), the fmt chunk header
    // and body (8 + 16), and the data chunk header (8), giving 36 plus the sample bytes; four mono
    // samples give 44.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<uint32_t>(channels));
    PutU32(out, static_cast<uint32_t>(rate));
    // With two bytes per sample, 44100 Hz stereo gives a byte rate of 176400 and a block align of
    // 4.
    PutU32(out, static_cast<uint32_t>(rate * channels * 2));
    PutU16(out, static_cast<uint32_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    // The cast keeps the two's-complement bits, so -1 is written as FF FF.
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace support
