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
    [[nodiscard]] bool ReadDescriptor(const ItemHandler& handleItem, std::string* classId = nullptr);

    [[nodiscard]] bool Skip(uint32_t type);

    // Value readers for an item of the given type; false when the type does
    // not fit or the descriptor was abandoned.
    [[nodiscard]] bool ReadNumber(uint32_t type, double& out);
    [[nodiscard]] bool ReadInt(uint32_t type, int& out);
    [[nodiscard]] bool ReadBool(uint32_t type, bool& out);
    // A percentage as a byte: percent x 2.55 + 0.5, truncated.
    [[nodiscard]] bool ReadOpacity(uint32_t type, uint8_t& out);
    [[nodiscard]] bool ReadEnum(uint32_t type, std::string& value);
    [[nodiscard]] bool ReadBlendMode(uint32_t type, int& out);
    [[nodiscard]] bool ReadText(uint32_t type, std::u16string& out);
    [[nodiscard]] bool ReadColor(uint32_t type, uint32_t& out);
    [[nodiscard]] bool ReadPoint(uint32_t type, Point& out);
    [[nodiscard]] bool ReadGradient(uint32_t type, Gradient& out);
    [[nodiscard]] bool ReadPattern(uint32_t type, PatternReference& out);
    [[nodiscard]] bool ReadContour(uint32_t type, Contour& out);

    // The blend-mode number of a descriptor's mode id.
    static int BlendModeFromId(const std::string& id);

private:
    bool Fail();
    [[nodiscard]] bool Fits(uint64_t bytes);
    [[nodiscard]] bool ReadId(std::string& out);
    [[nodiscard]] bool SkipUnicode();
    [[nodiscard]] bool SkipValue(uint32_t type, int depth);
    [[nodiscard]] bool ReadDescriptorAt(const ItemHandler& handleItem, std::string* classId, int depth);
    [[nodiscard]] bool SkipReference();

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
