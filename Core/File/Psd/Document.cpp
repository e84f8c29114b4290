/*
 * Loads a Photoshop document from a file or a memory source into a Document by reading its
 * sections in file order: header, colour-mode data, image resources, layer and mask information,
 * then image data. Load runs the sections on a fresh Document and hands it to the caller only when
 * every section returns Ok. An allocation failure in any section becomes OutOfMemory instead of
 * escaping. CountPicture and ChargeDecoding add each picture's pixels and decoding bytes to
 * running totals on the Document, which later sections keep adding to. Blend keys and colour
 * structures are also decoded here for the other sections.
 */
#include "Core/File/Psd/Document.h"

#include <array>
#include <new>

#include "Core/File/Psd/ChannelDecoder.h"
#include "Core/File/Psd/ColorConversion.h"
#include "Core/File/Psd/Input.h"
#include "Core/File/Psd/Sections.h"

namespace psd {

namespace {

// A key's index here is its blend-mode number. For example, "mul " is at index 3 and "scrn" at
// index 7, so reordering the list changes every stored blend mode.
constexpr std::array<uint32_t, 24> kBlendKeys = {
    FourCC("norm"), FourCC("diss"), FourCC("dark"), FourCC("mul "), FourCC("idiv"), FourCC("lbrn"),
    FourCC("lite"), FourCC("scrn"), FourCC("div "), FourCC("lddg"), FourCC("over"), FourCC("sLit"),
    FourCC("hLit"), FourCC("vLit"), FourCC("lLit"), FourCC("pLit"), FourCC("hMix"), FourCC("diff"),
    FourCC("smud"), FourCC("hue "), FourCC("sat "), FourCC("colr"), FourCC("lum "), FourCC("pass"),
};

// The fields add up to 26 bytes: signature 4, version 2, reserved 6, channel count 2, height 4,
// width 4, depth 2 and mode 2.
constexpr uint64_t kHeaderSize = 26;

Status ReadHeader(Input& input, Document& document) {
    // This check comes before any read, so none of the fixed-size header reads can pass the end of
    // the data.
    if (input.Remaining() < kHeaderSize) return Status::ShortData;
    if (input.ReadU32() != FourCC("8BPS")) return Status::NotPsd;
    if (input.ReadU16() != 1) return Status::BadVersion;
    input.Skip(6);
    document.channelCount = input.ReadU16();
    const uint32_t height = input.ReadU32();
    const uint32_t width = input.ReadU32();
    document.depth = input.ReadU16();
    document.mode = input.ReadU16();
    if (document.depth != 1 && document.depth != 8 && document.depth != 16) return Status::BadDepth;
    switch (document.mode) {
        case MODE_BITMAP:
        case MODE_GRAYSCALE:
        case MODE_INDEXED:
        case MODE_RGB:
        case MODE_CMYK:
        case MODE_MULTICHANNEL:
        case MODE_DUOTONE:
        case MODE_LAB:
            break;
        default:
            return Status::BadMode;
    }
    // The sides are compared as unsigned before the cast to int, so a side above 0x7FFFFFFF is
    // rejected instead of turning negative.
    if (width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide)) return Status::TooLarge;
    document.width = static_cast<int>(width);
    document.height = static_cast<int>(height);
    // The merged image is a picture of the document wherever it is read: a
    // buffer of every channel at once, and its pixels.
    const ParseMode mode = document.parseMode;
    // Only the modes that decode the merged image are charged for it; every other mode returns Ok
    // without counting anything.
    if (mode != ParseMode::Everything && mode != ParseMode::NoThumbnail && mode != ParseMode::AlphaChannels)
        return Status::Ok;
    if (const Status status = CountPicture(document, width, height); status != Status::Ok) return status;
    const size_t channelSize = ShapeOf(document.width, document.height, document.depth).Size();
    // The charge is every channel's buffer plus 4 bytes per ARGB pixel of the composite. For
    // example, a 1000 x 1000 image adds 4,000,000 bytes on top of its channels.
    return ChargeDecoding(document, uint64_t(channelSize) * document.channelCount + 4 * uint64_t(width) * height);
}

Status ReadColorModeData(Input& input, Document& document) {
    const uint32_t length = input.ReadU32();
    // A zero length means there is no colour-mode data, and the palette stays empty.
    if (length == 0) return Status::Ok;
    // Checking against the remaining bytes keeps the buffer below from being sized beyond the data
    // that exists.
    if (length > input.Remaining()) return Status::ShortData;
    const uint64_t end = input.Position() + length;
    // Three runs: every red byte, then every green, then every blue.
    const size_t count = length / 3;
    // A length of 768 gives 256 entries. When the length is not a multiple of 3, the leftover
    // bytes go unread, and SeekTo(end) passes over them.
    std::vector<uint8_t> bytes(count * 3);
    if (input.ReadBytes(bytes.data(), bytes.size()) != bytes.size()) return Status::ShortData;
    document.palette.resize(count);
    for (size_t i = 0; i < count; ++i)
        document.palette[i] = PackArgb(255, bytes[i], bytes[count + i], bytes[2 * count + i]);
    input.SeekTo(end);
    return Status::Ok;
}

Status RunSections(Input& input, Document& document) {
    if (input.Length() == 0) return Status::ShortData;
    Status status = ReadHeader(input, document);
    // HeaderOnly stops here. Otherwise each section starts where the previous one ended, so the
    // order of the calls below must follow the file.
    if (status != Status::Ok || document.parseMode == ParseMode::HeaderOnly) return status;
    if ((status = ReadColorModeData(input, document)) != Status::Ok) return status;
    if ((status = ReadImageResources(input, document)) != Status::Ok) return status;
    if ((status = ReadLayerAndMaskInfo(input, document)) != Status::Ok) return status;
    return ReadImageData(input, document);
}

Status Load(Source& source, std::unique_ptr<Document>& out, ParseMode mode) {
    auto document = std::make_unique<Document>();
    document->parseMode = mode;
    Input input(source);
    Status status = Status::Ok;
    // Only std::bad_alloc is turned into a status; any other exception propagates to the caller.
    try {
        status = RunSections(input, *document);
    } catch (const std::bad_alloc&) {
        status = Status::OutOfMemory;
    }
    // On failure the partly read document is freed, and out keeps whatever it held before.
    if (status == Status::Ok) out = std::move(document);
    return status;
}

}  // namespace

