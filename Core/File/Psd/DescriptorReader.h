#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Core/File/Psd/Effects.h"

namespace psd {

class Input;

// Reads the object descriptors of effect and fill blocks, within one block.
// Any read that would pass the block's end, an unknown value type, or
// nesting deeper than kMaxDepth abandons the descriptor: every reader then
// returns false, and the block's caller moves on to the block's end.
class DescriptorReader {
public:
    static constexpr int kMaxDepth = 32;
    // Keys and ids longer than this are read and cut.
    static constexpr size_t kMaxKeyLength = 255;

    DescriptorReader(Input& input, uint64_t end);

    bool Abandoned() const { return mAbandoned; }

    // Class name (skipped), class id, then each item: the handler gets its
    // key and type and must consume the value (Skip, or a reader below).
    // handleItem returns false to abandon.
    using ItemHandler = std::function<bool(const std::string& key, uint32_t type)>;
    bool ReadDescriptor(const ItemHandler& handleItem, std::string* classId = nullptr);

    bool Skip(uint32_t type);

    // Value readers for an item of the given type; false when the type does
    // not fit or the descriptor was abandoned.
    bool ReadNumber(uint32_t type, double& out);
    bool ReadInt(uint32_t type, int& out);
    bool ReadBool(uint32_t type, bool& out);
    // A percentage as a byte: percent x 2.55 + 0.5, truncated.
    bool ReadOpacity(uint32_t type, uint8_t& out);
    bool ReadEnum(uint32_t type, std::string& value);
    bool ReadBlendMode(uint32_t type, int& out);
    bool ReadText(uint32_t type, std::u16string& out);
    bool ReadColor(uint32_t type, uint32_t& out);
    bool ReadPoint(uint32_t type, Point& out);
    bool ReadGradient(uint32_t type, Gradient& out);
    bool ReadPattern(uint32_t type, PatternReference& out);
    bool ReadContour(uint32_t type, Contour& out);

    // The blend-mode number of a descriptor's mode id.
    static int BlendModeFromId(const std::string& id);

private:
    bool Fail();
    bool Fits(uint64_t bytes);
    bool ReadId(std::string& out);
    bool SkipUnicode();
    bool SkipValue(uint32_t type, int depth);
    bool ReadDescriptorAt(const ItemHandler& handleItem, std::string* classId, int depth);
    bool SkipReference();

    Input& mInput;
    uint64_t mEnd;
    int mDepth = 0;
    bool mAbandoned = false;
};

// Builds a contour's table from its points (input, output) and their corner
// flags: flat beyond the ends, Catmull-Rom segments between neighbours (a
// corner point makes its sides straight), every point exact.
void BuildContour(const std::vector<Point>& points, const std::vector<bool>& corners, Contour& out);

}  // namespace psd
