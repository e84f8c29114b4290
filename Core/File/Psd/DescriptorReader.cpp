/*
 * Reads descriptor structures without going past a fixed end offset. Each read first asks Fits for
 * its bytes. A failed check sets mAbandoned, after which every later check fails too, so one bad
 * length stops the whole read. ReadDescriptor walks the items of one descriptor and hands each key
 * and type to a handler. The handler must consume the value, either with a typed Read call or with
 * Skip, and typed readers given another type skip it and return true. mDepth tracks nesting, so
 * that Skip and nested descriptors count against kMaxDepth.
 */
#include "Core/File/Psd/DescriptorReader.h"

#include <algorithm>
#include <cmath>

#include "Core/File/Psd/Document.h"
#include "Core/File/Psd/Input.h"
#include "Core/File/Psd/Sections.h"

namespace psd {

Contour::Contour() {
    // The default contour maps each input to itself.
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
}

DescriptorReader::DescriptorReader(Input& input, uint64_t end) : mInput(input), mEnd(end) {}

bool DescriptorReader::Fail() {
    // The flag makes every later Fits fail.
    mAbandoned = true;
    return false;
}

bool DescriptorReader::Fits(uint64_t bytes) {
    // Checking the position first and then comparing against mEnd minus the position avoids the
    // wrap that adding bytes to the position could cause.
    if (mAbandoned || mInput.Position() > mEnd || bytes > mEnd - mInput.Position()) return Fail();
    return true;
}

// A u32 length, then that many bytes; a length of 0 stands for four.
bool DescriptorReader::ReadId(std::string& out) {
    if (!Fits(4)) return false;
    uint32_t length = mInput.ReadU32();
    if (length == 0) length = 4;
    if (!Fits(length)) return false;
    // Ids longer than kMaxKeyLength keep only their first kMaxKeyLength bytes, and the rest is
    // skipped, so the position always moves past the whole id.
    out.assign(std::min<size_t>(length, kMaxKeyLength), '\0');
    mInput.ReadBytes(out.data(), out.size());
    mInput.Skip(int64_t(length) - int64_t(out.size()));
    return true;
}

bool DescriptorReader::SkipUnicode() {
    if (!Fits(4)) return false;
    const uint32_t count = mInput.ReadU32();
    // The count is widened before doubling, so a huge count cannot wrap.
    if (!Fits(uint64_t(count) * 2)) return false;
    mInput.Skip(int64_t(count) * 2);
    return true;
}

bool DescriptorReader::SkipReference() {
    if (!Fits(4)) return false;
    const uint32_t form = mInput.ReadU32();
    std::string id;
    switch (form) {
        // Each reference form has its own layout of names, ids and fixed fields; an unknown form
        // cannot be measured, so it abandons the read.
        case FourCC("prop"):
            return SkipUnicode() && ReadId(id) && ReadId(id);
        case FourCC("Clss"):
            return SkipUnicode() && ReadId(id);
        case FourCC("Enmr"):
            return SkipUnicode() && ReadId(id) && ReadId(id) && ReadId(id);
        case FourCC("rele"):
            return SkipUnicode() && ReadId(id) && Fits(4) && mInput.Skip(4) == 4;
        case FourCC("Idnt"):
        case FourCC("indx"):
            return Fits(4) && mInput.Skip(4) == 4;
        case FourCC("name"):
            return SkipUnicode();
        default:
            return Fail();
    }
}

bool DescriptorReader::SkipValue(uint32_t type, int depth) {
    // Nesting beyond kMaxDepth abandons the read rather than recursing further.
    if (depth > kMaxDepth) return Fail();
    std::string id;
    switch (type) {
        case FourCC("bool"):
            return Fits(1) && mInput.Skip(1) == 1;
        case FourCC("doub"):
            return Fits(8) && mInput.Skip(8) == 8;
        case FourCC("long"):
            return Fits(4) && mInput.Skip(4) == 4;
        case FourCC("UntF"):
            return Fits(12) && mInput.Skip(12) == 12;
        case FourCC("UnFl"): {
            if (!Fits(8)) return false;
            // Skips the unit id, then count doubles of 8 bytes each.
            mInput.Skip(4);
            const uint32_t count = mInput.ReadU32();
            return Fits(uint64_t(count) * 8) && mInput.Skip(int64_t(count) * 8) == int64_t(count) * 8;
        }
        case FourCC("enum"):
            return ReadId(id) && ReadId(id);
        case FourCC("type"):
        case FourCC("GlbC"):
            return SkipUnicode() && ReadId(id);
        case FourCC("Objc"):
        case FourCC("GlbO"): {
            // Nested objects are stepped over by reading them as descriptors whose every item is
            // skipped.
            ItemHandler skipAll = [&](const std::string&, uint32_t itemType) { return SkipValue(itemType, depth + 1); };
            return ReadDescriptorAt(skipAll, nullptr, depth + 1);
        }
        case FourCC("VlLs"): {
            if (!Fits(4)) return false;
            const uint32_t count = mInput.ReadU32();
            // Each list item is a four-byte type followed by its value.
            for (uint32_t i = 0; i < count; ++i) {
                if (!Fits(4)) return false;
                if (!SkipValue(mInput.ReadU32(), depth + 1)) return false;
            }
            return true;
        }
        case FourCC("TEXT"):
            return SkipUnicode();
        case FourCC("alis"):
        case FourCC("tdta"): {
            if (!Fits(4)) return false;
            const uint32_t length = mInput.ReadU32();
            return Fits(length) && mInput.Skip(length) == length;
        }
        case FourCC("obj "): {
            if (!Fits(4)) return false;
            const uint32_t count = mInput.ReadU32();
            for (uint32_t i = 0; i < count; ++i) {
                if (!SkipReference()) return false;
            }
            return true;
        }
        default:
            // A type with no known size cannot be stepped over, so the read is abandoned.
            return Fail();
    }
}

// Called from handlers, where the value sits one level below the descriptor being walked.
bool DescriptorReader::Skip(uint32_t type) { return SkipValue(type, mDepth + 1); }

bool DescriptorReader::ReadDescriptorAt(const ItemHandler& handleItem, std::string* classId, int depth) {
    if (depth > kMaxDepth) return Fail();
    std::string id;
    // A descriptor starts with a Unicode name, which is skipped, then a class id and an item
    // count.
    if (!SkipUnicode() || !ReadId(id) || !Fits(4)) return false;
    if (classId) *classId = id;
    const uint32_t count = mInput.ReadU32();
    const int outer = mDepth;
    // mDepth is restored after the loop whether or not it succeeded, so nested reads see the depth
    // of their own descriptor.
    mDepth = depth;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        std::string key;
        ok = ReadId(key) && Fits(4);
        // A handler that returns true after a nested call abandoned the read still stops the loop,
        // through the mAbandoned check.
        if (ok) ok = handleItem(key, mInput.ReadU32()) && !mAbandoned;
    }
    mDepth = outer;
    // Any failure marks the reader abandoned before false is returned.
    return ok || Fail();
}

