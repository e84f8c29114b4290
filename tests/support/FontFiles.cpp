/*
 * Generates the hand-made test font: TestFontXml composes the .fnt description, WriteTestFontPages
 * paints its two page images as solid PNGs, and WriteTestFont writes both into one folder, so the
 * page file names the description lists sit beside the .fnt file.
 */
#include "support/FontFiles.h"

#include <cstdint>
#include <vector>

#include "support/ImageFiles.h"
#include "support/TempFolder.h"

namespace support {

std::string TestFontXml(const std::string& name) {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<font>\n"
        "  <info face=\"Test\" size=\"16\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" "
        "smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n"
        "  <common lineHeight=\"18\" base=\"12\" scaleW=\"64\" scaleH=\"32\" pages=\"2\" packed=\"0\"/>\n"
        "  <pages>\n"
        "    <page id=\"0\" file=\"" +
        name +
        "_0.png\"/>\n"
        "    <page id=\"1\" file=\"" +
        name +
        "_1.png\"/>\n"
        "  </pages>\n"
        "  <chars count=\"27\">\n"
        "    <char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"4\" "
        "page=\"0\" chnl=\"15\"/>\n";
    // Letters 0 to 12 go on page 0 and 13 to 25 on page 1, k restarting at 0 on each: 'P' (letter
    // 15) is k 2 on page 1 at x 16, y 0, and 'M' (letter 12) sits at x 32, y 12.
    for (int letter = 0; letter < 26; ++letter) {
        const int page = letter < 13 ? 0 : 1;
        const int k = letter % 13;
        // 'A' + letter is an int, so each id is the decimal character code, 65 for 'A'.
        xml += "    <char id=\"" + std::to_string('A' + letter) + "\" x=\"" + std::to_string(k % 8 * 8) + "\" y=\"" +
               std::to_string(k / 8 * 12) +
               "\" width=\"6\" height=\"10\" xoffset=\"1\" yoffset=\"2\" xadvance=\"8\" page=\"" +
               std::to_string(page) + "\" chnl=\"15\"/>\n";
    }
    // The chars count of 27 is the space plus the 26 letters; the single kerning pair uses the
    // codes of 'A' and 'V'.
    xml +=
        "  </chars>\n"
        "  <kernings count=\"1\">\n"
        "    <kerning first=\"65\" second=\"86\" amount=\"-3\"/>\n"
        "  </kernings>\n"
        "</font>\n";
    return xml;
}

void WriteTestFontPages(const std::string& folder, const std::string& name) {
    for (int page = 0; page < 2; ++page) {
        // Each page its own colour, so a test can tell them apart.
        const std::vector<uint32_t> pixels(kTestFontPageWidth * kTestFontPageHeight,
                                           page == 0 ? 0xFFFF0000u : 0xFF0000FFu);
        // Read as 0xAARRGGBB by PngBytes, page 0 is opaque red and page 1 opaque blue; the files
        // are name_0.png and name_1.png, the names TestFontXml lists.
        WriteFileBytes(folder + name + "_" + std::to_string(page) + ".png",
                       PngBytes(kTestFontPageWidth, kTestFontPageHeight, pixels));
    }
}

void WriteTestFont(const std::string& folder, const std::string& name) {
    WriteFileBytes(folder + name + ".fnt", TestFontXml(name));
    WriteTestFontPages(folder, name);
}

}  // namespace support
