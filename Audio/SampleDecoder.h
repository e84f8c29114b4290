#pragma once

#include <cstddef>
#include <vector>

#include "Audio/Audio.h"

namespace audio {

// The longest sample the layer keeps, in output frames: sound effects are
// short, and a tiny damaged file must not grow into gigabytes.
constexpr std::size_t kMaxSampleFrames = 180u * kOutputRate;

// Decodes a whole OGG Vorbis ("OggS" at the start) or WAV file from memory
// into interleaved stereo float at the output rate. False when the data is
// damaged, in a format the layer cannot convert, or too long.
[[nodiscard]] bool DecodeSample(const void* data, std::size_t length, std::vector<float>& pcm);

// The WAV half of DecodeSample, through SDL.
[[nodiscard]] bool DecodeWav(const void* data, std::size_t length, std::vector<float>& pcm);

}  // namespace audio