bool DescriptorReader::ReadDescriptor(const ItemHandler& handleItem, std::string* classId) {
    return ReadDescriptorAt(handleItem, classId, mDepth + 1);
}

bool DescriptorReader::ReadNumber(uint32_t type, double& out) {
    switch (type) {
        case FourCC("UntF"):
            if (!Fits(12)) return false;
            // The four-byte unit id is skipped, and only the value is kept.
            mInput.Skip(4);
            out = mInput.ReadDouble();
            return true;
        case FourCC("doub"):
            if (!Fits(8)) return false;
            out = mInput.ReadDouble();
            return true;
        case FourCC("long"):
            if (!Fits(4)) return false;
            out = mInput.ReadI32();
            return true;
        default:
            // Values that are not numbers are skipped and out is left unchanged, yet true is
            // returned when the skip works.
            return Skip(type);
    }
}

bool DescriptorReader::ReadInt(uint32_t type, int& out) {
    double value = 0.0;
    if (!ReadNumber(type, value)) return false;
    out = TruncateToInt(value);
    return true;
}

bool DescriptorReader::ReadBool(uint32_t type, bool& out) {
    if (type != FourCC("bool")) return Skip(type);
    if (!Fits(1)) return false;
    out = mInput.ReadU8() != 0;
    return true;
}

