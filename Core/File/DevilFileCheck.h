#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// The image library trusts the headers it reads: it seeks to offsets and
// allocates for sizes and counts it never checks against the file. Each file
// is therefore checked here, whole, before the library sees it.

// The most pixels an image may declare (the game's largest picture has about
// one million), and the most bytes its decoded frames may take at four bytes
// a pixel.
constexpr uint64_t kMaxDevilPixels = uint64_t{16} << 20;
constexpr uint64_t kMaxDevilDecodedBytes = uint64_t{256} << 20;

// Why the library must not decode these bytes as an image of the library's
// type (IL_BMP, IL_GIF, IL_JPG, IL_PNG, IL_TGA), or empty when it may.
std::wstring DevilFileRefusal(unsigned int type, const std::vector<uint8_t>& bytes);

}  // namespace render