Status CountPicture(Document& document, uint64_t width, uint64_t height) {
    // Dividing instead of multiplying keeps width x height from overflowing in the test. A zero
    // width skips the test and adds nothing.
    if (width > 0 && height > kMaxPicturePixels / width) return Status::TooManyPixels;
    // The total accumulates over every picture of the document and is never reset, so many small
    // pictures can still exceed kMaxDocumentPixels.
    document.declaredPixels += width * height;
    if (document.declaredPixels > kMaxDocumentPixels) return Status::TooManyPixelsInAll;
    return Status::Ok;
}

Status ChargeDecoding(Document& document, uint64_t bytes) {
    document.chargedBytes += bytes;
    if (document.chargedBytes > kMaxDocumentBytes) return Status::TooManyBytesInAll;
    return Status::Ok;
}

int BlendModeFromKey(uint32_t key) {
    for (size_t i = 0; i < kBlendKeys.size(); ++i) {
        if (kBlendKeys[i] == key) return static_cast<int>(i);
    }
    // An unlisted key yields 0, the same number as "norm".
    return 0;
}

int ReadBlendKey(Input& input) { return BlendModeFromKey(input.ReadU32()); }

uint32_t ReadColor(Input& input) {
    const uint16_t space = input.ReadU16();
    std::array<uint8_t, 4> components{};
    // Only the high byte of each 16-bit component is kept: 0xFFFF becomes 0xFF and 0x8000 becomes
    // 0x80.
    for (uint8_t& c : components) c = static_cast<uint8_t>(input.ReadU16() >> 8);
    return ColorStructureToArgb(space, components);
}

Status LoadDocument(std::unique_ptr<Document>& out, const std::string& path) {
    return LoadDocument(path, out, ParseMode::Everything);
}

Status LoadDocument(const std::string& path, std::unique_ptr<Document>& out, ParseMode mode) {
    // An empty path fails at once, without an open attempt.
    if (path.empty()) return Status::CannotOpen;
    std::unique_ptr<Source> source = OpenFileSource(path);
    if (!source) return Status::CannotOpen;
    return Load(*source, out, mode);
}

Status LoadDocumentFromMemory(const uint8_t* data, uint64_t size, std::unique_ptr<Document>& out, ParseMode mode) {
    std::unique_ptr<Source> source = MakeMemorySource(data, size);
    return Load(*source, out, mode);
}

}  // namespace psd