bool DescriptorReader::ReadOpacity(uint32_t type, uint8_t& out) {
    double percent = 0.0;
    if (!ReadNumber(type, percent)) return false;
    // The percent is scaled and rounded to a byte: 50 gives 128, and 100 gives 255.
    const double value = percent * 2.55 + 0.5;
    out = !(value > 0.0) ? 0 : value >= 255.0 ? 255 : static_cast<uint8_t>(value);
    return true;
}

bool DescriptorReader::ReadEnum(uint32_t type, std::string& value) {
    if (type != FourCC("enum")) return Skip(type);
    std::string enumType;
    // The enum type id is read and dropped; only the value is returned.
    return ReadId(enumType) && ReadId(value);
}

int DescriptorReader::BlendModeFromId(const std::string& id) {
    static const std::pair<const char*, int> kModes[] = {
        {"Dslv", 1},      {"Drkn", 2},       {"Mltp", 3},        {"CBrn", 4},        {"Lghn", 6},
        {"Scrn", 7},      {"CDdg", 8},       {"Ovrl", 10},       {"SftL", 11},       {"HrdL", 12},
        {"Dfrn", 17},     {"Xclu", 18},      {"H   ", 19},       {"Strt", 20},       {"Clr ", 21},
        {"Lmns", 22},     {"linearBurn", 5}, {"linearDodge", 9}, {"vividLight", 13}, {"linearLight", 14},
        {"pinLight", 15}, {"hardMix", 16},
    };
    // Ids not in the table give 0.
    for (const auto& [name, mode] : kModes) {
        if (id == name) return mode;
    }
    return 0;
}

bool DescriptorReader::ReadBlendMode(uint32_t type, int& out) {
    std::string id;
    if (!ReadEnum(type, id)) return false;
    out = BlendModeFromId(id);
    return true;
}

bool DescriptorReader::ReadText(uint32_t type, std::u16string& out) {
    if (type != FourCC("TEXT")) return Skip(type);
    if (!Fits(4)) return false;
    const uint32_t count = mInput.ReadU32();
    if (!Fits(uint64_t(count) * 2)) return false;
    out.resize(count);
    for (char16_t& unit : out) unit = static_cast<char16_t>(mInput.ReadU16());
    while (!out.empty() && out.back() == u'\0') out.pop_back();
    return true;
}

bool DescriptorReader::ReadColor(uint32_t type, uint32_t& out) {
    if (type != FourCC("Objc")) return Skip(type);
    // Red, green and blue are the first three numbers, whatever their keys.
    std::array<uint8_t, 3> rgb{};
    size_t taken = 0;
    const bool ok = ReadDescriptor([&](const std::string&, uint32_t itemType) {
        double value = 0.0;
        if (taken < rgb.size() &&
            (itemType == FourCC("doub") || itemType == FourCC("UntF") || itemType == FourCC("long"))) {
            if (!ReadNumber(itemType, value)) return false;
            // Each value is clamped to 0..255 and truncated, so 127.9 gives 127; components not
            // found stay 0, and alpha is always 255.
            rgb[taken++] = !(value > 0.0) ? 0 : value >= 255.0 ? 255 : static_cast<uint8_t>(value);
            return true;
        }
        return Skip(itemType);
    });
    // out is written only when the whole descriptor reads through.
    if (ok) out = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    return ok;
}

