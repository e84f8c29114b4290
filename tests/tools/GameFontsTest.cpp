/*
 * Checks the built bitmap fonts against their specs from three views: the engine's BMFont loaded
 * through the resource manager with a null render, the .fnt description read by the tools' reader,
 * and FreeType's own layout of the source face. SetUp finds the built game folder and makes it the
 * current folder, so the relative resource path data/font/<size> resolves. Load and Read both take
 * the spec's size as the file name. The tests compare measured widths, line metrics, glyph
 * rectangles against the page image, and the page's dimensions.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <optional>

#include "BuiltDataSet.h"
#include "Core/Base/Strings.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "support/NullRender.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/FontFile.h"
#include "tools/databuild/Surface.h"

namespace {

// Samples cover kerning pairs, a tab and a double space, and letters beyond ASCII given as
// escapes.
const std::u32string kSamples[] = {
    U"The quick brown fox jumps over the lazy dog 0123456789",
    U"AVATAR To Wa Yo LT",
    U"\u0141\u00F3d\u017A \u2014 \u201C\u00C7a va?\u201D \u2026 \u00A9 2024",
    U"tab\tand  two spaces, V.",
    U"\u0410\u0443\u0440\u043E\u0440\u0430, \u0401\u0436\u0438\u043A, \u0490\u0430\u043D\u043D\u0430",
    U"\u03A4\u03BF \u0394\u03CE\u03C1\u03B1 \u03AA\u03C9\u03AC\u03BD\u03BD\u03B7\u03C2",
};

// Copies each code point into one wchar_t, so it holds only for text whose code points fit in
// wchar_t, as every sample does.
std::wstring Wide(const std::u32string& text) { return std::wstring(text.begin(), text.end()); }

class GameFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        // The folder change is emplaced only after the game folder is found; the ASSERT above
        // returns early otherwise.
        cwd.emplace(game);
        ASSERT_EQ(render.initResult, QN_OK);
    }

    // On a missing resource, records the failure and returns the null pointer; callers ASSERT on
    // it. SetRender is called before Load.
    resource::ResourcePtr<render::BMFont> Load(int size) {
        auto font = resource::ResourceManager::Instance()->Get<render::BMFont>(L"data/font/" + std::to_wstring(size));
        EXPECT_TRUE(font);
        if (!font) return font;
        font->SetRender(&render);
        EXPECT_EQ(font->Load(), QN_OK) << size;
        return font;
    }

    tools::FontFile Read(int size) {
        tools::FontFile file;
        std::string error;
        EXPECT_EQ(tools::ReadFontFile(game + "data/font/" + std::to_string(size) + ".fnt", file, error), QN_OK)
            << error;
        return file;
    }

    std::string game;
    std::optional<support::ScopedCurrentFolder> cwd;
    support::NullRender render;
};

TEST_F(GameFontsTest, MeasuredWidthsAreTheAdvancesAndKerningOfTheDescription) {
    for (const tools::FontSpec& spec : tools::GameFontSpecs()) {
        auto font = Load(spec.size);
        ASSERT_TRUE(font && font->IsLoaded());
        const tools::FontFile file = Read(spec.size);
        for (const std::u32string& text : kSamples) {
            float width = -1.0f, height = -1.0f;
            // Null first arguments and out pointers are passed; only the measured width and height
            // are used here.
            ASSERT_EQ(font->DrawText(nullptr, nullptr, Wide(text), render::TextLayout{}, &width, &height), QN_OK);
            EXPECT_FLOAT_EQ(width, static_cast<float>(file.Measure(text)))
                << spec.size << ": " << base::ToNarrow(Wide(text), base::ENCODING_UTF8);
            EXPECT_FLOAT_EQ(height, static_cast<float>(spec.size)) << "one line is as high as the size";
        }
        // Kerning takes part: "AV" is narrower than its two advances.
        EXPECT_LT(file.Measure(U"AV"), file.glyphs.at('A').advance + file.glyphs.at('V').advance) << spec.size;
    }
}

// FreeType's own layout of the face at the font's em size, unrounded: the
// font must follow it, apart from the rounding of each advance and kerning
// pair and the outline's room added to each advance.
TEST_F(GameFontsTest, WidthsFollowTheFaceWithinRounding) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const tools::FontSpec& spec : tools::GameFontSpecs()) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, spec.facePath.c_str(), 0, &face), 0);
        // The char size is 26.6 fixed point, em × 64 rounded; at 72 dpi a point is a pixel, so for
        // example an em of 30.5 gives 1952.
        ASSERT_EQ(FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(spec.em * 64)), 72, 72), 0);
        const tools::FontFile file = Read(spec.size);
        // Only whole pixels of outline widen each advance; for example, an outline of 2.5 adds 2
        // px per glyph.
        const double room = std::floor(spec.style.outline);
        for (const std::u32string& text : {std::u32string(U"AV"), std::u32string(U"To"), std::u32string(U"Wa"),
                                           std::u32string(U"LT"), std::u32string(U"Yo"), kSamples[0]}) {
            double expected = 0.0;
            int roundings = 0;
            FT_UInt previous = 0;
            for (char32_t c : text) {
                const FT_UInt index = FT_Get_Char_Index(face, c);
                ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
                // linearHoriAdvance is 16.16 fixed point, hence the division by 65536; unfitted
                // kerning below is 26.6, hence 64.
                expected += static_cast<double>(face->glyph->linearHoriAdvance) / 65536.0 + room;
                ++roundings;
                FT_Vector kerning{0, 0};
                // No kerning is looked up for the first character or for a pair ending in a space.
                if (previous && c != U' ') {
                    FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kerning);
                    if (kerning.x != 0) {
                        expected += static_cast<double>(kerning.x) / 64.0;
                        ++roundings;
                    }
                }
                previous = index;
            }
            // Allows half a pixel for each rounded value: "AV" with one kerning pair has three
            // roundings, so 1.5 px.
            EXPECT_NEAR(file.Measure(text), expected, 0.5 * roundings)
                << spec.size << ": " << base::ToNarrow(Wide(text), base::ENCODING_UTF8);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

TEST_F(GameFontsTest, MetricsFitTheLineAtTheGamesVerticalOffset) {
    for (const tools::FontSpec& spec : tools::GameFontSpecs()) {
        auto font = Load(spec.size);
        ASSERT_TRUE(font && font->IsLoaded());
        EXPECT_FLOAT_EQ(font->GetSize(), static_cast<float>(spec.size));
        EXPECT_FLOAT_EQ(font->GetLineSpacing(), static_cast<float>(spec.size));
        EXPECT_GT(font->GetBase(), 0.0f);
        EXPECT_LT(font->GetBase(), font->GetSize());

        // The first and last pixel rows of a glyph's solid ink (its outline;
        // the shadow is faint), in line coordinates with the game's pen
        // offset.
        const tools::FontFile file = Read(spec.size);
        // Every test here reads a single page.
        ASSERT_EQ(file.pages.size(), 1u);
        const tools::draw::Surface page = tools::draw::Surface::FromFile(game + "data/font/" + file.pages[0]);
        ASSERT_FALSE(page.Empty());
        // A pixel counts as solid at alpha 200 or more. Rows are shifted by the glyph's yOffset
        // and the spec's verticalOffset into line coordinates, and -1000 stays when no pixel is
        // solid.
        auto solidRows = [&](char32_t c, int& top, int& bottom) {
            const tools::FontFile::Glyph& g = file.glyphs.at(c);
            top = bottom = -1000;
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    if (page.AlphaAt(g.x + x, g.y + y) < 200) continue;
                    if (top == -1000) top = g.yOffset + y + spec.verticalOffset;
                    bottom = g.yOffset + y + spec.verticalOffset;
                }
            }
        };
        int capTop, capBottom, descTop, descBottom;
        solidRows('H', capTop, capBottom);
        solidRows('g', descTop, descBottom);
        // Capitals sit centred in the line: from the top of their fill to
        // the baseline.
        const double fillTop = capTop + spec.style.outline;
        const double baseline = file.base + spec.verticalOffset;
        // For size 32, the middle of fill top and baseline must land within 1 px of row 16.
        EXPECT_NEAR((fillTop + baseline) / 2.0, spec.size / 2.0, 1.0) << spec.size;
        // capBottom + 1 is the row just under the last solid row, expected one outline width below
        // the baseline.
        EXPECT_NEAR(capBottom + 1, baseline + spec.style.outline, 1.0)
            << spec.size << ": the outline under the baseline";
        // At the text boxes' spacing (5 px tighter than the size) a
        // descender reaches at most a pixel into the next line's capitals'
        // outline.
        EXPECT_LE(descBottom + 1, capTop + spec.size - 5 + 1) << spec.size;
    }
}

TEST_F(GameFontsTest, EveryGameCharacterIsDrawnFromItsPage) {
    for (const tools::FontSpec& spec : tools::GameFontSpecs()) {
        auto font = Load(spec.size);
        ASSERT_TRUE(font && font->IsLoaded());
        // Equal counts mean the font holds no glyph outside the spec's codes.
        EXPECT_EQ(font->GetGlyphCount(), spec.codes.size());
        for (uint32_t code : spec.codes) {
            const render::BMFont::Glyph* glyph = font->FindGlyph(code);
            ASSERT_TRUE(glyph) << spec.size << ": U+" << std::hex << code;
            const render::Image* page = font->GetPage(static_cast<int>(glyph->page));
            ASSERT_TRUE(page);
            EXPECT_LE(glyph->x + glyph->width, page->GetWidth()) << std::hex << code;
            EXPECT_LE(glyph->y + glyph->height, page->GetHeight()) << std::hex << code;
            // Only space and U+00A0, the no-break space, may be drawn with zero width.
            EXPECT_EQ(glyph->width > 0, code != ' ' && code != 0xA0) << "U+" << std::hex << code;
        }
    }
}

// The page is the glyphs' box and the one-pixel gap kept around them, not the
// packer's power-of-two sheet: the rows below the last glyph would be texture
// memory held for the whole game.
TEST_F(GameFontsTest, APageEndsOneGapPastItsFarthestGlyph) {
    for (const tools::FontSpec& spec : tools::GameFontSpecs()) {
        const tools::FontFile file = Read(spec.size);
        int right = 0, bottom = 0;
        for (const auto& [code, glyph] : file.glyphs) {
            // Zero-width glyphs take no area on the page, so they do not push its edges out.
            if (glyph.width == 0) continue;
            right = std::max(right, glyph.x + glyph.width);
            bottom = std::max(bottom, glyph.y + glyph.height);
        }
        // Each edge is the farthest glyph edge plus the one-pixel gap.
        EXPECT_EQ(file.scaleW, right + 1) << spec.size;
        EXPECT_EQ(file.scaleH, bottom + 1) << spec.size;
        auto font = Load(spec.size);
        ASSERT_TRUE(font && font->IsLoaded());
        const render::Image* page = font->GetPage(0);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->GetWidth(), file.scaleW) << spec.size;
        EXPECT_EQ(page->GetHeight(), file.scaleH) << spec.size;
    }
}

}  // namespace
