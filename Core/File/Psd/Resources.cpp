/*
 * Reads the image-resources section: a u32 length, then blocks of "8BIM", a u16 id, a padded name,
 * a u32 size and data padded to an even size. ReadImageResources walks the blocks by position and,
 * for ids that Wanted accepts under the document's parse mode, calls ReadResource with the data's
 * end. ReadResource fills document.resources. ReadThumbnail checks the picture limits through
 * CountPicture and ChargeDecoding before it reads any JPEG bytes for DecodeJpegThumbnail. The
 * three alpha resources share one table through EnsureAlphaTable, so whichever of them comes first
 * fixes the table's size.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Core/File/Psd/Input.h"
#include "Core/File/Psd/Sections.h"

namespace psd {

namespace {

// Ids this reader handles; ReadResource skips every other id through its default case.
enum ResourceId : uint16_t {
    RES_RESOLUTION = 1005,
    RES_ALPHA_NAMES = 1006,
    RES_DISPLAY_INFO = 1007,
    RES_CAPTION = 1008,
    RES_TARGET_LAYER = 1024,
    RES_GROUP_IDS = 1026,
    RES_THUMBNAIL_OLD = 1033,
    RES_PROTECTED = 1034,
    RES_THUMBNAIL = 1036,
    RES_GLOBAL_ANGLE = 1037,
    RES_EFFECTS_VISIBLE = 1042,
    RES_ALPHA_UNICODE_NAMES = 1045,
    RES_INDEXED_COUNT = 1046,
    RES_TRANSPARENCY_INDEX = 1047,
    RES_GLOBAL_ALTITUDE = 1049,
    RES_ALPHA_IDS = 1053,
    RES_VERSION_INFO = 1057,
    RES_EXIF_1 = 1058,
    RES_EXIF_3 = 1059,
};

// Six u32 fields and two u16 fields: 6*4 + 2*2 = 28 bytes come before the JPEG data.
constexpr uint32_t kThumbnailHeaderSize = 28;

// With AlphaChannels, only the three alpha ids pass. With NoThumbnail, every id but the two
// thumbnails passes. Any mode not listed reads every id.
bool Wanted(ParseMode mode, uint16_t id) {
    switch (mode) {
        case ParseMode::AlphaChannels:
            return id == RES_ALPHA_NAMES || id == RES_ALPHA_UNICODE_NAMES || id == RES_ALPHA_IDS;
        case ParseMode::ThumbnailOnly:
            return id == RES_THUMBNAIL_OLD || id == RES_THUMBNAIL;
        case ParseMode::ResourcesOnly:
            return id == RES_EXIF_1 || id == RES_EXIF_3;
        case ParseMode::NoThumbnail:
            return id != RES_THUMBNAIL_OLD && id != RES_THUMBNAIL;
        default:
            return true;
    }
}

// A short string: a length byte, then that many bytes, within end.
std::string ReadShortString(Input& input, uint64_t end) {
    const uint8_t length = input.ReadU8();
    // The length is clipped to the bytes left before end, and is zero once the position is past
    // end. For example, a length byte of 10 with 4 bytes left gives 4 characters.
    std::string text(std::min<uint64_t>(length, end > input.Position() ? end - input.Position() : 0), '\0');
    // The string keeps only as many bytes as ReadBytes reports read.
    text.resize(input.ReadBytes(text.data(), text.size()));
    return text;
}

// The first of the three alpha resources fixes the channel count; the later
// ones fill at most that many entries.
void EnsureAlphaTable(Document& document, size_t count) {
    ImageResources& r = document.resources;
    // Later calls change nothing, so the table keeps the size that the first alpha resource gave
    // it.
    if (r.hasAlphaChannels) return;
    r.hasAlphaChannels = true;
    // The alpha channels are the last ones. With 5 channels and 2 names, alphaCount is 2 and
    // firstAlpha is 3; with 9 names, alphaCount is clipped to 5 and firstAlpha is 0.
    r.alphaCount = static_cast<int>(std::min<size_t>(count, document.channelCount));
    r.firstAlpha = document.channelCount - r.alphaCount;
    r.alphaChannels.resize(size_t(r.alphaCount));
}

Status ReadThumbnail(Input& input, uint64_t end, Document& document) {
    Thumbnail& t = document.resources.thumbnail;
    if (end - input.Position() < kThumbnailHeaderSize) return Status::ShortData;
    // Both thumbnail ids write this one thumbnail, so a later block replaces every field an
    // earlier one set.
    t = Thumbnail{};
    t.present = true;
    t.format = input.ReadU32();
    t.width = input.ReadU32();
    t.height = input.ReadU32();
    t.rowBytes = input.ReadU32();
    t.totalSize = input.ReadU32();
    t.compressedSize = input.ReadU32();
    t.bitsPerPixel = input.ReadU16();
    t.planes = input.ReadU16();
    // A format of 0 leaves the thumbnail present with its header fields only and no pixels.
    if (t.format == 0) return Status::Ok;
    // The compressed size is clipped to the bytes the block still holds.
    const uint64_t size = std::min<uint64_t>(t.compressedSize, end - input.Position());
    // The pixel bound grows with the data. For example, 1000 bytes allow 1000*4096 + 65536 =
    // 4161536 pixels, so 2000x2000 (4000000 pixels) passes.
    if (size == 0 || t.width == 0 || t.height == 0 || t.width > uint32_t(kMaxSide) || t.height > uint32_t(kMaxSide) ||
        uint64_t(t.width) * t.height > MaxJpegPixels(size))
        return Status::BadThumbnail;
    // The limits are checked before any buffer is made. For a 160x120 thumbnail, the charge is
    // 4*(19200 + 160) = 77440 bytes.
    if (const Status status = CountPicture(document, t.width, t.height); status != Status::Ok) return status;
    // The pixels and one decoded row.
    if (const Status status = ChargeDecoding(document, 4 * (uint64_t(t.width) * t.height + t.width));
        status != Status::Ok)
        return status;
    std::vector<uint8_t> jpeg(size);
    // A short read fails the thumbnail instead of decoding partial data.
    if (input.ReadBytes(jpeg.data(), size) != size) return Status::BadThumbnail;
    return DecodeJpegThumbnail(jpeg.data(), jpeg.size(), t);
}

// Reads one resource whose data ends at end. The caller seeks to the block's end afterwards, so a
// reader that reads fewer bytes than the block holds does not shift the next block.
Status ReadResource(Input& input, uint16_t id, uint64_t end, Document& document) {
    ImageResources& r = document.resources;
    // The data's byte count, used to count the alpha ids and the group ids.
    const uint64_t size = end - input.Position();
    switch (id) {
        case RES_RESOLUTION:
            r.hasResolution = true;
            // The resolutions are 16.16 fixed point: 4718592 / 65536 = 72.0.
            r.hRes = input.ReadU32() / 65536.0;
            r.hResUnit = input.ReadU16();
            r.widthUnit = input.ReadU16();
            r.vRes = input.ReadU32() / 65536.0;
            r.vResUnit = input.ReadU16();
            r.heightUnit = input.ReadU16();
            break;
        case RES_ALPHA_NAMES: {
            std::vector<std::string> names;
            while (input.Position() < end) names.push_back(ReadShortString(input, end));
            EnsureAlphaTable(document, names.size());
            for (size_t i = 0; i < std::min(names.size(), r.alphaChannels.size()); ++i)
                r.alphaChannels[i].name = names[i];
            break;
        }
        case RES_ALPHA_UNICODE_NAMES: {
            std::vector<std::u16string> names;
            std::u16string name;
            while (input.Position() + 4 <= end && ReadUnicodeString(input, end, name)) names.push_back(name);
            EnsureAlphaTable(document, names.size());
            for (size_t i = 0; i < std::min(names.size(), r.alphaChannels.size()); ++i)
                r.alphaChannels[i].unicodeName = names[i];
            break;
        }
        case RES_ALPHA_IDS: {
            // One u32 per channel: 12 bytes give 3 ids. Trailing bytes that make no whole id are
            // not read.
            EnsureAlphaTable(document, size / 4);
            for (size_t i = 0; i < std::min<size_t>(size / 4, r.alphaChannels.size()); ++i)
                r.alphaChannels[i].id = input.ReadU32();
            break;
        }
        case RES_DISPLAY_INFO:
            r.hasDisplayInfo = true;
            r.displayColor = ReadColor(input);
            r.displayOpacity = input.ReadU16();
            r.displayKind = input.ReadU8();
            break;
        case RES_CAPTION:
            r.caption = ReadShortString(input, end);
            break;
        case RES_TARGET_LAYER:
            r.targetLayer = input.ReadU16();
            break;
        case RES_GROUP_IDS:
            r.hasGroupIds = true;
            // One u16 per id; an odd trailing byte is left unread.
            r.groupIds.resize(size / 2);
            for (uint16_t& value : r.groupIds) value = input.ReadU16();
            break;
        case RES_THUMBNAIL_OLD:
        case RES_THUMBNAIL:
            return ReadThumbnail(input, end, document);
        case RES_PROTECTED:
            r.protectedFlag = input.ReadU16();
            break;
        case RES_GLOBAL_ANGLE:
            r.globalAngle = input.ReadU32();
            break;
        case RES_EFFECTS_VISIBLE:
            r.effectsVisible = input.ReadU16();
            break;
        case RES_INDEXED_COUNT:
            r.hasIndexedCount = true;
            r.indexedCount = input.ReadU16();
            break;
        case RES_TRANSPARENCY_INDEX:
            r.hasTransparencyIndex = true;
            r.transparencyIndex = input.ReadU16();
            break;
        case RES_GLOBAL_ALTITUDE:
            r.globalAltitude = input.ReadU32();
            break;
        case RES_VERSION_INFO:
            r.hasVersionInfo = true;
            r.version = input.ReadU32();
            r.hasRealMergedData = input.ReadBool();
            // When either name overruns the data, fileVersion keeps its earlier value.
            if (!ReadUnicodeString(input, end, r.writerName) || !ReadUnicodeString(input, end, r.readerName)) break;
            r.fileVersion = input.ReadU32();
            break;
        default:
            break;
    }
    // Every resource other than the thumbnails returns Ok.
    return Status::Ok;
}

}  // namespace

bool ReadUnicodeString(Input& input, uint64_t end, std::u16string& out) {
    const uint32_t count = input.ReadU32();
    // The count is checked against whole pairs of bytes left: a count of 5 with 9 bytes left
    // fails, since 9/2 is 4. On failure, out is untouched, but the 4 count bytes have already been
    // read.
    if (input.Position() > end || count > (end - input.Position()) / 2) return false;
    out.resize(count);
    for (char16_t& unit : out) unit = static_cast<char16_t>(input.ReadU16());
    return true;
}

// NaN gives 0, 3e9 gives INT32_MAX, and -2.7 truncates to -2.
int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int>(value);
}

// Even 0 bytes allow 65536 pixels.
uint64_t MaxJpegPixels(uint64_t compressedBytes) { return compressedBytes * 4096 + 65536; }

Status ReadImageResources(Input& input, Document& document) {
    const uint32_t length = input.ReadU32();
    // An empty section reads nothing more and succeeds.
    if (length == 0) return Status::Ok;
    // A length beyond the remaining input fails before any block is read.
    if (length > input.Remaining()) return Status::ShortData;
    const uint64_t end = input.Position() + length;
    // The walk ends by position, so a miscounted block cannot shift the
    // sections after it.
    while (input.Position() < end) {
        // The smallest block is 12 bytes: signature 4, id 2, a length byte with its pad byte 2,
        // and size 4.
        if (end - input.Position() < 12) return Status::ShortData;
        if (input.ReadU32() != FourCC("8BIM")) return Status::BadResourceSignature;
        const uint16_t id = input.ReadU16();
        // The name's length byte and text take an even number of bytes.
        const uint8_t nameLength = input.ReadU8();
        // This skips the padded name minus its length byte, which was already read. A name length
        // of 0 skips 1 pad byte; a name length of 3 skips 3 bytes.
        input.Skip(nameLength + 1 + (nameLength + 1) % 2 - 1);
        const uint32_t size = input.ReadU32();
        // The declared data must lie inside the section.
        if (input.Position() > end || size > end - input.Position()) return Status::ShortData;
        const uint64_t dataEnd = input.Position() + size;
        // Data of odd size is padded by one byte. The end is clamped to the section, so an odd
        // last block does not move past it.
        const uint64_t blockEnd = std::min<uint64_t>(dataEnd + size % 2, end);
        // Empty blocks never reach a reader.
        if (size > 0 && Wanted(document.parseMode, id)) {
            const Status status = ReadResource(input, id, dataEnd, document);
            // The first reader that fails ends the whole section with its status.
            if (status != Status::Ok) return status;
        }
        input.SeekTo(blockEnd);
    }
    // Leaves the input exactly at the section's end.
    input.SeekTo(end);
    return Status::Ok;
}

}  // namespace psd
