/*
 * Reads a layered image document's layer and mask section and its merged image data into Document.
 * ReadLayerAndMaskInfo reads every layer record first, then each layer's channel data in the same
 * order, then the global mask and the keyed blocks that follow. Within those blocks, "Lr16"
 * replaces the layer list and pattern blocks go to ReadPatterns. ReadImageData decodes the
 * composite's channels into planes for ConvertPlanes and copies the extra channels. It checks
 * document.layers, so it sees the layers and adds a record built from the composite only when
 * ReadLayerAndMaskInfo ran first. Each read is bounded by an end offset taken from its enclosing
 * length, and sizes are charged through CountPicture and ChargeDecoding before buffers are made.
 */
#include <algorithm>
#include <cstdlib>

#include "Core/File/Psd/ChannelDecoder.h"
#include "Core/File/Psd/ColorConversion.h"
#include "Core/File/Psd/Input.h"
#include "Core/File/Psd/Sections.h"

namespace psd {

namespace {

// The format allows at most 56 channels per image.
constexpr size_t kMaxChannels = 56;
// A block header: signature, key and length.
constexpr uint64_t kBlockHeaderSize = 12;

// Bytes from the reader's position to end, clamped to 0 once the reader has passed end, so
// comparing a length against it cannot underflow.
uint64_t Left(const Input& input, uint64_t end) { return end > input.Position() ? end - input.Position() : 0; }

// right - left and bottom - top within 0 .. kMaxSide, else TooLarge.
Status Extent(int32_t low, int32_t high, int& out) {
    // Computed in 64 bits, so low = INT32_MIN and high = INT32_MAX give 4294967295 and are
    // rejected rather than wrapping; a reversed rectangle such as left 10, right 4 gives -6 and is
    // also reported as TooLarge.
    const int64_t extent = int64_t(high) - int64_t(low);
    if (extent < 0 || extent > kMaxSide) return Status::TooLarge;
    out = static_cast<int>(extent);
    return Status::Ok;
}

// How a layer's channels are decoded: each into a slot of the same size, the
// larger of a channel of the layer and one of its mask (a mask has none at
// depth 1).
struct LayerChannels {
    ChannelShape shape;
    ChannelShape maskShape;
    // Zero at depth 1, which makes ReadLayerPixels skip the mask channel and DecodedBytes charge
    // nothing for it.
    size_t maskSize = 0;
    // Byte size given to every channel, so a layer channel of 5000 bytes with a mask of 8000 makes
    // every slot 8000 bytes.
    size_t slot = 0;
};

LayerChannels ChannelsOf(const LayerRecord& record, uint16_t depth) {
    LayerChannels channels;
    channels.shape = ShapeOf(record.width, record.height, depth);
    channels.maskShape = ShapeOf(record.mask.width, record.mask.height, depth);
    channels.maskSize = depth == 1 ? 0 : channels.maskShape.Size();
    channels.slot = std::max(channels.shape.Size(), channels.maskSize);
    return channels;
}

// What reading a layer's pixels holds at once: a slot for each of its
// channels, its pixels and its mask's bytes.
uint64_t DecodedBytes(const LayerRecord& record, uint16_t depth) {
    const LayerChannels channels = ChannelsOf(record, depth);
    // Nothing is decoded for an empty layer without a mask, and ReadLayerPixels then only skips
    // the stored bytes.
    if (channels.slot == 0) return 0;
    const uint64_t pixels = uint64_t(record.width) * uint64_t(record.height);
    // Slots, then 4 bytes per ARGB pixel, then the kept mask bytes, halved at depth 16 because
    // only one byte of each sample is kept. Example: 3 channels with slot 8000, a 100x50 layer and
    // maskSize 8000 at depth 16 give 24000 + 20000 + 4000 = 48000.
    return uint64_t(channels.slot) * record.channels.size() + 4 * pixels + channels.maskSize / (depth == 16 ? 2 : 1);
}

IndexedColors IndexedOf(const Document& document) {
    const ImageResources& r = document.resources;
    IndexedColors indexed;
    // Only a pointer is stored, so the result is valid only while document lives.
    indexed.palette = &document.palette;
    // Both resources are optional: without them every palette entry shows.
    indexed.count = r.hasIndexedCount ? r.indexedCount : static_cast<int>(document.palette.size());
    // -1 when no entry is transparent.
    indexed.transparent = r.hasTransparencyIndex ? r.transparencyIndex : -1;
    return indexed;
}

Status ReadMaskData(Input& input, uint64_t extraEnd, LayerRecord& record) {
    const uint32_t length = input.ReadU32();
    // The mask data must end within the layer's extra data.
    if (length > Left(input, extraEnd)) return Status::ShortData;
    // The end is fixed before the fields are read, so the reader lands after the mask data
    // whatever its length.
    const uint64_t end = input.Position() + length;
    if (length > 0) {
        LayerMask& mask = record.mask;
        mask.top = input.ReadI32();
        mask.left = input.ReadI32();
        mask.bottom = input.ReadI32();
        mask.right = input.ReadI32();
        mask.defaultColor = input.ReadU8();
        mask.flags = input.ReadU8();
        // The longer form carries the real mask, which replaces the first.
        if (length >= 36) {
            // The second set stores flags before the default colour, the reverse of the first.
            mask.flags = input.ReadU8();
            mask.defaultColor = input.ReadU8();
            mask.top = input.ReadI32();
            mask.left = input.ReadI32();
            mask.bottom = input.ReadI32();
            mask.right = input.ReadI32();
        }
        // The mask's width and height are checked like the layer's; a failure returns before the
        // seek to end.
        Status status = Extent(mask.left, mask.right, mask.width);
        if (status == Status::Ok) status = Extent(mask.top, mask.bottom, mask.height);
        if (status != Status::Ok) return status;
    }
    input.SeekTo(end);
    return Status::Ok;
}

// Any length is accepted: writers commonly store none.
Status ReadBlendingRanges(Input& input, uint64_t extraEnd, LayerRecord& record) {
    const uint32_t length = input.ReadU32();
    if (length > Left(input, extraEnd)) return Status::ShortData;
    const uint64_t end = input.Position() + length;
    if (length >= 8) {
        for (uint16_t& value : record.ranges.composite) value = input.ReadU16();
        // Each channel takes 8 bytes after the 8 composite bytes, and a remainder is dropped.
        // Example: length 44 gives (44 - 8) / 8 = 4 channels, and SeekTo skips the 4 bytes left
        // over; lengths 1 to 7 read nothing.
        record.ranges.channels.resize((length - 8) / 8);
        for (auto& range : record.ranges.channels) {
            for (uint16_t& value : range) value = input.ReadU16();
        }
    }
    input.SeekTo(end);
    return Status::Ok;
}

// end is the block's end without its padding byte, so the readers stop at the real data.
Status ReadAdditionalBlock(Input& input, uint32_t key, uint64_t end, LayerRecord& record) {
    switch (key) {
        case FourCC("luni"): {
            const uint32_t count = input.ReadU32();
            // count is in UTF-16 units of 2 bytes each, so 10 units need 20 bytes before end.
            if (count > Left(input, end) / 2) return Status::ShortData;
            record.hasUnicodeName = true;
            record.unicodeName.resize(count);
            for (char16_t& unit : record.unicodeName) unit = static_cast<char16_t>(input.ReadU16());
            // Some writers count a terminating zero.
            while (!record.unicodeName.empty() && record.unicodeName.back() == u'\0') record.unicodeName.pop_back();
            break;
        }
        case FourCC("lsct"): {
            record.hasSection = true;
            record.sectionType = input.ReadU32();
            // Types 1 and 2 open a group and 3 closes one; any other type leaves kind as it was.
            if (record.sectionType == 1 || record.sectionType == 2)
                record.kind = LAYER_GROUP_START;
            else if (record.sectionType == 3)
                record.kind = LAYER_GROUP_END;
            // The signature and blend key are read only when 8 bytes remain for them; otherwise
            // sectionBlendMode keeps its default.
            if (Left(input, end) >= 8) {
                if (input.ReadU32() != FourCC("8BIM")) return Status::BadDividerSignature;
                record.sectionBlendMode = ReadBlendKey(input);
            }
            break;
        }
        case FourCC("iOpa"):
            record.fillOpacity = input.ReadU8();
            break;
        case FourCC("lnsr"):
            record.nameSource = input.ReadU32();
            break;
        case FourCC("lyid"):
            record.layerId = input.ReadU32();
            break;
        case FourCC("lyvr"):
            record.layerVersion = input.ReadU32();
            break;
        case FourCC("clbl"):
            record.blendClippedElements = input.ReadBool();
            break;
        case FourCC("infx"):
            record.blendInteriorElements = input.ReadBool();
            break;
        case FourCC("knko"):
            record.knockout = input.ReadBool();
            break;
        case FourCC("lmgm"):
            record.layerMaskHidesEffects = input.ReadBool();
            break;
        case FourCC("vmgm"):
            record.vectorMaskHidesEffects = input.ReadBool();
            break;
        case FourCC("tsly"):
            record.transparencyShapes = input.ReadBool();
            break;
        case FourCC("lspf"): {
            const uint32_t flags = input.ReadU32();
            // Bit i of flags sets protection[i]; flags 5 gives {true, false, true}.
            for (size_t bit = 0; bit < record.protection.size(); ++bit) record.protection[bit] = flags & (1u << bit);
            break;
        }
        case FourCC("lclr"): {
            const uint8_t r = input.ReadU8(), g = input.ReadU8(), b = input.ReadU8();
            // The sheet colour is stored fully opaque.
            record.sheetColor = PackArgb(255, r, g, b);
            break;
        }
        case FourCC("fxrp"):
            // The stored doubles are truncated to whole coordinates.
            record.referencePoint.x = TruncateToInt(input.ReadDouble());
            record.referencePoint.y = TruncateToInt(input.ReadDouble());
            break;
        case FourCC("brst"):
            // Each 4-byte id marks every channel with that id; ids matching no channel are
            // ignored, as is a tail shorter than 4 bytes.
            while (Left(input, end) >= 4) {
                const int32_t id = input.ReadI32();
                for (ChannelInfo& channel : record.channels) {
                    if (channel.id == id) channel.restricted = true;
                }
            }
            break;
        default: {
            bool known = false;
            // Adjustment keys are tried first and effect keys only when not recognised; a key
            // neither reader knows leaves status Ok, and the caller seeks past the block.
            Status status = ReadAdjustmentBlock(input, key, end, record, known);
            if (status == Status::Ok && !known) status = ReadEffectsBlock(input, key, end, record, known);
            return status;
        }
    }
    return Status::Ok;
}

Status ReadLayerRecord(Input& input, uint64_t sectionEnd, Document& document, LayerRecord& record) {
    // The four rectangle words and the channel count need 18 bytes.
    if (Left(input, sectionEnd) < 18) return Status::ShortData;
    record.top = input.ReadI32();
    record.left = input.ReadI32();
    record.bottom = input.ReadI32();
    record.right = input.ReadI32();
    Status status = Extent(record.left, record.right, record.width);
    if (status == Status::Ok) status = Extent(record.top, record.bottom, record.height);
    // Every record comes before any layer's pixels, so the layers are counted,
    // and charged once their mask is read, before anything is made for them.
    if (status == Status::Ok) status = CountPicture(document, uint64_t(record.width), uint64_t(record.height));
    if (status != Status::Ok) return status;

    const uint16_t channelCount = input.ReadU16();
    // More channels than the format allows are rejected before any entry is read.
    if (channelCount > kMaxChannels) return Status::TooLarge;
    // Each channel entry takes 6 bytes; the 16 are the signature, blend key, opacity, clipping,
    // flags, filler and extra length.
    if (uint64_t(channelCount) * 6 + 16 > Left(input, sectionEnd)) return Status::ShortData;
    record.channels.resize(channelCount);
    for (ChannelInfo& channel : record.channels) {
        channel.id = input.ReadI16();
        channel.length = input.ReadU32();
    }
    if (input.ReadU32() != FourCC("8BIM")) return Status::BadLayerSignature;
    record.blendMode = ReadBlendKey(input);
    record.opacity = input.ReadU8();
    record.clipping = input.ReadU8();
    const uint8_t flags = input.ReadU8();
    record.transparencyProtected = flags & 0x01;
    record.visible = !(flags & 0x02);
    record.obsolete = flags & 0x04;
    // Pixel data counts as irrelevant only when bits 3 and 4 are both set.
    record.pixelDataIrrelevant = (flags & 0x08) && (flags & 0x10);
    // Filler byte.
    input.Skip(1);

    const uint32_t extraLength = input.ReadU32();
    if (extraLength > Left(input, sectionEnd)) return Status::ShortData;
    // The mask, blending ranges, name and keyed blocks all lie before extraEnd.
    const uint64_t extraEnd = input.Position() + extraLength;
    if ((status = ReadMaskData(input, extraEnd, record)) != Status::Ok) return status;
    // The mask's size sets the size of every channel's buffer.
    if ((status = CountPicture(document, uint64_t(record.mask.width), uint64_t(record.mask.height))) != Status::Ok)
        return status;
    // Charged only now, because DecodedBytes depends on the mask's size as well as the layer's.
    if ((status = ChargeDecoding(document, DecodedBytes(record, document.depth))) != Status::Ok) return status;
    if ((status = ReadBlendingRanges(input, extraEnd, record)) != Status::Ok) return status;

    // The length byte and the name take a multiple of 4 bytes.
    const uint8_t nameLength = input.ReadU8();
    // nameEnd counts from after the length byte. Example: nameLength 5 gives 4 + 3 = 7 bytes, 8
    // with the length byte; nameLength 3 gives 3, 4 in all.
    const uint64_t nameEnd = input.Position() + (nameLength / 4) * 4 + 3;
    if (nameEnd > extraEnd) return Status::ShortData;
    record.name.resize(nameLength);
    // The bytes are kept as stored, without any text conversion.
    input.ReadBytes(record.name.data(), nameLength);
    input.SeekTo(nameEnd);

    // Blocks are read until fewer bytes than a header remain.
    while (Left(input, extraEnd) >= kBlockHeaderSize) {
        if (input.ReadU32() != FourCC("8BIM")) return Status::BadBlockSignature;
        const uint32_t key = input.ReadU32();
        const uint32_t length = input.ReadU32();
        if (length > Left(input, extraEnd)) return Status::ShortData;
        // An odd length is followed by one padding byte, so length 5 skips 6 bytes, clamped to
        // extraEnd.
        const uint64_t blockEnd = std::min(input.Position() + length + length % 2, extraEnd);
        if ((status = ReadAdditionalBlock(input, key, input.Position() + length, record)) != Status::Ok) return status;
        input.SeekTo(blockEnd);
    }
    // Any bytes after the last whole block are skipped.
    input.SeekTo(extraEnd);
    return Status::Ok;
}

// Reads one channel's data into out, which holds shape.Size() bytes.
Status ReadChannel(Input& input, uint32_t length, const ChannelShape& shape, uint8_t* out) {
    // end is fixed first so that an early return from the short case still consumes the channel.
    const uint64_t end = input.Position() + length;
    // Without data the slot stays cleared.
    if (length < 3) {
        input.SeekTo(end);
        return Status::Ok;
    }
    // Each channel starts with its own 2-byte compression code, and the rest is its compressed
    // data.
    const uint16_t compression = input.ReadU16();
    std::vector<uint8_t> data(length - 2);
    if (input.ReadBytes(data.data(), data.size()) != data.size()) return Status::ShortData;
    return DecodeChannel(compression, data.data(), data.size(), shape, out);
}

// Must be called in record order, since each layer's channel data follows the previous one's in
// the input.
Status ReadLayerPixels(Input& input, uint64_t end, Document& document, LayerRecord& record) {
    const uint16_t depth = document.depth;
    const LayerChannels channels = ChannelsOf(record, depth);
    const size_t maskSize = channels.maskSize;
    const size_t slot = channels.slot;
    uint64_t stored = 0;
    // Summed in 64 bits, so even 56 channels of 4 GB each cannot overflow.
    for (const ChannelInfo& channel : record.channels) stored += channel.length;
    if (stored > Left(input, end)) return Status::ShortData;
    // Without a slot, nothing is decoded and the channel data is only skipped.
    if (slot == 0) {
        input.Skip(static_cast<int64_t>(stored));
        return Status::Ok;
    }
    // The pixels are made even without channels, so at least one slot counts.
    const uint64_t slotCount = std::max<uint64_t>(record.channels.size(), 1);
    // Rejects layers whose buffers exceed what MaxDecodedSize allows for the bytes actually
    // stored.
    if (uint64_t(slot) * slotCount > MaxDecodedSize(stored)) return Status::TooLarge;

    // The slots start zeroed, which is what a channel with no data leaves.
    std::vector<uint8_t> slots(slot * record.channels.size());
    Planes planes;
    const uint8_t* maskPlane = nullptr;
    const bool multichannel = document.mode == MODE_MULTICHANNEL;
    for (size_t i = 0; i < record.channels.size(); ++i) {
        const ChannelInfo& channel = record.channels[i];
        uint8_t* target = slots.data() + i * slot;
        const bool isMask = channel.id == -2;
        // A mask channel with no mask buffer, as at depth 1, is skipped unread.
        if (isMask && maskSize == 0) {
            input.Skip(channel.length);
            continue;
        }
        // The mask decodes with its own shape; the slot is big enough for either shape.
        const Status status = ReadChannel(input, channel.length, isMask ? channels.maskShape : channels.shape, target);
        if (status != Status::Ok) return status;
        if (isMask) {
            maskPlane = target;
        } else if (channel.id == -1) {
            // A multichannel layer keeps its fourth ink where others keep alpha.
            (multichannel ? planes.color[3] : planes.alpha) = target;
        } else if (channel.id >= 0 && channel.id < 4) {
            // Only ids 0 to 3 feed colour planes; other ids are decoded but unused, and a repeated
            // id replaces the earlier plane.
            planes.color[size_t(channel.id)] = target;
        }
    }
    // The slot may be non-zero from the mask alone, so pixels are made only for a non-empty layer.
    if (record.width > 0 && record.height > 0) {
        record.pixels.resize(size_t(record.width) * size_t(record.height));
        ConvertPlanes(document.mode, depth, record.width, record.height, planes, IndexedOf(document),
                      record.pixels.data());
    }
    if (maskPlane && maskSize > 0) {
        // At depth 16 the first byte of each 2-byte sample is kept.
        const size_t step = depth == 16 ? 2 : 1;
        record.mask.bytes.resize(maskSize / step);
        for (size_t i = 0; i < record.mask.bytes.size(); ++i) record.mask.bytes[i] = maskPlane[i * step];
    }
    return Status::Ok;
}

// Walking from the top, a group start opens the current group and a group
// end closes it; an image layer belongs to the group open above it.
// Adjustment and fill layers get no parent.
void LinkGroups(std::vector<LayerRecord>& layers) {
    // Index of the open group start; a single value, so after a group end the image layers above
    // it get -1 even inside an outer group. Example: indices 3 start, 2 image, 1 end, 0 image give
    // layer 2 parent 3 and layer 0 parent -1.
    int current = -1;
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
        LayerRecord& record = layers[size_t(i)];
        if (record.kind == LAYER_GROUP_START) {
            current = i;
        } else if (record.kind == LAYER_GROUP_END) {
            current = -1;
        } else if (record.kind == LAYER_IMAGE) {
            record.parent = current;
        }
    }
}

Status ReadLayerInfo(Input& input, uint64_t sectionEnd, Document& document) {
    uint64_t length = input.ReadU32();
    // An empty list clears any layers read earlier.
    if (length == 0) {
        document.layers.clear();
        return Status::Ok;
    }
    if (length > Left(input, sectionEnd)) return Status::ShortData;
    // The length is padded to an even count, clamped to the section's end.
    length = std::min(length + length % 2, Left(input, sectionEnd));
    const uint64_t end = input.Position() + length;
    // A negative count says the first alpha channel holds the merged transparency.
    const int count = std::abs(int(input.ReadI16()));
    std::vector<LayerRecord> layers;
    // All records come before any channel data, so every record is read before the first layer's
    // pixels.
    for (int i = 0; i < count; ++i) {
        layers.emplace_back();
        const Status status = ReadLayerRecord(input, end, document, layers.back());
        if (status != Status::Ok) return status;
    }
    for (LayerRecord& record : layers) {
        const Status status = ReadLayerPixels(input, end, document, record);
        if (status != Status::Ok) return status;
    }
    // Skips the padding and anything unread before the next part.
    input.SeekTo(end);
    LinkGroups(layers);
    // A later list (the 16-bit layers) replaces an earlier one.
    document.layers = std::move(layers);
    return Status::Ok;
}

// The record a document without layers gets from its composite image.
LayerRecord CompositeRecord(const Document& document, int colorSlots, bool hasAlpha) {
    LayerRecord record;
    record.bottom = record.height = document.height;
    record.right = record.width = document.width;
    // The channels carry ids 0 and up with zero length, since the pixels are already converted.
    for (int i = 0; i < colorSlots; ++i) record.channels.push_back(ChannelInfo{static_cast<int16_t>(i), 0, false});
    if (hasAlpha) record.channels.push_back(ChannelInfo{-1, 0, false});
    // Full ranges, 0 to 0xFFFF, for the composite and every channel.
    record.ranges.composite = {0, 0xFFFF, 0, 0xFFFF};
    record.ranges.channels.assign(record.channels.size(), {0, 0xFFFF, 0, 0xFFFF});
    // The record holds its own copy of the composite pixels.
    record.pixels = document.composite;
    record.fromComposite = true;
    return record;
}

}  // namespace