bool DescriptorReader::ReadPoint(uint32_t type, Point& out) {
    if (type != FourCC("Objc")) return Skip(type);
    // A missing key leaves the matching coordinate of out as it was.
    return ReadDescriptor([&](const std::string& key, uint32_t itemType) {
        if (key == "Hrzn") return ReadInt(itemType, out.x);
        if (key == "Vrtc") return ReadInt(itemType, out.y);
        return Skip(itemType);
    });
}

bool DescriptorReader::ReadGradient(uint32_t type, Gradient& out) {
    if (type != FourCC("Objc")) return Skip(type);
    // addStop runs before each stop's descriptor, so the stop handlers' back() refers to the stop
    // being read; entries that are not objects are skipped and add nothing.
    auto readList = [&](uint32_t listType, const ItemHandler& stopItem, const std::function<void()>& addStop) {
        if (listType != FourCC("VlLs")) return Skip(listType);
        if (!Fits(4)) return false;
        const uint32_t count = mInput.ReadU32();
        for (uint32_t i = 0; i < count; ++i) {
            if (!Fits(4)) return false;
            const uint32_t stopType = mInput.ReadU32();
            if (stopType != FourCC("Objc")) {
                if (!Skip(stopType)) return false;
                continue;
            }
            addStop();
            if (!ReadDescriptor(stopItem)) return false;
        }
        return true;
    };
    return ReadDescriptor([&](const std::string& key, uint32_t itemType) {
        if (key == "Nm  ") return ReadText(itemType, out.name);
        if (key == "Intr") return ReadInt(itemType, out.interpolation);
        if (key == "Clrs") {
            return readList(
                itemType,
                [&](const std::string& stopKey, uint32_t stopType) {
                    ColorStop& stop = out.colorStops.back();
                    if (stopKey == "Clr ") return ReadColor(stopType, stop.color);
                    if (stopKey == "Lctn") return ReadInt(stopType, stop.location);
                    if (stopKey == "Mdpn") return ReadInt(stopType, stop.midpoint);
                    if (stopKey == "Type") {
                        std::string kind;
                        if (!ReadEnum(stopType, kind)) return false;
                        // FrgC gives 0, BckC gives 1, and any other value gives 2.
                        stop.kind = kind == "FrgC" ? 0 : kind == "BckC" ? 1 : 2;
                        return true;
                    }
                    return Skip(stopType);
                },
                [&] { out.colorStops.emplace_back(); });
        }
        if (key == "Trns") {
            return readList(
                itemType,
                [&](const std::string& stopKey, uint32_t stopType) {
                    TransparencyStop& stop = out.transparencyStops.back();
                    if (stopKey == "Opct") {
                        double percent = 0.0;
                        if (!ReadNumber(stopType, percent)) return false;
                        // The opacity is truncated and clamped to the u16 range.
                        stop.opacity = static_cast<uint16_t>(std::clamp(TruncateToInt(percent), 0, 0xFFFF));
                        return true;
                    }
                    if (stopKey == "Lctn") return ReadInt(stopType, stop.location);
                    if (stopKey == "Mdpn") return ReadInt(stopType, stop.midpoint);
                    return Skip(stopType);
                },
                [&] { out.transparencyStops.emplace_back(); });
        }
        return Skip(itemType);
    });
}

bool DescriptorReader::ReadPattern(uint32_t type, PatternReference& out) {
    if (type != FourCC("Objc")) return Skip(type);
    return ReadDescriptor([&](const std::string& key, uint32_t itemType) {
        if (key == "Idnt") return ReadText(itemType, out.id);
        if (key == "Nm  ") return ReadText(itemType, out.name);
        return Skip(itemType);
    });
}

