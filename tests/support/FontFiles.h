#pragma once

#include <string>

namespace support {

// A small bitmap font for tests, written by hand in the engine's ".fnt"
// format. Face "Test", size 16, base 12, two pages of 64 x 32 pixels. Every
// capital letter has a 6 x 10 glyph drawn at offset (1, 2) with an advance
// of 8: 'A'-'M' on page 0, 'N'-'Z' on page 1, each at column k % 8, row k / 8
// of 8 x 12 cells (k its index on its page). The space advances 4; the pair
// "AV" is kerned by -3.
constexpr float kTestFontSize = 16.0f;
constexpr float kTestFontBase = 12.0f;
constexpr int kTestFontPageWidth = 64;
constexpr int kTestFontPageHeight = 32;

// The description; its pages are named name + "_0.png" and name + "_1.png".
std::string TestFontXml(const std::string& name);
// Writes folder + name + ".fnt" and both pages (folder ends with "/").
void WriteTestFont(const std::string& folder, const std::string& name);
// Writes only the two page images.
void WriteTestFontPages(const std::string& folder, const std::string& name);

}  // namespace support
