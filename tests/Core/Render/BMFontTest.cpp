/*
 * Checks BMFont, which loads an XML font description and its page images through the resource
 * manager, lays text out into lines and sends quads to the renderer through Graphics. Each test
 * runs in a temporary folder holding a generated font, with a NullRender that records draws and
 * errors. TearDown checks that no font or page texture remains in the manager. In the generated
 * font, the letters used here advance 8 and a space 4. Their quads are 6 by 10 at offset (1, 2),
 * the line pitch is 16, and 'V' after 'A' is kerned by -3; the expected numbers below are traced
 * from these.
 */
#include "Core/Render/BMFont.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "support/FontFiles.h"
#include "support/NullRender.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

using render::TextLayout;
using render::TextLine;

class BMFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything else needs a working renderer, so a failed init stops the test here.
        ASSERT_EQ(render.initResult, QN_OK);
        support::WriteTestFont(folder.Path() + "font/", "test");
    }
    void TearDown() override {
        // Every test must have released its fonts, and each font its page images, by the time the
        // fixture ends; the test body's locals are already gone here.
        EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>()->empty())
            << "a font left a page image behind";
        EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<render::BMFont>()->empty());
    }

    // Returns the font even when Load fails, so the failure tests can still inspect its emptied
    // state; a null result is reported and returned as is.
    resource::ResourcePtr<render::BMFont> Load(const std::wstring& name, QNResultEnum expected = QN_OK) {
        resource::ResourcePtr<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(name);
        EXPECT_TRUE(font);
        if (!font) return font;
        font->SetRender(&render);
        EXPECT_EQ(font->Load(), expected);
        return font;
    }

    // cwd is built from folder.Path(), and members are constructed in declaration order, so folder
    // must stay declared first.
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
};

// The left edge and top of every quad the frame drew, in drawing order, with
// the glyphs' offset (1, 2) and the half-pixel snap taken off: the pen.
struct Pen {
    float x;
    float y;
};

// Each quad is six vertices, and vertex 0 is its top-left corner. Adding back the half-pixel snap
// and removing the (1, 2) glyph offset gives the pen: a vertex at x 0.5 means pen 0. The i + 5
// bound skips a trailing partial quad.
std::vector<Pen> Pens(const support::NullRecord& record) {
    std::vector<Pen> pens;
    for (const support::NullDraw& draw : record.draws)
        for (std::size_t i = 0; i + 5 < draw.vertices.size(); i += 6)
            pens.push_back(Pen{draw.vertices[i].x + 0.5f - 1.0f, draw.vertices[i].y + 0.5f - 2.0f});
    return pens;
}

void ExpectPens(const std::vector<Pen>& pens, const std::vector<Pen>& expected, const char* name) {
    // The counts are asserted first so the loop never reads past either vector.
    ASSERT_EQ(pens.size(), expected.size()) << name;
    for (std::size_t i = 0; i < pens.size(); ++i) {
        EXPECT_FLOAT_EQ(pens[i].x, expected[i].x) << name << ", letter " << i;
        EXPECT_FLOAT_EQ(pens[i].y, expected[i].y) << name << ", letter " << i;
    }
}

TEST_F(BMFontTest, LoadsMetricsGlyphsAndPagesBesideTheDescription) {
    auto font = Load(L"font/test");
    ASSERT_TRUE(font && font->IsLoaded());
    EXPECT_EQ(font->GetFace(), "Test");
    EXPECT_FLOAT_EQ(font->GetSize(), 16.0f);
    EXPECT_FLOAT_EQ(font->GetBase(), 12.0f);
    EXPECT_FLOAT_EQ(font->GetDescent(), 4.0f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 16.0f) << "the size is the line pitch, not lineHeight";
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 18.0f);
    EXPECT_EQ(font->GetPageCount(), 2);
    ASSERT_TRUE(font->GetPage(0) && font->GetPage(1));
    EXPECT_EQ(font->GetPage(1)->GetWidth(), support::kTestFontPageWidth);
    EXPECT_EQ(font->GetGlyphCount(), 27u);
    EXPECT_TRUE(font->HasGlyph('Z'));
    EXPECT_FALSE(font->HasGlyph('a'));
    EXPECT_FALSE(font->HasGlyph(0x10041)) << "codes beyond 16 bits never alias a glyph";
    const render::BMFont::Glyph* v = font->FindGlyph(uint32_t{'V'});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->page, 1u);
    EXPECT_FLOAT_EQ(v->kerning.at('A'), -3.0f);

    ASSERT_EQ(font->UnLoad(), QN_OK);
    EXPECT_EQ(font->GetPageCount(), 0);
    EXPECT_TRUE(font->HasGlyph('A')) << "unloading keeps the glyphs";
    EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>()->empty());
}

