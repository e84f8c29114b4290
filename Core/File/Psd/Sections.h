#pragma once

#include <cstddef>
#include <cstdint>

#include "Core/File/Psd/Document.h"

// The section readers behind LoadDocument. Each leaves the input at the end
// of its section.
namespace psd {

Status ReadImageResources(Input& input, Document& document);
Status ReadLayerAndMaskInfo(Input& input, Document& document);
Status ReadImageData(Input& input, Document& document);

// An upper bound of the pixels a JPEG of so many bytes is allowed to decode
// to; larger thumbnails are refused before their buffers are made.
uint64_t MaxJpegPixels(uint64_t compressedBytes);

// Decodes a JPEG thumbnail into thumbnail.pixels; the decoded size must be
// the thumbnail's width and height.
Status DecodeJpegThumbnail(const uint8_t* data, size_t size, Thumbnail& thumbnail);

}  // namespace psd
