#pragma once

#include <string>
#include <vector>

#include "Core/Base/Result.h"

namespace tools {

// Encodes interleaved float PCM (-1..1) as an OGG Vorbis file in memory,
// variable bit rate at the given quality (-0.1..1). The stream's serial
// number is fixed, so the same samples give the same bytes on every run.
// 1 for a channel count other than 1 or 2, a rate outside 8000..192000, or
// a failing encoder, with the reason in error.
QNResultEnum EncodeOggVorbis(const std::vector<float>& samples, int channels, int rate, float quality, std::string& out,
                             std::string& error);

}  // namespace tools
