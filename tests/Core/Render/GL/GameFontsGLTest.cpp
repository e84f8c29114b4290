// The game's three bitmap fonts, from a data set built for this program,
// drawn through the drawing context and the OpenGL renderer into the back
// buffer and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Resource/ResourceManager.h"
#include "RenderGLFixture.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/BuiltDataSet.h"
#include "tools/databuild/FontBuilder.h"
#include "tools/databuild/FontFile.h"
#include "tools/databuild/Surface.h"

namespace {

using gltest::Hex;
using gltest::RenderGLTest;

const std::wstring kPangram = L"The quick brown fox jumps over the lazy dog 0123456789";

// The widest line, the 42 font's, is 1080 pixels.
constexpr int kFrameWidth = 1120;
constexpr int kFrameHeight = 300;
constexpr int kLeft = 20;
constexpr uint32_t kDark = 0xFF142236u;
// Light enough that the outline stands out, dark enough that the fill does.
constexpr uint32_t kLight = 0xFFB8C8D8u;
constexpr int kLightTop = 150;

// The fonts as the game loads them, with their pen offsets.
struct GameFont {
    int size;
    float verticalOffset;
};
constexpr GameFont kGameFonts[] = {{24, -2.0f}, {32, -3.0f}, {42, -4.0f}};

// Where each font's line starts: once on the dark background, once on the
// light band, with room between lines for descenders and shadows.
struct Line {
    int font;  // into kGameFonts
    int top;
    uint32_t background;
};
constexpr Line kLines[] = {
    {0, 10, kDark}, {1, 50, kDark}, {2, 98, kDark}, {0, 160, kLight}, {1, 198, kLight}, {2, 246, kLight},
};

// Ink may rise a little above a line's box (accents are not in the pangram)
// and hang below it by its descenders and shadow.
constexpr int kRiseAbove = 2;
int HangBelow(int size) { return size / 4; }
// Left and right of the measured width: bearings, outline and shadow.
constexpr int kSideRoom = 8;

uint32_t Argb(const tools::draw::Color& c) {
    auto byte = [](double v) { return static_cast<uint32_t>(v * 255.0 + 0.5); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

int Distance2(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = gltest::Channel(a, shift) - gltest::Channel(b, shift);
        sum += d * d;
    }
    return sum;
}

// A pixel of a glyph's body rather than of the background or the faint
// shadow: nearer the fill or the outline colour than the background.
struct InkClassifier {
    uint32_t fill;
    uint32_t outline;
    bool IsFill(uint32_t pixel, uint32_t background) const {
        return Distance2(pixel, fill) < Distance2(pixel, background) &&
               Distance2(pixel, fill) < Distance2(pixel, outline);
    }
    bool IsOutline(uint32_t pixel, uint32_t background) const {
        return Distance2(pixel, outline) < Distance2(pixel, background) &&
               Distance2(pixel, outline) <= Distance2(pixel, fill);
    }
};

// A page of a font as premultiplied 0xAARRGGBB words.
struct Page {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // 0 outside the page.
    int AlphaAt(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : static_cast<int>(At(x, y) >> 24);
    }
};

Page ReadPage(const std::string& path) {
    Page page;
    const tools::draw::Surface surface = tools::draw::Surface::FromFile(path);
    if (surface.Empty()) return page;
    page.width = surface.Width();
    page.height = surface.Height();
    page.pixels.resize(static_cast<std::size_t>(page.width * page.height));
    for (int y = 0; y < page.height; ++y)
        std::memcpy(&page.pixels[static_cast<std::size_t>(y * page.width)], surface.Data() + y * surface.Stride(),
                    static_cast<std::size_t>(page.width) * 4);
    return page;
}

// A premultiplied texel over an opaque pixel.
uint32_t Over(uint32_t texel, uint32_t pixel) {
    const int alpha = static_cast<int>(texel >> 24);
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int value = gltest::Channel(texel, shift) + (gltest::Channel(pixel, shift) * (255 - alpha) + 127) / 255;
        out |= static_cast<uint32_t>(std::min(value, 255)) << shift;
    }
    return out;
}

// The ink of one drawn line found in the read-back frame.
struct Ink {
    int fill = 0;
    int outline = 0;
    int left = kFrameWidth;
    int right = -1;  // exclusive
    int top = kFrameHeight;
    int bottom = -1;  // exclusive
};

class GameFontsGLTest : public RenderGLTest {
protected:
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        cwd.emplace(game);
        ASSERT_NO_FATAL_FAILURE(Start(true, kFrameWidth, kFrameHeight));
        for (const GameFont& spec : kGameFonts) {
            fonts.push_back(LoadFont(L"data/font/" + std::to_wstring(spec.size), spec.verticalOffset));
            ASSERT_TRUE(fonts.back() && fonts.back()->IsLoaded()) << spec.size;
            tools::FontFile file;
            ASSERT_EQ(tools::ReadFontFile(game + "data/font/" + std::to_string(spec.size) + ".fnt", file, error), QN_OK)
                << error;
            ASSERT_EQ(file.pages.size(), 1u) << spec.size;
            pages.push_back(ReadPage(game + "data/font/" + file.pages[0]));
            ASSERT_FALSE(pages.back().pixels.empty()) << file.pages[0];
            files.push_back(std::move(file));
        }
    }