TEST_F(BMFontTest, LayoutBreaksLinesAtSpacesWordsAndLineBreaks) {
    struct Case {
        const char* name;
        std::wstring text;
        float limit;
        float indent;
        float letterSpacing;
        wchar_t substitute;
        std::vector<TextLine> lines;  // width, first, count, inner spaces, indent, wrapped
    };
    // "AB CD" is 8 + 8 + 4 + 8 + 8 = 36, so under a limit of 30 it breaks at the space. At 40, "AB
    // CD EF" keeps "AB CD" and its inner space, since 4 more and "EF" would overflow. "ABCDEF" at
    // 20 breaks before C, which would make 24. "AVA" is 8 + 5 + 8 = 21 and fits 22, while "AAA" at
    // 24 does not. Indent 5 plus "AB" is 21. Letter spacing 2 on three advances gives 20 + 6 = 26.
    // The missing é adds nothing, or 8 as the substitute X.
    const Case cases[] = {
        {"one line, no limit", L"AB CD", 0, 0, 0, 0, {{36, 0, 5, 1, 0, false}}},
        {"break at a space, which counts in neither line",
         L"AB CD",
         30,
         0,
         0,
         0,
         {{16, 0, 2, 0, 0, true}, {16, 3, 2, 0, 0, false}}},
        {"inner spaces of a wrapped line", L"AB CD EF", 40, 0, 0, 0, {{36, 0, 5, 1, 0, true}, {16, 6, 2, 0, 0, false}}},
        {"an overlong word breaks before the character that overflows",
         L"ABCDEF",
         20,
         0,
         0,
         0,
         {{16, 0, 2, 0, 0, true}, {16, 2, 2, 0, 0, true}, {16, 4, 2, 0, 0, false}}},
        {"overflow at the second character keeps every advance",
         L"ABC",
         10,
         0,
         0,
         0,
         {{8, 0, 1, 0, 0, false}, {8, 1, 1, 0, 0, false}, {8, 2, 1, 0, 0, false}}},
        {"a character wider than the limit stays on its line", L"A", 5, 0, 0, 0, {{8, 0, 1, 0, 0, false}}},
        {"line breaks", L"AB\nCD", 0, 0, 0, 0, {{16, 0, 2, 0, 0, false}, {16, 3, 2, 0, 0, false}}},
        {"an empty first line", L"\nA", 0, 0, 0, 0, {{0, 0, 0, 0, 0, false}, {8, 1, 1, 0, 0, false}}},
        {"trailing spaces are not part of the line", L"AB  ", 0, 0, 0, 0, {{16, 0, 2, 0, 0, false}}},
        {"spaces past the limit hang until the next word",
         L"AB   CD",
         20,
         0,
         0,
         0,
         {{16, 0, 2, 0, 0, true}, {16, 5, 2, 0, 0, false}}},
        {"a kerning pair keeps a line within the limit", L"AVA", 22, 0, 0, 0, {{21, 0, 3, 0, 0, false}}},
        {"the same letters without the pair wrap",
         L"AAA",
         22,
         0,
         0,
         0,
         {{16, 0, 2, 0, 0, true}, {8, 2, 1, 0, 0, false}}},
        {"the first-line indent counts in the first line only",
         L"AB CD",
         30,
         5,
         0,
         0,
         {{21, 0, 2, 0, 5, true}, {16, 3, 2, 0, 0, false}}},
        {"letter spacing widens every advance", L"A B", 0, 0, 2, 0, {{26, 0, 3, 1, 0, false}}},
        {"characters the font lacks are skipped", L"A\u00e9B", 0, 0, 0, 0, {{16, 0, 3, 0, 0, false}}},
        {"or drawn as the substitute", L"A\u00e9B", 0, 0, 0, L'X', {{24, 0, 3, 0, 0, false}}},
    };
    auto font = Load(L"font/test");
    ASSERT_TRUE(font);
    for (const Case& c : cases) {
        TextLayout layout;
        layout.widthLimit = c.limit;
        layout.firstLineIndent = c.indent;
        layout.letterSpacing = c.letterSpacing;
        layout.substitute = c.substitute;
        render::TextLines lines;
        // first and count index into the text, so a skipped character such as é still takes a
        // position and counts.
        font->LayOut(c.text, layout, lines);
        ASSERT_EQ(lines.Size(), c.lines.size()) << c.name;
        for (std::size_t i = 0; i < lines.Size(); ++i) {
            const TextLine& got = lines[i];
            const TextLine& want = c.lines[i];
            EXPECT_FLOAT_EQ(got.width, want.width) << c.name << ", line " << i;
            EXPECT_EQ(got.first, want.first) << c.name << ", line " << i;
            EXPECT_EQ(got.count, want.count) << c.name << ", line " << i;
            EXPECT_EQ(got.innerSpaces, want.innerSpaces) << c.name << ", line " << i;
            EXPECT_FLOAT_EQ(got.indent, want.indent) << c.name << ", line " << i;
            EXPECT_EQ(got.wrapped, want.wrapped) << c.name << ", line " << i;
        }
    }
}

