#pragma once

namespace render {

enum TextAlignment {
    TEXT_ALIGN_LEFT = 0,
    TEXT_ALIGN_RIGHT = 1,
    TEXT_ALIGN_CENTER = 2,
    TEXT_ALIGN_JUSTIFY = 3,
};

// How a text is laid out: the settings block of a text request, with the
// defaults every new request gets. Widths and spacings are in design units.
struct TextLayout {
    // Added to every advance, of spaces and tabs too.
    float letterSpacing = 0.0f;
    // Lines longer than this wrap; 0 or less: no wrapping.
    float widthLimit = 0.0f;
    int alignment = TEXT_ALIGN_LEFT;
    wchar_t lineBreak = L'\n';
    // Drawn for characters the font lacks; 0: such characters are skipped.
    wchar_t substitute = 0;
    // Added to the font's line spacing.
    float extraLineSpacing = 0.0f;
    // Where the first line of every paragraph starts.
    float firstLineIndent = 0.0f;
    // A wrapped line without spaces spreads a justified line's slack between
    // its letters.
    bool justifyByLetters = true;
    // The block is as wide as its widest line; false: as wide as a positive
    // width limit.
    bool naturalWidth = true;
};

// One output line of a laid-out text: the characters [first, first + count)
// of the text (trailing spaces excluded), its width with kerning and the
// indent, and the spaces between its words that justification widens.
struct TextLine {
    float width;
    int first;
    int count;
    int innerSpaces;
    float indent;
    bool wrapped;  // ends because of the width limit
};

}  // namespace render
