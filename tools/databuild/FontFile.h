#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Core/Base/Result.h"

namespace tools {

// A bitmap-font description (".fnt", XML) as the builder's previews and
// checks read it: the numbers only, no page pixels.
struct FontFile {
    struct Glyph {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
        int advance = 0;
        int page = 0;
    };
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::vector<std::string> pages;  // by id, relative to the description
    std::map<uint32_t, Glyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> kerning;  // (previous, current)

    // The width of one line as the game measures it: advances plus the
    // kerning of each character (but spaces and tabs) after the character
    // before it; characters without a glyph are skipped.
    int Measure(const std::u32string& text) const;
};

// Reads path; fails naming what is missing or malformed.
QNResultEnum ReadFontFile(const std::string& path, FontFile& font, std::string& error);

}  // namespace tools