bool DescriptorReader::ReadContour(uint32_t type, Contour& out) {
    if (type != FourCC("Objc")) return Skip(type);
    std::vector<Point> points;
    std::vector<bool> corners;
    const bool ok = ReadDescriptor([&](const std::string& key, uint32_t itemType) {
        // Only a Crv key holding a list contributes points; anything else is skipped.
        if (key != "Crv " || itemType != FourCC("VlLs")) return Skip(itemType);
        if (!Fits(4)) return false;
        const uint32_t count = mInput.ReadU32();
        for (uint32_t i = 0; i < count; ++i) {
            if (!Fits(4)) return false;
            const uint32_t pointType = mInput.ReadU32();
            if (pointType != FourCC("Objc")) {
                if (!Skip(pointType)) return false;
                continue;
            }
            Point point;
            // A point without Cnty counts as smooth.
            bool smooth = true;
            if (!ReadDescriptor([&](const std::string& pointKey, uint32_t valueType) {
                    if (pointKey == "Hrzn") return ReadInt(valueType, point.x);
                    if (pointKey == "Vrtc") return ReadInt(valueType, point.y);
                    if (pointKey == "Cnty") return ReadBool(valueType, smooth);
                    return Skip(valueType);
                }))
                return false;
            // Coordinates are clamped to the table's 0..255 range.
            point.x = std::clamp(point.x, 0, 255);
            point.y = std::clamp(point.y, 0, 255);
            points.push_back(point);
            corners.push_back(!smooth);
        }
        return true;
    });
    // With no points, or a failed read, out keeps its previous table.
    if (ok && !points.empty()) BuildContour(points, corners, out);
    return ok;
}

// Fills out.table by Catmull-Rom interpolation between each pair of consecutive points, after
// flattening the parts beyond the two end points.
void BuildContour(const std::vector<Point>& points, const std::vector<bool>& corners, Contour& out) {
    if (points.empty()) return;
    auto put = [&out](double x, double y) {
        const int input = std::clamp(static_cast<int>(x + 0.5), 0, 255);
        out.table[size_t(input)] = static_cast<uint8_t>(std::clamp(static_cast<int>(y + 0.5), 0, 255));
    };
    const Point& first = points.front();
    const Point& last = points.back();
    // Inputs left of the first point take its output, so a first point (10, 20) sets table[0]
    // through table[9] to 20; inputs right of the last point take the last point's output.
    for (int i = 0; i < first.x; ++i) out.table[size_t(i)] = static_cast<uint8_t>(first.y);
    for (int i = last.x + 1; i < 256; ++i) out.table[size_t(i)] = static_cast<uint8_t>(last.y);
    // The Catmull-Rom basis: each row gives one coefficient of the cubic in t from the four
    // control points.
    static const double kBasis[4][4] = {
        {-0.5, 1.5, -1.5, 0.5}, {1.0, -2.5, 2.0, -0.5}, {-0.5, 0.0, 0.5, 0.0}, {0.0, 1.0, 0.0, 0.0}};
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        // The ends repeat themselves, as does a corner, which straightens its side.
        const Point& p0 = k == 0 || corners[k] ? points[k] : points[k - 1];
        const Point& p1 = points[k];
        const Point& p2 = points[k + 1];
        const Point& p3 = k + 2 >= points.size() || corners[k + 1] ? points[k + 1] : points[k + 2];
        double cx[4], cy[4];
        for (int row = 0; row < 4; ++row) {
            cx[row] = kBasis[row][0] * p0.x + kBasis[row][1] * p1.x + kBasis[row][2] * p2.x + kBasis[row][3] * p3.x;
            cy[row] = kBasis[row][0] * p0.y + kBasis[row][1] * p1.y + kBasis[row][2] * p2.y + kBasis[row][3] * p3.y;
        }
        constexpr int kSteps = 512;
        // Each segment is sampled 513 times and rounded to the nearest entry; later samples
        // overwrite earlier ones at the same input.
        for (int step = 0; step <= kSteps; ++step) {
            const double t = double(step) / kSteps;
            put(((cx[0] * t + cx[1]) * t + cx[2]) * t + cx[3], ((cy[0] * t + cy[1]) * t + cy[2]) * t + cy[3]);
        }
    }
    // Writing the points last makes the table pass exactly through each of them.
    for (const Point& point : points) put(point.x, point.y);
}

}  // namespace psd
