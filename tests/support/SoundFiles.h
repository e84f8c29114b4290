#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// Small sound files made on the spot, for the audio layer and the sound
// system. Samples are interleaved floats -1..1.

// A sine of the given peak, the same on every channel.
std::vector<float> SineSamples(float frequency, float peak, int frames, int channels, int rate);

// OGG Vorbis through the project's writer (quality 0.4).
std::string OggBytes(const std::vector<float>& samples, int channels, int rate);

// PCM WAV, 16-bit.
std::string WavBytes(const std::vector<int16_t>& samples, int channels, int rate);

}  // namespace support