Status ReadLayerAndMaskInfo(Input& input, Document& document) {
    const uint32_t length = input.ReadU32();
    // An empty section leaves document.layers as it was.
    if (length == 0) return Status::Ok;
    if (length > input.Remaining()) return Status::ShortData;
    const uint64_t end = input.Position() + length;
    const ParseMode mode = document.parseMode;
    // These modes skip the whole section.
    if (mode == ParseMode::AlphaChannels || mode == ParseMode::ThumbnailOnly || mode == ParseMode::ResourcesOnly) {
        input.SeekTo(end);
        return Status::Ok;
    }
    Status status = ReadLayerInfo(input, end, document);
    if (status != Status::Ok) return status;

    // The global mask is read only when its length word fits.
    if (Left(input, end) >= 4) {
        const uint32_t maskLength = input.ReadU32();
        if (maskLength > Left(input, end)) return Status::ShortData;
        const uint64_t maskEnd = input.Position() + maskLength;
        if (maskLength > 0) {
            document.globalMask.color = ReadColor(input);
            document.globalMask.opacity = input.ReadU16();
            document.globalMask.kind = input.ReadU8();
        }
        input.SeekTo(maskEnd);
    }
    // Needs more than a header's bytes; a block without the signature ends the loop, and the seek
    // to end skips the rest.
    while (Left(input, end) > kBlockHeaderSize) {
        if (input.ReadU32() != FourCC("8BIM")) break;
        const uint32_t key = input.ReadU32();
        // "Lr16" is read by ReadLayerInfo, which takes its own length word, so no block length is
        // read here.
        if (key == FourCC("Lr16")) {
            if ((status = ReadLayerInfo(input, end, document)) != Status::Ok) return status;
            continue;
        }
        const uint32_t blockLength = input.ReadU32();
        if (blockLength > Left(input, end)) return Status::ShortData;
        const uint64_t blockEnd = input.Position() + blockLength;
        // Patterns are read only from blocks longer than 3 bytes.
        if ((key == FourCC("Patt") || key == FourCC("Pat2")) && blockLength > 3) {
            if ((status = ReadPatterns(input, blockEnd, document)) != Status::Ok) return status;
        }
        input.SeekTo(blockEnd);
    }
    input.SeekTo(end);
    return Status::Ok;
}