    void TearDown() override {
        fonts.clear();
        RenderGLTest::TearDown();
    }

    // As the game does: the renderer set, loaded, then the pen offset.
    resource::ResourcePtr<render::BMFont> LoadFont(const std::wstring& name, float verticalOffset) {
        auto font = resource::ResourceManager::Instance()->Get<render::BMFont>(name);
        if (!font) return font;
        font->SetRender(&render);
        if (!font->IsLoaded()) {
            EXPECT_EQ(font->Load(), QN_OK);
        }
        font->SetVerticalOffset(verticalOffset);
        return font;
    }

    // The frame the renderer should produce: the backgrounds, then every
    // glyph's page rectangle composited at its pen position, in text order;
    // a kerned pair moves the pen by its amount, as it enters the widths.
    std::vector<uint32_t> Composite(const std::wstring& text) const {
        std::vector<uint32_t> frame(static_cast<std::size_t>(kFrameWidth * kFrameHeight), kDark);
        std::fill(frame.begin() + kLightTop * kFrameWidth, frame.end(), kLight);
        for (const Line& line : kLines) {
            const tools::FontFile& file = files[static_cast<std::size_t>(line.font)];
            const Page& page = pages[static_cast<std::size_t>(line.font)];
            const int penY = line.top + static_cast<int>(kGameFonts[line.font].verticalOffset);
            int penX = kLeft;
            for (std::size_t k = 0; k < text.size(); ++k) {
                const wchar_t c = text[k];
                const tools::FontFile::Glyph& g = file.glyphs.at(static_cast<uint32_t>(c));
                if (k > 0 && c != L' ') {
                    auto kerning = file.kerning.find({static_cast<uint32_t>(text[k - 1]), static_cast<uint32_t>(c)});
                    if (kerning != file.kerning.end()) penX += kerning->second;
                }
                for (int y = 0; y < g.height && c != L' '; ++y) {
                    for (int x = 0; x < g.width; ++x) {
                        const int fx = penX + g.xOffset + x, fy = penY + g.yOffset + y;
                        if (fx < 0 || fy < 0 || fx >= kFrameWidth || fy >= kFrameHeight) continue;
                        uint32_t& pixel = frame[static_cast<std::size_t>(fy * kFrameWidth + fx)];
                        pixel = Over(page.At(g.x + x, g.y + y), pixel);
                    }
                }
                penX += g.advance;
            }
        }
        return frame;
    }

    // Both backgrounds, then every line, in one frame; the back buffer read
    // back as the window would show it.
    void DrawLines(const std::wstring& text, std::vector<uint32_t>& frame) {
        ASSERT_NO_FATAL_FAILURE(Frame(kDark, [&] {
            render::Graphics graphics(&render);
            graphics.SetColor(gltest::ColorOf(kLight));
            graphics.DrawRect(0.0f, static_cast<float>(kLightTop), static_cast<float>(kFrameWidth),
                              static_cast<float>(kFrameHeight - kLightTop));
            graphics.SetColor(gltest::ColorOf(0xFFFFFFFFu));
            for (const Line& line : kLines) {
                graphics.SetFont(fonts[static_cast<std::size_t>(line.font)].Get());
                graphics.DrawText(text).Translate(static_cast<float>(kLeft), static_cast<float>(line.top));
            }
        }));
        frame = Read(0, 0, kFrameWidth, kFrameHeight);
        ASSERT_EQ(frame.size(), static_cast<std::size_t>(kFrameWidth * kFrameHeight));
        // The back buffer's alpha is the blend's running sum; the window has none.
        for (uint32_t& pixel : frame) pixel |= 0xFF000000u;
    }

