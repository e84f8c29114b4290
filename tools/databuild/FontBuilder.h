#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "tools/databuild/Draw.h"

namespace tools {

// How the glyphs of a bitmap font are drawn: a light fill with a vertical
// gradient (from the cap height down to the baseline), a dark outline around
// it and a soft shadow under both.
struct GlyphStyle {
    double outline = 2.0;  // pixels outside the fill
    draw::Color fillTop = draw::Rgb(0xFFFFFF);
    draw::Color fillBottom = draw::Rgb(0xFFF0CC);
    draw::Color outlineColor = draw::Rgb(0x3B2410);
    draw::ShadowStyle shadow{1.0, 1.5, 1, 0.35};
};

struct FontSpec {
    std::string facePath;  // a TrueType file
    std::string faceName;  // written as the description's face
    // The line pitch in pixels: the description's size and line height, and
    // the height of one line of text in the game's layout.
    int size = 0;
    // The em size the outlines are scaled to, in pixels.
    double em = 0.0;
    // The vertical pen offset the game loads the font with (negative: up).
    // The baseline is placed so that capitals drawn with that offset sit
    // centred in a line of the font's size.
    int verticalOffset = 0;
    GlyphStyle style;
    // Character codes, ascending; each must be in the face.
    std::vector<uint32_t> codes;
};

// The glyphs the game's fonts carry: printable ASCII, Latin-1 Supplement,
// Latin Extended-A and the typographic punctuation of texts (dashes, quotes,
// ellipsis, bullet, euro, trade mark, arrows), ascending.
std::vector<uint32_t> GameCharacterSet();

// Adds the outlines of a line of text, set in the face at em pixels and
// kerned, to the current path: the baseline at y = baseline, the line's
// advance centred on cx, letters spacing pixels further apart than the
// face sets them. For titles drawn into pictures, such as the logos.
QNResultEnum AppendCentredTextPath(cairo_t* cr, const std::string& facePath, const std::u32string& text, double em,
                                   double cx, double baseline, double spacing, std::string& error);

// Appends the outlines of the text, set in the face at the em size (pixels)
// with the pen starting at (x, baseline), to the current path of the
// context; advance gets the pen's travel. For pictures that show lettering
// of their own, such as the game's logo.
QNResultEnum AppendTextPath(cairo_t* cr, const std::string& facePath, const std::u32string& text, double em, double x,
                            double baseline, double& advance, std::string& error);

// Writes folder/name.fnt and its pages folder/name_0.dds, ... (uncompressed
// 32-bit DDS). Advances
// and kerning are whole pixels: an advance is the face's advance, rounded,
// plus the outline width rounded down, so a glyph's outline hardly ever
// reaches into its neighbour's fill; kerning pairs are the face's pairs that
// round to a nonzero amount.
QNResultEnum WriteBitmapFont(const FontSpec& spec, const std::string& folder, const std::string& name,
                             std::string& error);

}  // namespace tools