TEST_F(BMFontTest, MeasuringGivesTheBlockAndAnchoredBoxWithoutDrawing) {
    struct Case {
        const char* name;
        std::wstring text;
        TextLayout layout;
        int horizontal;
        int vertical;
        float width;
        float height;
        float left;  // the box's corner after the anchors
        float top;
    };
    TextLayout fixed;
    fixed.naturalWidth = false;
    fixed.widthLimit = 50;
    TextLayout spaced;
    spaced.extraLineSpacing = 3;
    TextLayout wide;  // "A" becomes 101 wide
    wide.letterSpacing = 93;
    TextLayout tall;  // two lines become 101 high
    tall.extraLineSpacing = 69;
    // Two lines with extra spacing are 16 + 16 + 3 = 35 high. "A" with letter spacing 93 is 8 + 93
    // = 101 wide, so right and bottom anchors put the corner at (-101, -16). Centring 101 gives a
    // half of 50.5 and a left edge at -51. Two lines with extra 69 are 101 high, and middle puts
    // the top at -50. The baseline anchor lifts the top by the base, 12.
    const Case cases[] = {
        {"an empty text is one line high", L"", {}, 0, 0, 0, 16, 0, 0},
        {"without natural width the block takes the limit", L"", fixed, 0, 0, 50, 16, 0, 0},
        {"two lines add the spacing and the extra", L"AB\nCD", spaced, 0, 0, 16, 35, 0, 0},
        {"right anchor", L"A", wide, render::TEXT_ANCHOR_RIGHT, render::TEXT_ANCHOR_BOTTOM, 101, 16, -101, -16},
        {"centring rounds the width down", L"A", wide, render::TEXT_ANCHOR_H_CENTER, 0, 101, 16, -51, 0},
        {"middle rounds the height toward the top", L"A\nA", tall, 0, render::TEXT_ANCHOR_MIDDLE, 8, 101, 0, -50},
        {"baseline moves up by the base", L"A", {}, 0, render::TEXT_ANCHOR_BASELINE, 8, 16, 0, -12},
    };
    auto font = Load(L"font/test");
    ASSERT_TRUE(font);
    for (const Case& c : cases) {
        float width = -1.0f;
        float height = -1.0f;
        math::BoundingBox box{};
        {
            // The request is filled inside this block and the outputs are read only after it
            // closes and the request is gone; the -1 starting values show whether anything was
            // written.
            auto request = font->MakeTextParam(c.text);
            request->layout = c.layout;
            request->horizontalAnchor = c.horizontal;
            request->verticalAnchor = c.vertical;
            request->outWidth = &width;
            request->outHeight = &height;
            request->outBox = &box;
        }
        EXPECT_FLOAT_EQ(width, c.width) << c.name;
        EXPECT_FLOAT_EQ(height, c.height) << c.name;
        EXPECT_FLOAT_EQ(box.min.x, c.left) << c.name;
        EXPECT_FLOAT_EQ(box.min.y, c.top) << c.name;
        EXPECT_FLOAT_EQ(box.max.x - box.min.x, c.width) << c.name;
        EXPECT_FLOAT_EQ(box.max.y - box.min.y, c.height) << c.name;
    }
    EXPECT_EQ(render.GetCommandBuffer().Seek(0, 1), 0u) << "measuring records nothing";
}

