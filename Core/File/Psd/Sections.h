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

// Counts a picture of the document, read from its header, before anything is
// made for it: TooManyPixels beyond kMaxPicturePixels, TooManyPixelsInAll
// when the pictures so far pass kMaxDocumentPixels.
Status CountPicture(Document& document, uint64_t width, uint64_t height);
// Charges what decoding a picture will hold, worked out from its header
// before any of its data is read: TooManyBytesInAll once the charges so far
// pass kMaxDocumentBytes.
Status ChargeDecoding(Document& document, uint64_t bytes);

// Readers of a layer record's additional-information blocks, each given the
// block's end; known is cleared for a key the reader does not handle.
Status ReadAdjustmentBlock(Input& input, uint32_t key, uint64_t end, LayerRecord& record, bool& known);
Status ReadEffectsBlock(Input& input, uint32_t key, uint64_t end, LayerRecord& record, bool& known);
// Adds an item unless the record already holds kMaxLayerItems.
void AddItem(LayerRecord& record, LayerItem item);

// The patterns of a "Patt" or "Pat2" block ending at end.
Status ReadPatterns(Input& input, uint64_t end, Document& document);

// A u32 count of UTF-16 units, then the units, within end; false when the
// count reaches past it.
[[nodiscard]] bool ReadUnicodeString(Input& input, uint64_t end, std::u16string& out);
// A double truncated toward zero and held inside the int range.
int TruncateToInt(double value);

// An upper bound of the pixels a JPEG of so many bytes is allowed to decode
// to; larger thumbnails are refused before their buffers are made.
uint64_t MaxJpegPixels(uint64_t compressedBytes);

// Decodes a JPEG thumbnail into thumbnail.pixels; the decoded size must be
// the thumbnail's width and height.
Status DecodeJpegThumbnail(const uint8_t* data, size_t size, Thumbnail& thumbnail);

}  // namespace psd
