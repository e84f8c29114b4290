/*
 * Checks what Layer::Draw sends to the null renderer: where a layer tree puts an image's corners,
 * what colour and alpha it draws with, and which context settings a layer's draw restores
 * afterwards. Each test builds layers, draws one frame through the fixture's Frame, and reads the
 * recorded vertices back through Quads. The corner positions are compared with a reference matrix
 * computed here from each layer's place. Text layers are checked for glyph placement and for what
 * they leave as the context's font.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Math/Matrix4.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"
#include "LayerFixture.h"

namespace {

using layer::ImageLayer;
using layer::Layer;
using layertest::LayerFixture;
using layertest::Quads;
using math::Vector3;

class LayerDrawTest : public LayerFixture {};

// A layer's local place, look and fade.
struct Place {
    Vector3 position;
    // Radians about the z axis, since LocalMatrix passes it as the z of SetRotation and the
    // quarter turn below is HalfPi.
    float angle;
    Vector3 scale;
    float opacity;
};

// The reference: p x S x R x T for one layer, products of the chain for the
// world.
math::Matrix4 LocalMatrix(const Place& place) {
    math::Matrix4 s(true), r(true), t(true);
    s.SetScale(place.scale);
    r.SetRotation(Vector3{0, 0, place.angle});
    t.SetTranslation(place.position);
    // With points as row vectors (p x S x R x T), a point is scaled first, then turned, then
    // moved.
    return s * r * t;
}

// Sets the same four values that LocalMatrix reads, so the drawn layer and the reference matrix
// describe the same place.
void Configure(Layer& layer, const Place& place) {
    layer.SetPosition(place.position);
    layer.SetRotation(place.angle);
    layer.SetScale(place.scale);
    layer.SetOpacity(place.opacity);
}

TEST_F(LayerDrawTest, TreeDrawsItsImageWhereAndHowTheTransformsSay) {
    render::Image* image = MakeOpaqueImage("img.png", 64, 32);
    const float quarter = math::HalfPi;
    const Place still{{0, 0, 0}, 0, {1, 1, 1}, 1};
    struct Case {
        const char* name;
        Place root, middle, leaf;
        int alignment;  // both axes
        math::Color color;
    };
    // The middle layer is a plain Layer that draws nothing itself, yet its place and opacity still
    // apply to the leaf.
    const Case cases[] = {
        {"translated", {{100, 50, 0}, 0, {1, 1, 1}, 1}, still, {{10, 5, 0}, 0, {1, 1, 1}, 1}, 0, {1, 1, 1, 1}},
        {"turned a quarter and centred", {{200, 100, 0}, quarter, {1, 1, 1}, 1}, still, still, 2, {1, 1, 1, 1}},
        {"scaled root, moved leaf", {{0, 0, 0}, 0, {2, 3, 1}, 1}, still, {{5, 5, 0}, 0, {1, 1, 1}, 1}, 0, {1, 1, 1, 1}},
        {"scaled and turned in one layer",
         still,
         {{300, 200, 0}, 0.5f, {2, 2, 1}, 1},
         {{4, 0, 0}, 0, {1, 1, 1}, 1},
         1,
         {1, 1, 1, 1}},
        {"mirrored under a turned parent",
         {{400, 300, 0}, -0.7f, {1, 1, 1}, 1},
         {{0, 0, 0}, 0, {-1, 1, 1}, 1},
         {{10, 0, 0}, 0, {1, 0.5f, 1}, 1},
         0,
         {1, 1, 1, 1}},
        {"faded three times and coloured",
         {{1, 1, 0}, 0, {1, 1, 1}, 0.5f},
         {{0, 0, 0}, 0, {1, 1, 1}, 0.5f},
         {{0, 0, 0}, 0, {1, 1, 1}, 0.5f},
         0,
         {1, 0.5f, 0.25f, 0.9f}},
    };
    for (const Case& c : cases) {
        Layer root;
        Layer middle;
        ImageLayer leaf;
        root.AddChild(&middle);
        middle.AddChild(&leaf);
        Configure(root, c.root);
        Configure(middle, c.middle);
        Configure(leaf, c.leaf);
        leaf.SetImage(image, false);
        leaf.SetHorizontalAlignment(c.alignment);
        leaf.SetVerticalAlignment(c.alignment);
        leaf.SetColor(c.color);

        // The root draws the whole tree in one frame, and the single image must come out as
        // exactly one quad.
        const auto quads = Quads(Frame([&](render::Graphics& g) { EXPECT_EQ(root.Draw(&g), QN_OK); }));
        ASSERT_EQ(quads.size(), 1u) << c.name;

        // The leaf's matrix comes first, so a corner is placed by the leaf, then the middle layer,
        // then the root.
        const math::Matrix4 world = LocalMatrix(c.leaf) * LocalMatrix(c.middle) * LocalMatrix(c.root);
        // Indexed by alignment: 0 keeps the image's top-left at the origin, 1 shifts it by its
        // whole size, 2 by half. For a 64 x 32 image with alignment 2, ox = -32 and oy = -16.
        const float shift[3] = {0.0f, -1.0f, -0.5f};  // of the size, by alignment
        const float ox = 64.0f * shift[c.alignment];
        const float oy = 32.0f * shift[c.alignment];
        const Vector3 corners[4] = {{ox, oy, 0}, {ox + 64, oy, 0}, {ox + 64, oy + 32, 0}, {ox, oy + 32, 0}};
        for (int k = 0; k < 4; ++k) {
            Vector3 want;
            world.TransformPoint(corners[k], want);
            // Drawn vertices sit half a unit up and left of the transformed corner, which is why
            // the expectation subtracts 0.5.
            EXPECT_NEAR(quads[0][k].x, want.x - 0.5f, 1e-3) << c.name << ", corner " << k;
            EXPECT_NEAR(quads[0][k].y, want.y - 0.5f, 1e-3) << c.name << ", corner " << k;
        }
        // Opacities multiply down the chain. In the faded case this is 0.5 * 0.5 * 0.5 = 0.125,
        // while the colour's own alpha of 0.9 plays no part.
        const float alpha = c.root.opacity * c.middle.opacity * c.leaf.opacity;
        EXPECT_EQ(quads[0][0].diffuse, render::Graphics::PackColor(math::Color{c.color.r, c.color.g, c.color.b, alpha}))
            << c.name << ": the colour's own alpha is not drawn";
    }
}

TEST_F(LayerDrawTest, ContentDrawsSetBlendShaderAndTintThenPutTheContextBack) {
    render::Image* image = MakeOpaqueImage("img.png", 8, 8);
    struct Case {
        const char* name;
        bool additive;
        bool tint;
        bool customShaderBefore;
        uint32_t blend;
    };
    const Case cases[] = {
        {"plain", false, false, false, render::BLEND_ALPHA},
        {"additive without tint", true, false, false, render::BLEND_ADDITIVE},
        {"tinted over a custom shader", false, true, true, render::BLEND_ALPHA},
    };
    for (const Case& c : cases) {
        ImageLayer layer;
        layer.SetImage(image, false);
        layer.SetAdditive(c.additive);
        layer.SetTintMode(c.tint);
        layer.SetTintAmount(0.3f);
        layer.SetOpacity(0.5f);
        layer.SetX(7.0f);

        // The context starts with its own colour and tint amount, and in one case a custom shader.
        // This lets the checks inside the frame tell restored settings apart from the layer's.
        const math::Color before{0.1f, 0.2f, 0.3f, 0.4f};
        render::Shader* custom = render.GetShaderGeom().Get();
        const support::NullRecord& record = Frame([&](render::Graphics& g) {
            g.SetColor(before);
            g.SetTintAmount(0.9f);
            if (c.customShaderBefore) g.SetShader(custom);
            ASSERT_EQ(layer.Draw(&g), QN_OK);
            // Colour, tint amount and transform are put back after the draw. The shader type
            // returns to the custom shader if one was set, otherwise it is textured-mult. The
            // blend mode is not restored.
            EXPECT_EQ(g.GetColor().r, before.r) << c.name;
            EXPECT_EQ(g.GetColor().a, before.a) << c.name;
            EXPECT_EQ(g.GetTintAmount(), 0.9f) << c.name;
            EXPECT_EQ(g.GetTransform(), nullptr) << c.name;
            EXPECT_EQ(g.GetShaderType(),
                      c.customShaderBefore ? render::SHADER_TYPE_CUSTOM : render::SHADER_TYPE_TEXTURED_MULT)
                << c.name;
            if (c.customShaderBefore) {
                EXPECT_EQ(g.GetShader(), custom) << c.name;
            }
            EXPECT_EQ(g.GetBlendMode(), c.blend) << c.name << ": the blend mode stays as the layer set it";
        });
        ASSERT_EQ(record.draws.size(), 1u) << c.name;
        const support::NullDraw& draw = record.draws[0];
        EXPECT_EQ(draw.blendMode, c.blend) << c.name;
        // The tinted case draws with the tint shader even though a custom shader was set before;
        // every other case draws with textured-mult.
        EXPECT_EQ(draw.shader,
                  c.tint ? render.GetShaderTexturedTint()->GetImpl() : render.GetShaderTexturedMult()->GetImpl())
            << c.name;
        // The top byte of the packed colour is alpha: the layer's 0.5 opacity gives 0.5 * 255 =
        // 127.5, stored as 127. The context's earlier 0.4 alpha is not used.
        EXPECT_EQ(draw.vertices[0].diffuse >> 24, 127u) << c.name << ": alpha is the effective opacity";
        if (c.tint) {
            EXPECT_EQ(draw.vertices[0].specular, render::Graphics::PackTint(0.3f)) << c.name;
        }
        // Only x was moved, so the first vertex sits at 7 minus the half-unit offset.
        EXPECT_NEAR(draw.vertices[0].x, 7.0f - 0.5f, 1e-4) << c.name;
    }
}

TEST_F(LayerDrawTest, TextDrawsInItsFontAtItsPlaceAndOnlyPutsBackAFontThatWasSet) {
    resource::ResourcePtr<render::Font> font = LoadFont();
    ASSERT_TRUE(font);
    // Both text layers hang off one root, so a single root.Draw covers a text with glyphs and an
    // empty one.
    layer::TextLayer text(font, L"AB");
    text.SetPosition(Vector3{100, 50, 0});
    text.SetHorizontalAnchor(render::TEXT_ANCHOR_RIGHT);
    layer::TextLayer empty(font, L"");
    Layer root;
    root.AddChild(&text);
    root.AddChild(&empty);

    render::Font* during = nullptr;
    const support::NullRecord& record = Frame([&](render::Graphics& g) {
        ASSERT_EQ(root.Draw(&g), QN_OK);
        during = g.GetFont();
    });
    const auto quads = Quads(record);
    ASSERT_EQ(quads.size(), 2u) << "the empty text draws nothing";
    // The block "AB" is 16 wide, anchored at its right edge; glyphs sit at
    // (1, 2) in their cells.
    EXPECT_FLOAT_EQ(quads[0][0].x, 100 - 16 + 1 - 0.5f);
    EXPECT_FLOAT_EQ(quads[0][0].y, 50 + 2 - 0.5f);
    // The second glyph's cell starts 8 further right, at 92, giving 92 + 1 - 0.5.
    EXPECT_FLOAT_EQ(quads[1][0].x, 100 - 8 + 1 - 0.5f);
    EXPECT_EQ(during, font.Get()) << "without a font before, the layer's stays";

    // A second font set on the context before the draw checks the other path: the context's font
    // is restored rather than left as the layer's.
    resource::ResourcePtr<render::Font> other = LoadFont("other");
    Frame([&](render::Graphics& g) {
        g.SetFont(other.Get());
        ASSERT_EQ(root.Draw(&g), QN_OK);
        EXPECT_EQ(g.GetFont(), other.Get()) << "a font that was set is put back";
    });
}

}  // namespace