TEST_F(BMFontTest, BrokenDescriptionsFailTheLoadAndKeepNothing) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;  // first occurrence of each
        QNResultEnum result;
    };
    // Each edit replaces only the first occurrence, so renaming an element also needs its closing
    // tag edited, as in the pages and chars cases. "a glyph on a page without an image" declares
    // three pages while only two images exist and puts a glyph on page 2.
    const Case cases[] = {
        {"no info", {{"<info ", "<inf0 "}}, QN_FAIL},
        {"no common", {{"<common ", "<c0mmon "}}, QN_FAIL},
        {"no pages", {{"<pages>", "<pagez>"}, {"</pages>", "</pagez>"}}, QN_FAIL},
        {"no chars", {{"<chars ", "<charz "}, {"</chars>", "</charz>"}}, QN_FAIL},
        {"no face", {{"face=\"Test\"", ""}}, QN_FAIL},
        {"a size that is not a number",
         {{"size=\"16\"", "size=\"abc\""}},
         static_cast<QNResultEnum>(tinyxml2::XML_WRONG_ATTRIBUTE_TYPE)},
        {"a glyph without an advance", {{"xadvance=\"4\"", ""}}, QN_FAIL},
        {"padding of three numbers", {{"padding=\"0,0,0,0\"", "padding=\"0,0,0\""}}, QN_FAIL},
        {"not well-formed", {{"</font>", "</fnt>"}}, QN_FAIL},
        {"another root", {{"<font>", "<fonts>"}, {"</font>", "</fonts>"}}, QN_FAIL},
        {"a page id not below the page count", {{"pages=\"2\"", "pages=\"1\""}}, QN_FAIL},
        {"a glyph on a page out of range", {{"page=\"0\" chnl", "page=\"7\" chnl"}}, QN_FAIL},
        {"a glyph on a page without an image",
         {{"pages=\"2\"", "pages=\"3\""}, {"page=\"0\" chnl", "page=\"2\" chnl"}},
         QN_FAIL},
        {"a page image that is missing", {{"test_1.png", "gone.png"}}, QN_FAIL},
    };
    auto log = support::SharedMainLogTexts();
    // Counts the log lines containing the text, so a message logged twice shows as 2.
    auto linesNaming = [&log](const std::wstring& text) {
        return std::count_if(log->begin(), log->end(),
                             [&text](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    };
    for (const Case& c : cases) {
        log->clear();
        std::string xml = support::TestFontXml("test");
        // Each edit must find its text, so a change to the generated XML fails here instead of
        // quietly testing an intact font.
        for (const auto& [find, replace] : c.edits) {
            const std::size_t at = xml.find(find);
            ASSERT_NE(at, std::string::npos) << c.name << ": " << find;
            xml.replace(at, find.size(), replace);
        }
        support::WriteFileBytes(folder.Path() + "font/broken.fnt", xml);
        // Texture count before the load; the same count afterwards means page images loaded before
        // the failure were released.
        const std::size_t textures = render.GetTextures().size();
        // The result is compared exactly: the non-numeric size returns tinyxml2's attribute-type
        // error as a QNResultEnum, not QN_FAIL.
        auto font = Load(L"font/broken", c.result);
        EXPECT_FALSE(font->IsLoaded()) << c.name;
        EXPECT_EQ(font->GetPageCount(), 0) << c.name;
        EXPECT_EQ(font->GetGlyphCount(), 0u) << c.name;
        EXPECT_EQ(render.GetTextures().size(), textures) << c.name << ": the pages loaded so far are released";
        EXPECT_EQ(linesNaming(L"Font font/broken.fnt is not a complete font description"), 1) << c.name;
    }
    log->clear();
    // A name with no file behind it fails with its own message.
    Load(L"font/absent", QN_FAIL);
    EXPECT_EQ(linesNaming(L"Font font/absent.fnt is missing or empty"), 1);

    std::string misspelt = support::TestFontXml("test");
    // Replaces all 10 characters of the charset attribute with a misspelt one; the load still
    // succeeds and GetCharset reads the misspelt attribute's value.
    misspelt.replace(misspelt.find("charset=\"\""), 10, "chasrset=\"ANSI\"");
    support::WriteFileBytes(folder.Path() + "font/misspelt.fnt", misspelt);
    auto font = Load(L"font/misspelt");
    EXPECT_EQ(font->GetCharset(), "ANSI") << "the misspelt charset stands in for a missing one";
}

TEST_F(BMFontTest, TextOverTwoPagesDrawsOnePerPageRunWithItsQuadsAndUVs) {
    auto font = Load(L"font/test");
    ASSERT_TRUE(font);
    // Moves every quad up 2, cancelling the glyph's y offset of 2, so the top edge sits at the
    // half-pixel snap, -0.5.
    font->SetVerticalOffset(-2.0f);
    // Both A glyphs are on page 0 and N is on page 1, so the page changes twice and the frame
    // needs three draws. The space draws nothing but moves the pen from 16 to 20, hence pens 0, 8
    // and 20.
    const std::wstring text = L"AN A";
    render.RunFrame([&] {
        render::Graphics graphics(&render);
        graphics.SetFont(font.Get());
        graphics.SetColor(math::Color{1.0f, 0.0f, 0.0f, 0.5f});
        graphics.DrawText(text);
    });
    EXPECT_TRUE(render.record.errors.empty());
    ASSERT_EQ(render.record.draws.size(), 3u) << "A, then N on the other page, then A again";
    const render::Texture* pages[] = {font->GetPage(0)->GetTexture(), font->GetPage(1)->GetTexture(),
                                      font->GetPage(0)->GetTexture()};
    const float pens[] = {0.0f, 8.0f, 20.0f};
    for (std::size_t d = 0; d < 3; ++d) {
        const support::NullDraw& draw = render.record.draws[d];
        EXPECT_EQ(draw.texture, pages[d]) << d;
        EXPECT_TRUE(draw.indexed);
        ASSERT_EQ(draw.primitiveCount, 2u) << d;
        // Corners top-left, top-right, bottom-right, bottom-left.
        const support::NullVertex corners[] = {draw.vertices[0], draw.vertices[1], draw.vertices[2], draw.vertices[5]};
        // The quad's top-left is the pen plus the glyph offset less the half-pixel snap. Each of
        // these glyphs covers 6 x 10 texels from the corner of a 64 x 32 page, which gives the UVs
        // below.
        const float x0 = pens[d] + 1.0f - 0.5f;
        const float y0 = -2.0f + 2.0f - 0.5f;
        const float expected[4][4] = {{x0, y0, 0.0f, 0.0f},
                                      {x0 + 6, y0, 6.0f / 64, 0.0f},
                                      {x0 + 6, y0 + 10, 6.0f / 64, 10.0f / 32},
                                      {x0, y0 + 10, 0.0f, 10.0f / 32}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(corners[k].x, expected[k][0]) << d << ", corner " << k;
            EXPECT_FLOAT_EQ(corners[k].y, expected[k][1]) << d << ", corner " << k;
            EXPECT_FLOAT_EQ(corners[k].u, expected[k][2]) << d << ", corner " << k;
            EXPECT_FLOAT_EQ(corners[k].v, expected[k][3]) << d << ", corner " << k;
            // The colour's 0.5 alpha lands on 0x7F in the top byte and its full red on 0xFF.
            EXPECT_EQ(corners[k].diffuse, 0x7FFF0000u);
        }
    }

    // A glyph further into its page, moved back by its kerning pair.
    render.RunFrame([&] {
        render::Graphics graphics(&render);
        graphics.SetFont(font.Get());
        graphics.DrawText(std::wstring(L"AV"));
    });
    // Two draws: A on page 0, then V on page 1.
    ASSERT_EQ(render.record.draws.size(), 2u);
    const support::NullVertex& v = render.record.draws[1].vertices[0];
    // V's pen is 8 - 3 = 5 after the kerning pair, plus the offset 1, less 0.5.
    EXPECT_FLOAT_EQ(v.x, 8.0f - 3.0f + 1.0f - 0.5f);
    // 'V' is the ninth glyph of page 1: column 0, row 1.
    EXPECT_FLOAT_EQ(v.u, 0.0f);
    // Row 1 starts 12 texels down the 32-texel page.
    EXPECT_FLOAT_EQ(v.v, 12.0f / 32);
}

TEST_F(BMFontTest, AlignmentPlacesEveryLineInTheBlock) {
    struct Case {
        const char* name;
        std::wstring text;
        TextLayout layout;
        std::vector<Pen> pens;  // of every letter, in order
    };
    // With natural width the block shrinks to its widest line; without it the block is the limit.
    auto make = [](int alignment, float limit, bool natural = true, bool byLetters = true, float indent = 0) {
        TextLayout layout;
        layout.alignment = alignment;
        layout.widthLimit = limit;
        layout.naturalWidth = natural;
        layout.justifyByLetters = byLetters;
        layout.firstLineIndent = indent;
        return layout;
    };
    const Case cases[] = {
        {"right",
         L"AB CD EF",
         make(render::TEXT_ALIGN_RIGHT, 40),
         {{0, 0}, {8, 0}, {20, 0}, {28, 0}, {20, 16}, {28, 16}}},
        {"centre",
         L"AB CD EF",
         make(render::TEXT_ALIGN_CENTER, 40),
         {{0, 0}, {8, 0}, {20, 0}, {28, 0}, {10, 16}, {18, 16}}},
        {"centring an odd slack rounds up", L"AB", make(render::TEXT_ALIGN_CENTER, 27, false), {{6, 0}, {14, 0}}},
        {"justify widens the spaces of wrapped lines only",
         L"AB CD EF",
         make(render::TEXT_ALIGN_JUSTIFY, 40, false),
         {{0, 0}, {8, 0}, {24, 0}, {32, 0}, {0, 16}, {8, 16}}},
        {"justify spreads a word's slack between its letters",
         L"ABCDEF",
         make(render::TEXT_ALIGN_JUSTIFY, 20, false),
         {{0, 0}, {12, 0}, {0, 16}, {12, 16}, {0, 32}, {8, 32}}},
        {"unless told not to",
         L"ABCDEF",
         make(render::TEXT_ALIGN_JUSTIFY, 20, false, false),
         {{0, 0}, {8, 0}, {0, 16}, {8, 16}, {0, 32}, {8, 32}}},
        {"left with a first-line indent",
         L"AB CD",
         make(render::TEXT_ALIGN_LEFT, 30, true, true, 5),
         {{5, 0}, {13, 0}, {0, 16}, {8, 16}}},
    };
    auto font = Load(L"font/test");
    ASSERT_TRUE(font);
    for (const Case& c : cases) {
        render.RunFrame([&] {
            render::Graphics graphics(&render);
            graphics.SetFont(font.Get());
            // The layout is set on the returned request after DrawText returns, and the drawing
            // must still honour it.
            graphics.DrawText(c.text)->layout = c.layout;
        });
        ExpectPens(Pens(render.record), c.pens, c.name);
    }
}

TEST_F(BMFontTest, PageRunsDrawOnlyTheQuadsTheirLinesWrite) {
    auto font = Load(L"font/test");
    ASSERT_TRUE(font);
    // With this indent the last paragraph's line ends at -2 and is not laid
    // out: its letter must not reach the draw as a quad nobody wrote.
    const std::wstring text = L"AB\nC";
    render.RunFrame([&] {
        render::Graphics graphics(&render);
        graphics.SetFont(font.Get());
        graphics.DrawText(text)->layout.firstLineIndent = -10.0f;
    });
    ASSERT_EQ(render.record.draws.size(), 1u);
    // Two quads make four triangles; C must add none.
    EXPECT_EQ(render.record.draws[0].primitiveCount, 4u) << "A and B only";
    EXPECT_EQ(render.record.draws[0].vertexCount, 8u);
    EXPECT_TRUE(render.record.errors.empty());
}

TEST_F(BMFontTest, KernedPairsAreDrawnWhereTheLayoutMeasuredThem) {
    struct Case {
        const char* name;
        std::wstring text;
        int alignment;
        float limit;
        std::vector<Pen> pens;  // of every letter, in order
    };
    const Case cases[] = {
        {"left", L"AVA", render::TEXT_ALIGN_LEFT, 0, {{0, 0}, {5, 0}, {13, 0}}},
        // Width 21 in a block of 40: the last letter ends at the block's edge.
        {"right", L"AVA", render::TEXT_ALIGN_RIGHT, 40, {{19, 0}, {24, 0}, {32, 0}}},
        {"centre", L"AV", render::TEXT_ALIGN_CENTER, 27, {{7, 0}, {12, 0}}},
        {"every line", L"AV\nVAV", render::TEXT_ALIGN_RIGHT, 30, {{17, 0}, {22, 0}, {9, 16}, {17, 16}, {22, 16}}},
        {"a pair split over two lines is not kerned", L"AV", render::TEXT_ALIGN_RIGHT, 10, {{2, 0}, {2, 16}}},
    };
    auto font = Load(L"font/test");
    ASSERT_TRUE(font);
    for (const Case& c : cases) {
        TextLayout layout;
        layout.alignment = c.alignment;
        layout.widthLimit = c.limit;
        // A fixed block makes the limit the block width, so every placement is measured against
        // it.
        layout.naturalWidth = false;
        render.RunFrame([&] {
            render::Graphics graphics(&render);
            graphics.SetFont(font.Get());
            graphics.DrawText(c.text)->layout = layout;
        });
        ExpectPens(Pens(render.record), c.pens, c.name);
    }
}

TEST_F(BMFontTest, LongTextsAreDrawnWholeAfterTheMainBuffersFilledUp) {
    auto font = Load(L"font/test");
    ASSERT_TRUE(font);
    auto texts = std::make_shared<std::vector<std::wstring>>();
    // Log lines are captured so a "draw dropped" message can be searched for after the frame.
    base::MainLog::Get().AddOutput(new support::RecordingLogOutput(texts));
    // 1700 quads take 10200 of the main index buffer's 10240 indices; the
    // 400 after them must go to overflow buffers of 170 quads each.
    const std::wstring busy(1700, L'A');
    const std::wstring tutorial(400, L'A');
    render.RunFrame([&] {
        render::Graphics graphics(&render);
        graphics.SetFont(font.Get());
        graphics.DrawText(busy);
        graphics.DrawText(tutorial);
    });
    // Every one of the 1700 + 400 = 2100 quads must reach the record, counted as two primitives
    // each.
    uint32_t quads = 0;
    for (const support::NullDraw& draw : render.record.draws) quads += draw.primitiveCount / 2;
    EXPECT_EQ(quads, 2100u);
    EXPECT_TRUE(render.record.errors.empty());
    const bool dropped = std::any_of(texts->begin(), texts->end(), [](const std::wstring& line) {
        return line.find(L"draw dropped") != std::wstring::npos;
    });
    EXPECT_FALSE(dropped);
}

TEST_F(BMFontTest, TextRequestsFollowTheirContextAndAnchors) {
    auto font = Load(L"font/test");
    ASSERT_TRUE(font);
    const std::wstring text = L"AB";
    render.RunFrame([&] {
        render::Graphics graphics(&render);
        graphics.SetFont(font.Get());
        graphics.SetShaderType(render::SHADER_TYPE_TEXTURED_TINT);
        graphics.SetTintAmount(0.3f);
        graphics.SetBlendMode(render::BLEND_ADDITIVE);
        auto request = graphics.DrawText(text);
        request->horizontalAnchor = render::TEXT_ANCHOR_H_CENTER;
        request->verticalAnchor = render::TEXT_ANCHOR_BASELINE;
    });
    ASSERT_EQ(render.record.draws.size(), 1u);
    const support::NullDraw& draw = render.record.draws[0];
    EXPECT_EQ(draw.shader, render.GetShaderTexturedTint()->GetImpl());
    EXPECT_EQ(draw.blendMode, render::BLEND_ADDITIVE);
    EXPECT_TRUE(draw.hasProjection);
    // The tint amount must reach the vertices' specular value.
    EXPECT_EQ(draw.vertices[0].specular, 0x00004CB3u);
    // 16 wide, centred: the pen starts at -8; the baseline at 12 moves up.
    EXPECT_FLOAT_EQ(draw.vertices[0].x, -8.0f + 1.0f - 0.5f);
    EXPECT_FLOAT_EQ(draw.vertices[0].y, -12.0f + 2.0f - 0.5f);

    // After UnLoad the glyphs remain but no page does, and drawing with the font must give neither
    // a draw nor an error.
    ASSERT_EQ(font->UnLoad(), QN_OK);
    render.RunFrame([&] {
        render::Graphics graphics(&render);
        graphics.SetFont(font.Get());
        graphics.DrawText(text);
    });
    EXPECT_TRUE(render.record.draws.empty()) << "an unloaded font draws nothing";
    EXPECT_TRUE(render.record.errors.empty());
}

}  // namespace