    Ink FindInk(const std::vector<uint32_t>& frame, const Line& line) const {
        Ink ink;
        const int size = kGameFonts[line.font].size;
        const int top = line.top - kRiseAbove, bottom = line.top + size + HangBelow(size);
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < kFrameWidth; ++x) {
                const uint32_t pixel = frame[static_cast<std::size_t>(y * kFrameWidth + x)];
                const bool fill = classifier.IsFill(pixel, line.background);
                const bool outline = classifier.IsOutline(pixel, line.background);
                ink.fill += fill;
                ink.outline += outline;
                if (!fill && !outline) continue;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
        return ink;
    }

    // Where the glyph's solid pixels (the fill and the outline, alpha at
    // least a half: not the shadow) start and end, in columns of its quad.
    void SolidColumns(int font, wchar_t c, int& first, int& end) const {
        const tools::FontFile::Glyph& g = files[static_cast<std::size_t>(font)].glyphs.at(static_cast<uint32_t>(c));
        const Page& page = pages[static_cast<std::size_t>(font)];
        first = g.width;
        end = 0;
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (page.AlphaAt(g.x + x, g.y + y) < 128) continue;
                first = std::min(first, x);
                end = std::max(end, x + 1);
            }
        }
    }

    static int CountOff(const std::vector<uint32_t>& frame, const std::vector<uint32_t>& expected) {
        int off = 0;
        for (std::size_t n = 0; n < frame.size(); ++n) {
            if (gltest::Near(frame[n], expected[n], 2)) continue;
            if (++off <= 5)
                ADD_FAILURE() << "at " << n % kFrameWidth << ", " << n / kFrameWidth << ": " << Hex(frame[n])
                              << " where the page gives " << Hex(expected[n]);
        }
        return off;
    }

    std::string game;
    std::optional<support::ScopedCurrentFolder> cwd;
    std::vector<resource::ResourcePtr<render::BMFont>> fonts;
    std::vector<tools::FontFile> files;
    std::vector<Page> pages;
    const tools::GlyphStyle style{};
    const InkClassifier classifier{Argb(style.fillTop), Argb(style.outlineColor)};
};

TEST_F(GameFontsGLTest, EachLineShowsFillAndOutlineAsWideAsMeasuredWithinItsBand) {
    std::vector<uint32_t> frame;
    ASSERT_NO_FATAL_FAILURE(DrawLines(kPangram, frame));
    SaveLook("game_fonts", 1);

    std::vector<bool> inBand(frame.size(), false);
    std::vector<int> inkHeights;
    for (const Line& line : kLines) {
        const int size = kGameFonts[line.font].size;
        SCOPED_TRACE("the " + std::to_string(size) + " line at " + std::to_string(line.top));
        render::BMFont& font = *fonts[static_cast<std::size_t>(line.font)];
        float measured = 0.0f, height = 0.0f;
        ASSERT_EQ(font.DrawText(nullptr, nullptr, kPangram, render::TextLayout{}, &measured, &height), QN_OK);
        EXPECT_FLOAT_EQ(height, font.GetSize());

        const Ink ink = FindInk(frame, line);
        EXPECT_GT(ink.fill, static_cast<int>(measured)) << "bright fill";
        EXPECT_GT(ink.outline, static_cast<int>(measured)) << "dark outline";

        // The solid ink runs from the first glyph's left edge to the last
        // glyph's right edge, placed by the measured width.
        const tools::FontFile& file = files[static_cast<std::size_t>(line.font)];
        const tools::FontFile::Glyph& first = file.glyphs.at(static_cast<uint32_t>(kPangram.front()));
        const tools::FontFile::Glyph& last = file.glyphs.at(static_cast<uint32_t>(kPangram.back()));
        int firstStart, firstEnd, lastStart, lastEnd;
        SolidColumns(line.font, kPangram.front(), firstStart, firstEnd);
        SolidColumns(line.font, kPangram.back(), lastStart, lastEnd);
        const int leadIn = first.xOffset + firstStart;
        const int overhang = last.xOffset + lastEnd - last.advance;
        EXPECT_NEAR(ink.left, kLeft + leadIn, 1);
        EXPECT_NEAR(ink.right - ink.left, measured - static_cast<float>(leadIn - overhang), 2)
            << "measured width " << measured << ", ink from " << ink.left << " to " << ink.right;
        inkHeights.push_back(ink.bottom - ink.top);

        for (int y = line.top - kRiseAbove; y < line.top + size + HangBelow(size); ++y)
            for (int x = kLeft - kSideRoom; x < kLeft + static_cast<int>(measured) + kSideRoom; ++x)
                inBand[static_cast<std::size_t>(y * kFrameWidth + x)] = true;
    }
    ASSERT_EQ(inkHeights.size(), 6u);
    EXPECT_GT(inkHeights[2], inkHeights[0]) << "the 42 line is taller than the 24 line, on dark";
    EXPECT_GT(inkHeights[5], inkHeights[3]) << "and on light";

    int stray = 0;
    for (std::size_t n = 0; n < frame.size(); ++n) {
        const int x = static_cast<int>(n) % kFrameWidth, y = static_cast<int>(n) / kFrameWidth;
        if (inBand[n] || frame[n] == (y < kLightTop ? kDark : kLight)) continue;
        if (++stray <= 5) ADD_FAILURE() << "drawn outside the bands at " << x << ", " << y << ": " << Hex(frame[n]);
    }
    EXPECT_EQ(stray, 0) << "pixels drawn outside the bands";
}