Status ReadImageData(Input& input, Document& document) {
    const ParseMode mode = document.parseMode;
    if (mode == ParseMode::ThumbnailOnly || mode == ParseMode::ResourcesOnly) return Status::Ok;
    // With layers present, NoThumbnail skips the composite.
    if (mode == ParseMode::NoThumbnail && !document.layers.empty()) return Status::Ok;
    const size_t channels = document.channelCount;
    if (channels > kMaxChannels) return Status::TooLarge;
    const ChannelShape shape = ShapeOf(document.width, document.height, document.depth);
    const size_t channelSize = shape.Size();
    // One compression code covers all channels.
    const uint16_t compression = input.ReadU16();
    const uint64_t total = uint64_t(channelSize) * channels;
    // The whole decoded image is bounded against what the remaining input may decode to.
    if (total > MaxDecodedSize(input.Remaining())) return Status::TooLarge;

    std::vector<uint8_t> data(total);
    if (total > 0) {
        if (compression == COMPRESSION_RAW) {
            if (input.ReadBytes(data.data(), total) != total) return Status::ShortData;
        } else if (compression <= COMPRESSION_ZIP_PREDICTION) {
            // Every remaining byte is taken as compressed data.
            std::vector<uint8_t> stored(input.Remaining());
            stored.resize(input.ReadBytes(stored.data(), stored.size()));
            // Every channel's rows, one after the other, as one tall image.
            const ChannelShape all = ShapeOf(document.width, int(channels) * document.height, document.depth);
            Status status = Status::Ok;
            if (compression == COMPRESSION_RLE) {
                // RLE rows are decoded across all channels as if they were one image.
                status = DecodeRleRows(stored.data(), stored.size(), all.rows, all.RowBytes(), data.data());
            } else {
                status = InflateInto(stored.data(), stored.size(), data.data(), data.size());
                // Prediction is undone over the same tall image after inflation.
                if (status == Status::Ok && compression == COMPRESSION_ZIP_PREDICTION) UndoPrediction(data.data(), all);
            }
            if (status != Status::Ok) return status;
        } else {
            return Status::BadCompression;
        }
    }

    // The colour channels come first, then the extra ones; with one more
    // than the mode needs, that one is the transparency.
    const int alphaCount = document.resources.alphaCount;
    const int colorSlots = std::max(0, int(channels) - alphaCount);
    const int needed = ColorChannelsOfMode(document.mode);
    // Example: RGB needs 3; with 5 channels and alphaCount 1, colorSlots is 4, so channel 3 is the
    // transparency.
    const bool hasAlpha = needed > 0 && colorSlots == needed + 1;
    // An out-of-range index gives null, which leaves that plane unset.
    auto slot = [&](int i) -> const uint8_t* {
        return i >= 0 && size_t(i) < channels ? data.data() + size_t(i) * channelSize : nullptr;
    };
    Planes planes;
    // Multichannel takes up to 4 planes; other modes take up to what they need.
    const int colorPlanes = document.mode == MODE_MULTICHANNEL ? std::min(colorSlots, 4) : std::min(colorSlots, needed);
    for (int i = 0; i < std::min(colorPlanes, 4); ++i) planes.color[size_t(i)] = slot(i);
    if (hasAlpha) planes.alpha = slot(needed);
    const size_t pixelCount = size_t(document.width) * size_t(document.height);
    if (pixelCount > 0 && total > 0) {
        document.composite.resize(pixelCount);
        ConvertPlanes(document.mode, document.depth, document.width, document.height, planes, IndexedOf(document),
                      document.composite.data());
    }
    // The extra channels, one byte per pixel.
    const size_t step = document.depth == 16 ? 2 : 1;
    // Extra channels are not kept at depth 1 or when no data was decoded; they start at
    // firstAlpha.
    for (int i = 0; i < alphaCount && document.depth != 1 && total > 0; ++i) {
        const uint8_t* source = slot(document.resources.firstAlpha + i);
        if (!source) continue;
        std::vector<uint8_t>& target = document.resources.alphaChannels[size_t(i)].data;
        target.resize(pixelCount);
        // At depth 16 the first byte of each 2-byte sample is kept.
        for (size_t p = 0; p < pixelCount; ++p) target[p] = source[p * step];
    }
    if (document.layers.empty() && (mode == ParseMode::Everything || mode == ParseMode::NoThumbnail)) {
        // With transparency the record gets the needed colour channels plus alpha; otherwise all
        // colour slots.
        document.layers.push_back(CompositeRecord(document, hasAlpha ? needed : colorSlots, hasAlpha));
    }
    return Status::Ok;
}

}  // namespace psd
