// Adjustment layers and the type tool: the blocks that add an item to a
// layer record and, for adjustments, set its kind.
#include <algorithm>

#include "Core/File/Psd/Input.h"
#include "Core/File/Psd/Sections.h"

namespace psd {

namespace {

// Bytes left before end, or 0 once the input has reached or passed it, so the count limits below
// never wrap.
uint64_t Left(const Input& input, uint64_t end) { return end > input.Position() ? end - input.Position() : 0; }

// Layer kinds the adjustment blocks set.
enum AdjustmentKind : int {
    // These values go into record.kind through Adjust; the type tool block sets none.
    KIND_LEVELS = 6,
    KIND_CURVES = 7,
    KIND_BRIGHTNESS_CONTRAST = 8,
    KIND_COLOR_BALANCE = 9,
    KIND_HUE_SATURATION = 10,
    KIND_SELECTIVE_COLOR = 11,
    KIND_THRESHOLD = 12,
    KIND_INVERT = 13,
    KIND_POSTERIZE = 14,
    KIND_CHANNEL_MIXER = 15,
    KIND_GRADIENT_MAP = 16,
    KIND_PHOTO_FILTER = 17,
};

// The first part of a levels block always holds 29 records, each of five u16 fields, hence ten
// bytes apiece.
constexpr size_t kLevelsRecords = 29;
constexpr uint64_t kLevelsRecordSize = 10;

// Reads one u16 per element, in order; N comes from the array type, so each call consumes exactly
// 2 * N bytes.
template <size_t N>
void ReadU16s(Input& input, std::array<uint16_t, N>& values) {
    for (uint16_t& value : values) value = input.ReadU16();
}

LevelsRecord ReadLevelsRecord(Input& input) {
    LevelsRecord r;
    r.inputFloor = input.ReadU16();
    r.inputCeiling = input.ReadU16();
    r.outputFloor = input.ReadU16();
    r.outputCeiling = input.ReadU16();
    // Gamma is stored in hundredths: 100 gives 1.0, and 250 gives 2.5.
    r.gamma = static_cast<float>(input.ReadU16() / 100.0);
    return r;
}

// Reads the fixed 29 records after a version that must be 2, then an optional extra part. On a bad
// version or signature the partly filled levels goes back with an error, and Adjust then drops it.
Status ReadLevels(Input& input, uint64_t end, Levels& levels) {
    if (input.ReadU16() != 2) return Status::BadLevelsVersion;
    for (size_t i = 0; i < kLevelsRecords; ++i) levels.records.push_back(ReadLevelsRecord(input));
    // The extra part starts with a four-byte signature, so four or fewer remaining bytes mean
    // there is none.
    if (Left(input, end) <= 4) return Status::Ok;
    if (input.ReadU32() != FourCC("Lvls")) return Status::BadLevelsSignature;
    if (input.ReadU16() != 3) return Status::BadLevelsExtraVersion;
    const uint16_t total = input.ReadU16();
    // total counts every record, including the 29 already read: a total of 32 asks for 3 more, and
    // 29 or fewer asks for none.
    const uint64_t extra = total > kLevelsRecords ? total - kLevelsRecords : 0;
    // The extra count is capped by the whole records that fit before end; with total 32 but 25
    // bytes left, only 2 are read.
    const uint64_t extraCount = std::min(extra, Left(input, end) / kLevelsRecordSize);
    for (uint64_t i = 0; i < extraCount; ++i) levels.records.push_back(ReadLevelsRecord(input));
    return Status::Ok;
}

// Points beyond kMaxCurvePoints are read and dropped.
Curve ReadCurvePoints(Input& input, uint64_t end, int channel) {
    Curve curve;
    curve.channel = channel;
    const uint16_t count = input.ReadU16();
    // Each point takes four bytes, so a count of 100 with 40 bytes left reads 10 points.
    const uint64_t pointCount = std::min<uint64_t>(count, Left(input, end) / 4);
    for (uint64_t i = 0; i < pointCount; ++i) {
        const std::array<uint16_t, 2> point = {input.ReadU16(), input.ReadU16()};
        if (curve.points.size() < kMaxCurvePoints) curve.points.push_back(point);
    }
    return curve;
}

// Skips one leading byte, then takes a version of 1 or 4 and a 32-bit channel mask. Each set bit,
// lowest first, gives one curve whose channel is the bit index, so mask 0x5 reads curves for
// channels 0 and 2.
Status ReadCurves(Input& input, uint64_t end, Curves& curves) {
    input.Skip(1);
    curves.version = input.ReadU16();
    if (curves.version != 1 && curves.version != 4) return Status::BadCurvesVersion;
    const uint32_t mask = input.ReadU32();
    for (int bit = 0; bit < 32; ++bit) {
        if (mask & (1u << bit)) curves.curves.push_back(ReadCurvePoints(input, end, bit));
    }
    // Four or fewer bytes left means no second part follows.
    if (Left(input, end) <= 4) return Status::Ok;
    if (input.ReadU32() != FourCC("Crv ")) return Status::BadCurvesSignature;
    if (input.ReadU16() != 4) return Status::BadCurvesExtraVersion;
    // The second list repeats the first; reading stops at the first difference.
    if (input.ReadU32() != curves.curves.size()) return Status::Ok;
    // The repeated list is only compared with the first one; nothing from it is stored, and a
    // mismatch still returns Ok.
    for (const Curve& first : curves.curves) {
        const int channel = input.ReadU16();
        const Curve again = ReadCurvePoints(input, end, channel);
        if (channel != first.channel || again.points != first.points) break;
    }
    return Status::Ok;
}

// The version is checked by the caller. Reads one flag byte and skips one byte, then reads the
// colorization and master arrays, then each range's range values followed by its settings; the
// array sizes come from the struct types.
void ReadHueSaturation(Input& input, HueSaturation& h) {
    h.colorize = input.ReadU8() != 0;
    input.Skip(1);
    ReadU16s(input, h.colorization);
    ReadU16s(input, h.master);
    for (HueSaturationRange& range : h.ranges) {
        ReadU16s(input, range.range);
        ReadU16s(input, range.settings);
    }
}

// A version other than 1 fails before anything else is read. Stop counts are capped by the bytes
// left, counting 20 bytes per colour stop and 10 per transparency stop (two u32s and a u16).
Status ReadGradientMap(Input& input, uint64_t end, GradientMap& g) {
    if (input.ReadU16() != 1) return Status::BadGradientMapVersion;
    g.reverse = input.ReadBool();
    g.dither = input.ReadBool();
    // A name that cannot be read ends the block with Ok, so the item is still added, without stops
    // or expansion fields.
    if (!ReadUnicodeString(input, end, g.gradient.name)) return Status::Ok;
    const uint16_t colorStops = input.ReadU16();
    const uint64_t colorStopCount = std::min<uint64_t>(colorStops, Left(input, end) / 20);
    for (uint64_t i = 0; i < colorStopCount; ++i) {
        ColorStop stop;
        stop.location = static_cast<int>(input.ReadU32());
        stop.midpoint = static_cast<int>(input.ReadU32());
        stop.color = ReadColor(input);
        input.Skip(2);
        g.gradient.colorStops.push_back(stop);
    }
    const uint16_t transparencyStops = input.ReadU16();
    const uint64_t transparencyStopCount = std::min<uint64_t>(transparencyStops, Left(input, end) / 10);
    for (uint64_t i = 0; i < transparencyStopCount; ++i) {
        TransparencyStop stop;
        stop.location = static_cast<int>(input.ReadU32());
        stop.midpoint = static_cast<int>(input.ReadU32());
        stop.opacity = input.ReadU16();
        g.gradient.transparencyStops.push_back(stop);
    }
    g.expansionCount = input.ReadU16();
    // The fields after interpolation and length are read only when expansionCount is nonzero and
    // length is at least 32.
    if (g.expansionCount > 0) {
        g.interpolation = input.ReadU16();
        g.length = input.ReadU16();
        if (g.length >= 32) {
            g.mode = input.ReadU16();
            g.randomSeed = input.ReadU32();
            g.showTransparency = input.ReadU16();
            g.useVectorColor = input.ReadU16();
            g.roughness = input.ReadU32();
            g.colorModel = input.ReadU16();
            ReadU16s(input, g.minimumColor);
            ReadU16s(input, g.maximumColor);
        }
    }
    // Two trailing bytes are skipped in every case.
    input.Skip(2);
    return Status::Ok;
}

// Reads a one-byte length, then up to that many bytes, capped by the bytes left before end. The
// string is cut back to the bytes actually read, so a short read gives a shorter string and a
// length of 0 gives an empty one.
std::string ReadShortText(Input& input, uint64_t end) {
    const uint8_t length = input.ReadU8();
    std::string text(std::min<uint64_t>(length, Left(input, end)), '\0');
    text.resize(input.ReadBytes(text.data(), text.size()));
    return text;
}

// Counts are bounded by the smallest entry that could fill the block.
void ReadTypeTool(Input& input, uint64_t end, TypeTool& t) {
    for (double& value : t.transform) value = input.ReadDouble();
    const uint16_t fontCount = input.ReadU16();
    // The smallest font is a u16, a u32, three empty texts of one byte each, a u16 and a u32: 15
    // bytes.
    const uint64_t fontLimit = std::min<uint64_t>(fontCount, Left(input, end) / 15);
    for (uint64_t i = 0; i < fontLimit; ++i) {
        TypeFont font;
        font.tag = input.ReadU16();
        font.type = input.ReadU32();
        font.name = ReadShortText(input, end);
        font.family = ReadShortText(input, end);
        font.style = ReadShortText(input, end);
        font.script = input.ReadU16();
        const uint32_t axes = input.ReadU32();
        // Each design axis takes four bytes, so the axis count is capped the same way.
        font.designAxes.resize(std::min<uint64_t>(axes, Left(input, end) / 4));
        for (uint32_t& axis : font.designAxes) axis = input.ReadU32();
        t.fonts.push_back(std::move(font));
    }
    const uint16_t styleCount = input.ReadU16();
    // A style is 2 + 2 + 5 * 4 bytes plus three one-byte fields: 27 bytes.
    const uint64_t styleLimit = std::min<uint64_t>(styleCount, Left(input, end) / 27);
    for (uint64_t i = 0; i < styleLimit; ++i) {
        TypeStyle style;
        style.styleTag = input.ReadU16();
        style.faceTag = input.ReadU16();
        style.size = input.ReadU32();
        style.tracking = input.ReadU32();
        style.kerning = input.ReadU32();
        style.leading = input.ReadU32();
        style.baseShift = input.ReadU32();
        style.autoKern = input.ReadBool();
        input.Skip(1);
        style.rotate = input.ReadBool();
        t.styles.push_back(style);
    }
    t.textType = input.ReadU16();
    t.scalingFactor = input.ReadU32();
    t.characterCount = input.ReadU32();
    t.horizontalPlacement = input.ReadU32();
    t.verticalPlacement = input.ReadU32();
    t.selectionStart = input.ReadU32();
    t.selectionEnd = input.ReadU32();
    const uint16_t lineCount = input.ReadU16();
    // A line is a u32 and four u16s: 4 + 4 * 2 = 12 bytes.
    const uint64_t lineLimit = std::min<uint64_t>(lineCount, Left(input, end) / 12);
    for (uint64_t i = 0; i < lineLimit; ++i) {
        TypeLine line;
        line.characterCount = input.ReadU32();
        line.orientation = input.ReadU16();
        line.alignment = input.ReadU16();
        line.character = input.ReadU16();
        line.style = input.ReadU16();
        t.lines.push_back(line);
    }
    t.color = ReadColor(input);
    t.antiAliased = input.ReadBool();
}

// Sets the adjustment kind and adds the item once the reader succeeded.
template <typename T>
Status Adjust(LayerRecord& record, int layerKind, int itemKind, T value, Status status = Status::Ok) {
    // A reader's failure is passed on with the record left as it was and the value dropped; blocks
    // read without a status use the default Ok.
    if (status != Status::Ok) return status;
    record.kind = layerKind;
    record.adjustmentPresent = true;
    AddItem(record, LayerItem{itemKind, std::move(value)});
    return Status::Ok;
}

}  // namespace

void AddItem(LayerRecord& record, LayerItem item) {
    // Items past kMaxLayerItems are dropped without any status, so callers cannot tell a full
    // record from a successful add.
    if (record.items.size() < kMaxLayerItems) record.items.push_back(std::move(item));
}

// Reads the block for key from input, which stops at end, into record. known is false only for an
// unlisted key, which reads nothing and returns Ok. Version checks return before the block's data
// is read and leave the record as it was.
Status ReadAdjustmentBlock(Input& input, uint32_t key, uint64_t end, LayerRecord& record, bool& known) {
    known = true;
    switch (key) {
        case FourCC("levl"): {
            Levels levels;
            const Status status = ReadLevels(input, end, levels);
            return Adjust(record, KIND_LEVELS, ITEM_LEVELS, std::move(levels), status);
        }
        case FourCC("curv"): {
            Curves curves;
            const Status status = ReadCurves(input, end, curves);
            return Adjust(record, KIND_CURVES, ITEM_CURVES, std::move(curves), status);
        }
        case FourCC("brit"): {
            BrightnessContrast b;
            b.brightness = input.ReadU16();
            b.contrast = input.ReadU16();
            b.mean = input.ReadU16();
            // labOnly is one byte, unlike the three u16 fields before it.
            b.labOnly = input.ReadU8() != 0;
            return Adjust(record, KIND_BRIGHTNESS_CONTRAST, ITEM_BRIGHTNESS_CONTRAST, b);
        }
        case FourCC("blnc"): {
            ColorBalance c;
            ReadU16s(input, c.shadows);
            ReadU16s(input, c.midtones);
            ReadU16s(input, c.highlights);
            c.preserveLuminosity = input.ReadU16();
            return Adjust(record, KIND_COLOR_BALANCE, ITEM_COLOR_BALANCE, c);
        }
        case FourCC("hue2"): {
            if (input.ReadU16() != 2) return Status::BadHueSaturationVersion;
            HueSaturation h;
            ReadHueSaturation(input, h);
            return Adjust(record, KIND_HUE_SATURATION, ITEM_HUE_SATURATION, h);
        }
        case FourCC("selc"): {
            if (input.ReadU16() != 1) return Status::BadSelectiveColorVersion;
            SelectiveColor s;
            s.method = input.ReadU16();
            for (auto& values : s.records) ReadU16s(input, values);
            return Adjust(record, KIND_SELECTIVE_COLOR, ITEM_SELECTIVE_COLOR, s);
        }
        case FourCC("thrs"):
            return Adjust(record, KIND_THRESHOLD, ITEM_THRESHOLD, Threshold{input.ReadU16()});
        case FourCC("nvrt"):
            // The invert block has no data to read.
            return Adjust(record, KIND_INVERT, ITEM_INVERT, Invert{});
        case FourCC("post"):
            return Adjust(record, KIND_POSTERIZE, ITEM_POSTERIZE, Posterize{input.ReadU16()});
        case FourCC("mixr"): {
            if (input.ReadU16() != 1) return Status::BadChannelMixerVersion;
            ChannelMixer m;
            // The mode is read as a u16 and kept in a byte.
            m.monochrome = static_cast<uint8_t>(input.ReadU16());
            ReadU16s(input, m.values);
            return Adjust(record, KIND_CHANNEL_MIXER, ITEM_CHANNEL_MIXER, m);
        }
        case FourCC("grdm"): {
            GradientMap g;
            const Status status = ReadGradientMap(input, end, g);
            return Adjust(record, KIND_GRADIENT_MAP, ITEM_GRADIENT_MAP, std::move(g), status);
        }
        case FourCC("phfl"): {
            if (input.ReadU16() != 3) return Status::BadPhotoFilterVersion;
            PhotoFilter p;
            // Each component's low byte is dropped, so 0x00123456 becomes 0x1234; the density
            // keeps all 32 bits.
            p.x = input.ReadU32() >> 8;
            p.y = input.ReadU32() >> 8;
            p.z = input.ReadU32() >> 8;
            p.density = input.ReadU32();
            p.preserveLuminosity = input.ReadBool();
            return Adjust(record, KIND_PHOTO_FILTER, ITEM_PHOTO_FILTER, p);
        }
        case FourCC("tySh"): {
            TypeTool t;
            ReadTypeTool(input, end, t);
            // Unlike the adjustments, the type tool adds its item without setting record.kind or
            // adjustmentPresent, and it always returns Ok.
            AddItem(record, LayerItem{ITEM_TYPE_TOOL, std::move(t)});
            return Status::Ok;
        }
        default:
            known = false;
            return Status::Ok;
    }
}

}  // namespace psd