// Texel for texel: a half-pixel shift would blur every edge, a filter that
// reaches past a quad would stain it with the page around the glyph.
TEST_F(GameFontsGLTest, GlyphsShowTheirPagesTexelForTexel) {
    std::vector<uint32_t> frame;
    ASSERT_NO_FATAL_FAILURE(DrawLines(kPangram, frame));
    EXPECT_EQ(CountOff(frame, Composite(kPangram)), 0)
        << "pixels that differ from the pages composited at whole pixels";

    // Glyph rectangles are cut to their ink: only a clear gutter keeps a
    // neighbour out of the edge texels when the text is drawn scaled.
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (wchar_t c : kPangram) {
            const tools::FontFile::Glyph& g = files[f].glyphs.at(static_cast<uint32_t>(c));
            if (g.width == 0) continue;
            int inked = 0;
            for (int y = g.y - 1; y <= g.y + g.height; ++y)
                for (int x = g.x - 1; x <= g.x + g.width; ++x) {
                    const bool ring = y < g.y || y == g.y + g.height || x < g.x || x == g.x + g.width;
                    inked += ring && pages[f].AlphaAt(x, y) > 0;
                }
            EXPECT_EQ(inked, 0) << kGameFonts[f].size << ": around " << static_cast<char>(c);
        }
    }
}

// Players' names typed on Russian, Ukrainian and Greek keyboards.
TEST_F(GameFontsGLTest, NamesInCyrillicAndGreekAreDrawnFromThePages) {
    const std::wstring names =
        L"\u0410\u0443\u0440\u043E\u0440\u0430 \u0401\u0436\u0438\u043A "
        L"\u0490\u0430\u043D\u043D\u0430 \u03A4\u03BF \u0394\u03CE\u03C1\u03B1 "
        L"\u03AA\u03C9\u03AC\u03BD\u03BD\u03B7\u03C2";
    for (const tools::FontFile& file : files)
        for (wchar_t c : names)
            ASSERT_TRUE(file.glyphs.count(static_cast<uint32_t>(c))) << std::hex << static_cast<int>(c);
    std::vector<uint32_t> frame;
    ASSERT_NO_FATAL_FAILURE(DrawLines(names, frame));
    SaveLook("game_fonts_names", 1);
    for (const Line& line : kLines) {
        const Ink ink = FindInk(frame, line);
        EXPECT_GT(ink.fill, 100) << "the " << kGameFonts[line.font].size << " line at " << line.top;
    }
    EXPECT_EQ(CountOff(frame, Composite(names)), 0) << "pixels that differ from the pages composited at whole pixels";
}

}  // namespace
