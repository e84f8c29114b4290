#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/File/ImageData.h"

namespace render {

// The image library trusts the headers it reads: it seeks to offsets and
// allocates for sizes and counts it never checks against the file. Each file
// is therefore checked here, whole, before the library sees it.

// The most pixels an image may declare, counted over every frame the library
// builds: the limit of every picture.
constexpr uint64_t kMaxDevilPixels = ImageData::kMaxPixels;
// The most frames a GIF may hold. The game's pictures are single frames; the
// library's time grows with the square of the frame count, and each frame is
// a whole screen of pixels.
constexpr uint32_t kMaxDevilFrames = 64;
// The most scans a JPEG may hold (libjpeg-turbo's own limit for files it
// cannot trust), and the most pixels its scans may cover in all: the library
// passes over the whole image once a scan, even for a scan of a few bytes. A
// picture at the pixel limit may use 32 scans (a progressive JPEG usually
// has about ten), a smaller one more.
constexpr uint32_t kMaxJpegScans = 500;
constexpr uint64_t kMaxJpegScannedPixels = kMaxDevilPixels * 32;
// The most chunks a PNG may hold, of any kind. The library reads each on its
// own; a picture at the pixel limit written in chunks of 1 KiB has fewer.
constexpr uint32_t kMaxPngChunks = 16384;

// Why the library must not decode these bytes as an image of the library's
// type (IL_BMP, IL_GIF, IL_JPG, IL_PNG, IL_TGA), or empty when it may.
std::wstring DevilFileRefusal(unsigned int type, const std::vector<uint8_t>& bytes);

// Cuts a PNG the check let through down to the chunks its pixels are made
// from (IHDR, PLTE, tRNS, bKGD, IDAT, IEND), in their order: the library
// inflates every compressed text chunk before it reaches the pixels, and the
// game's pictures carry nothing else.
void KeepPngChunksThatMakePixels(std::vector<uint8_t>& bytes);

}  // namespace render
