#pragma once

#include <cstddef>
#include <vector>

#include "Audio/Audio.h"

namespace audio {

// The longest sample the layer keeps, in output frames. Samples are sound
// effects, the longest of the game's about a second; each second kept costs
// 353 KB, so a level's effects at this cap still fit in tens of megabytes,
// and a tiny damaged file cannot grow into gigabytes. Music streams.
constexpr std::size_t kMaxSampleFrames = 10u * kOutputRate;

// Decodes a whole OGG Vorbis ("OggS" at the start) or WAV file from memory
// into interleaved stereo float at the output rate. False when the data is
// damaged, in a format the layer cannot convert, or longer than maxFrames
// (the data check reads whole music tracks through it too).
[[nodiscard]] bool DecodeSample(const void* data, std::size_t length, std::vector<float>& pcm,
                                std::size_t maxFrames = kMaxSampleFrames);

// Fails the call for a sample past maxFrames, saying how long it lasts when
// seconds tells (the file's own length, past the cap).
bool FailTooLong(double seconds, std::size_t maxFrames);

// The WAV half of DecodeSample, through SDL.
[[nodiscard]] bool DecodeWav(const void* data, std::size_t length, std::vector<float>& pcm, std::size_t maxFrames);

}  // namespace audio
