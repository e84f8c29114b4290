// The game's three bitmap fonts, "data/font/24", "data/font/32" and
// "data/font/42": DejaVu Sans Bold, light fill, dark outline, soft shadow.
#include "tools/databuild/DataSet.h"

#ifndef QN_FONT_FACE
#define QN_FONT_FACE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace tools {

std::string GameFontFace() { return QN_FONT_FACE; }

std::vector<FontSpec> GameFontSpecs() {
    struct Font {
        int size;
        double em;
        // The pen offset the game loads the font with.
        int verticalOffset;
        double outline;
        draw::ShadowStyle shadow;
    };
    // About 0.7 of the line pitch as em leaves room for accents above the
    // capitals and for descenders, outline and shadow below, even at the
    // tighter line spacing of text boxes.
    const Font fonts[] = {
        {24, 17.0, -2, 1.5, {1.0, 1.5, 1, 0.40}},
        {32, 23.0, -3, 2.0, {1.5, 2.0, 1, 0.38}},
        {42, 30.0, -4, 2.5, {2.0, 2.5, 2, 0.35}},
    };
    std::vector<FontSpec> specs;
    for (const Font& font : fonts) {
        FontSpec spec;
        spec.facePath = GameFontFace();
        spec.faceName = "DejaVu Sans";
        spec.size = font.size;
        spec.em = font.em;
        spec.verticalOffset = font.verticalOffset;
        spec.style.outline = font.outline;
        spec.style.shadow = font.shadow;
        spec.codes = GameCharacterSet();
        specs.push_back(spec);
    }
    return specs;
}

QNResultEnum BuildFonts(const std::string& data, std::string& error) {
    for (const FontSpec& spec : GameFontSpecs()) {
        if (WriteBitmapFont(spec, data + "/font", std::to_string(spec.size), error)) return QN_FAIL;
    }
    return QN_OK;
}

}  // namespace tools
