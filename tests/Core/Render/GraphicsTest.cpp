/*
 * Checks Graphics, the drawing context, against NullRender, which records every draw, clear, error
 * and opcode of a frame instead of rendering. The GraphicsTest fixture writes a 101 x 51 grey PNG
 * into a temporary folder that is also the current folder, and loads it as image. Frame builds a
 * Graphics inside RunFrame and returns the record. Draw requests returned by the context draw when
 * they are destroyed, and read the context's state at that moment. The tests trace how anchors,
 * flips, source rectangles, transforms, blending, transparent borders, opaque middles, packing,
 * scissor, custom draws, render-target passes, meshes and particle requests end up in the recorded
 * vertices and states.
 */
#include "Core/Render/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/Image.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "support/ImageFiles.h"
#include "support/NullRender.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

using render::DrawUntransformedParam;
using render::Graphics;
using support::NullVertex;

// The corners of every quad the frame drew (top-left, top-right,
// bottom-right, bottom-left), whatever batches they were merged into.
std::vector<std::array<NullVertex, 4>> Quads(const support::NullRecord& record) {
    // Each quad takes six vertices; vertices 0, 1, 2 and 5 are taken as its four corners. The i +
    // 5 bound skips draws with fewer than six vertices, such as lines.
    std::vector<std::array<NullVertex, 4>> quads;
    for (const support::NullDraw& draw : record.draws)
        for (std::size_t i = 0; i + 5 < draw.vertices.size(); i += 6)
            quads.push_back({draw.vertices[i], draw.vertices[i + 1], draw.vertices[i + 2], draw.vertices[i + 5]});
    return quads;
}

// Moves points by scale, then offset, as a layer's world transform would.
class ScaleThenMove : public render::LayerTransformInterface {
public:
    ScaleThenMove(float scale, float dx, float dy) : mScale(scale), mDx(dx), mDy(dy) {}
    void TransformPoint(const math::Vector3& p, math::Vector3& out) override {
        // Scales x and y, then offsets them; z passes through unchanged.
        out = math::Vector3{p.x * mScale + mDx, p.y * mScale + mDy, p.z};
    }

private:
    float mScale;
    float mDx;
    float mDy;
};

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The null renderer must have started before any test touches it.
        ASSERT_EQ(render.initResult, QN_OK);
        // 101 x 51: odd sizes, so centring shows it does not round.
        support::WriteFileBytes(folder.Path() + "img.png",
                                support::PngBytes(101, 51, std::vector<uint32_t>(101 * 51, 0xFF808080u)));
        render::Image* raw = nullptr;
        // The relative name resolves in the temporary folder, which cwd made current.
        ASSERT_EQ(render.CreateImage(L"img.png", nullptr, raw, nullptr), QN_OK);
        image.reset(raw);
    }
    void TearDown() override {
        // Releasing the image must leave no texture resource behind in the resource manager.
        image.reset();
        EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>()->empty());
    }

    const support::NullRecord& Frame(const std::function<void(Graphics&)>& draw) {
        // The Graphics lives only inside the lambda, so requests still pending when draw returns
        // are drawn as it goes out of scope.
        const support::NullRecord& record = render.RunFrame([&] {
            Graphics graphics(&render);
            draw(graphics);
        });
        // The message is built only on failure, when errors is not empty, so front is valid.
        EXPECT_TRUE(record.errors.empty()) << record.errors.front();
        return record;
    }

    support::TempFolder folder;
    // Declared after folder so the folder exists before it becomes current; destruction runs in
    // reverse, so render and image go before the folder.
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
    std::unique_ptr<render::Image> image;
};

TEST_F(GraphicsTest, ImageQuadFollowsAnchorsFlipsAndSourceRectangle) {
    // The request: drawn whole or from the source rectangle (10, 5, 20,
    // 10), its anchors and flips. Expected: the quad's edges after the
    // half-pixel snap, and its texture coordinates at the top-left and
    // bottom-right corners.
    struct Anchors {
        int horizontal, vertical;
    };
    struct Flips {
        bool x, y;
    };
    struct Edges {
        float left, top, right, bottom;
    };
    struct Uvs {
        float uL, vT, uR, vB;
    };
    struct Case {
        const char* name;
        bool rect;
        Anchors anchors;
        Flips flips;
        Edges edges;
        Uvs uvs;
    };
    constexpr bool kWhole = false;
    constexpr bool kSourceRect = true;
    const Flips noFlip{false, false};
    const float w = 101.0f;
    const float h = 51.0f;
    const Uvs whole{0, 0, 1, 1};
    // Edges include the half-pixel snap of -0.5. Centring 101 x 51 gives -50.5 to 50.5 and -25.5
    // to 25.5, snapped to -51..50 and -26..25. The source rectangle's u runs from 10 / 101 to 30 /
    // 101 and its v from 5 / 51 to 15 / 51.
    const Case cases[] = {
        {"origin at the top-left", kWhole, Anchors{0, 0}, noFlip, Edges{-0.5f, -0.5f, 100.5f, 50.5f}, whole},
        {"centred without rounding", kWhole, Anchors{2, 2}, noFlip, Edges{-51.0f, -26.0f, 50.0f, 25.0f}, whole},
        {"right and bottom edges at the origin", kWhole, Anchors{1, 1}, noFlip, Edges{-101.5f, -51.5f, -0.5f, -0.5f},
         whole},
        {"a source rectangle", kSourceRect, Anchors{0, 0}, noFlip, Edges{-0.5f, -0.5f, 19.5f, 9.5f},
         Uvs{10 / w, 5 / h, 30 / w, 15 / h}},
        {"flip x swaps the rectangle's u", kSourceRect, Anchors{0, 0}, Flips{true, false},
         Edges{-0.5f, -0.5f, 19.5f, 9.5f}, Uvs{30 / w, 5 / h, 10 / w, 15 / h}},
        {"flip y", kWhole, Anchors{0, 0}, Flips{false, true}, Edges{-0.5f, -0.5f, 100.5f, 50.5f}, Uvs{0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        const support::NullRecord& record = Frame([&](Graphics& g) {
            // DrawImageRect takes x, y, width and height in texels; the request draws when the
            // lambda returns and it is destroyed.
            auto request = c.rect ? g.DrawImageRect(image.get(), 10, 5, 20, 10) : g.DrawImage(image.get());
            request->horizontalAnchor = c.anchors.horizontal;
            request->verticalAnchor = c.anchors.vertical;
            request->flipX = c.flips.x;
            request->flipY = c.flips.y;
        });
        const auto quads = Quads(record);
        ASSERT_EQ(quads.size(), 1u) << c.name;
        const auto& q = quads[0];
        const Edges& e = c.edges;
        const float expected[4][4] = {{e.left, e.top, c.uvs.uL, c.uvs.vT},
                                      {e.right, e.top, c.uvs.uR, c.uvs.vT},
                                      {e.right, e.bottom, c.uvs.uR, c.uvs.vB},
                                      {e.left, e.bottom, c.uvs.uL, c.uvs.vB}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(q[k].x, expected[k][0]) << c.name << ", corner " << k;
            EXPECT_FLOAT_EQ(q[k].y, expected[k][1]) << c.name << ", corner " << k;
            EXPECT_FLOAT_EQ(q[k].u, expected[k][2]) << c.name << ", corner " << k;
            EXPECT_FLOAT_EQ(q[k].v, expected[k][3]) << c.name << ", corner " << k;
            // Every corner lands at z 0.
            EXPECT_EQ(q[k].z, 0.0f);
        }
        EXPECT_EQ(record.draws[0].texture, image->GetTexture()) << c.name;
        // With no shader type set, images use the multiply shader.
        EXPECT_EQ(record.draws[0].shader, render.GetShaderTexturedMult()->GetImpl()) << c.name;
    }
}

TEST_F(GraphicsTest, ConvertedRequestsDrawOnceWhereTheirTransformPutsTheCorners) {
    struct Case {
        const char* name;
        std::function<void(Graphics&)> draw;
        float corners[4][2];  // before the snap
    };
    const float pi = 3.14159265358979f;
    // Corners are given before the snap; the check below subtracts 0.5 from each.
    const Case cases[] = {
        {"translated",
         [&](Graphics& g) { g.DrawImage(image.get()).Translate(10, 20); },
         {{10, 20}, {111, 20}, {111, 71}, {10, 71}}},
        {"rotated a quarter turn",
         [&](Graphics& g) { g.DrawImage(image.get()).Rotate(pi / 2); },
         {{0, 0}, {0, -101}, {51, -101}, {51, 0}}},
        {"scaled",
         [&](Graphics& g) { g.DrawImage(image.get()).Scale(2, 3); },
         {{0, 0}, {202, 0}, {202, 153}, {0, 153}}},
        {"scaled, then moved through its transform",
         [&](Graphics& g) {
             // Scale returns a converted request whose transform can still be changed before it
             // draws.
             auto request = g.DrawImage(image.get()).Scale(2, 2);
             request.GetTransform().Translate(5, 7);
         },
         {{5, 7}, {207, 7}, {207, 109}, {5, 109}}},
        {"converted twice: only the first conversion owns the draw",
         [&](Graphics& g) {
             auto request = g.DrawImage(image.get());
             auto moved = request.Translate(1, 0);
             // Converting the same request a second time gives one that is not pending, so its
             // move of 50 is never drawn.
             auto again = request.Translate(50, 0);
             EXPECT_FALSE(again.IsPending());
         },
         {{1, 0}, {102, 0}, {102, 51}, {1, 51}}},
        {"moved",
         [&](Graphics& g) {
             auto request = g.DrawImage(image.get());
             // Moving hands the draw over; the moved-from request draws nothing.
             auto moved = std::move(request);
             EXPECT_FALSE(request.IsPending());
         },
         {{0, 0}, {101, 0}, {101, 51}, {0, 51}}},
    };
    for (const Case& c : cases) {
        const auto quads = Quads(Frame(c.draw));
        ASSERT_EQ(quads.size(), 1u) << c.name << ": exactly one draw";
        for (int k = 0; k < 4; ++k) {
            // A tolerance of 1e-3 absorbs the rounding of the quarter-turn rotation.
            EXPECT_NEAR(quads[0][k].x, c.corners[k][0] - 0.5f, 1e-3) << c.name << ", corner " << k;
            EXPECT_NEAR(quads[0][k].y, c.corners[k][1] - 0.5f, 1e-3) << c.name << ", corner " << k;
        }
    }
}

TEST_F(GraphicsTest, AnOpaquePictureAtFullAlphaIsDrawnWithoutBlending) {
    std::vector<uint32_t> edge(101 * 51, 0xFF808080u);
    // The last pixel has alpha 0xFE, so this picture is not quite opaque.
    edge.back() = 0xFE808080u;
    support::WriteFileBytes(folder.Path() + "edge.png", support::PngBytes(101, 51, edge));
    render::Image* raw = nullptr;
    ASSERT_EQ(render.CreateImage(L"edge.png", nullptr, raw, nullptr), QN_OK);
    std::unique_ptr<render::Image> edgeImage(raw);
    render::Image* target = nullptr;
    ASSERT_EQ(render.CreateRenderTarget(16, 16, target, false), QN_OK);
    std::unique_ptr<render::Image> targetImage(target);

    struct Case {
        const char* name;
        render::Image* picture;
        float alpha;
        uint32_t mode;
        uint32_t drawnWith;
    };
    // Opaque drawing replaces alpha blending only when the picture is wholly opaque, drawn at full
    // alpha, and is not a render target; the additive mode is kept as it is.
    const Case cases[] = {
        {"opaque at full alpha", image.get(), 1.0f, render::BLEND_ALPHA, render::BLEND_OPAQUE},
        {"opaque but faded", image.get(), 0.5f, render::BLEND_ALPHA, render::BLEND_ALPHA},
        {"one pixel short of opaque", edgeImage.get(), 1.0f, render::BLEND_ALPHA, render::BLEND_ALPHA},
        {"opaque, added", image.get(), 1.0f, render::BLEND_ADDITIVE, render::BLEND_ADDITIVE},
        {"a render target", targetImage.get(), 1.0f, render::BLEND_ALPHA, render::BLEND_ALPHA},
    };
    for (const Case& c : cases) {
        const support::NullRecord& record = Frame([&](Graphics& g) {
            g.SetBlendMode(c.mode);
            g.SetColor(math::Color{1.0f, 1.0f, 1.0f, c.alpha});
            g.DrawImage(c.picture);
        });
        ASSERT_EQ(record.draws.size(), 1u) << c.name;
        EXPECT_EQ(record.draws[0].blendMode, c.drawnWith) << c.name;
    }
    // The next draw blends again.
    const support::NullRecord& record = Frame([&](Graphics& g) {
        g.DrawImage(image.get());
        g.DrawImage(edgeImage.get());
    });
    ASSERT_EQ(record.draws.size(), 2u);
    EXPECT_EQ(record.draws[0].blendMode, render::BLEND_OPAQUE);
    EXPECT_EQ(record.draws[1].blendMode, render::BLEND_ALPHA);
}

TEST_F(GraphicsTest, APictureWithATransparentBorderIsDrawnOverItsVisiblePartWithAMargin) {
    // 101 x 51, visible only in the block x 40..49, y 20..29.
    std::vector<uint32_t> blob(101 * 51, 0x00FFFFFFu);
    // Everything outside this block has zero alpha.
    for (int y = 20; y < 30; ++y)
        for (int x = 40; x < 50; ++x) blob[static_cast<std::size_t>(y) * 101 + x] = 0x80FF0000u;
    std::vector<uint32_t> wide(101 * 51, 0x80FF0000u);
    // Only the first pixel is clear, so the visible area is nearly the whole picture.
    wide.front() = 0;
    support::WriteFileBytes(folder.Path() + "blob.png", support::PngBytes(101, 51, blob));
    support::WriteFileBytes(folder.Path() + "wide.png", support::PngBytes(101, 51, wide));
    render::Image* raw = nullptr;
    ASSERT_EQ(render.CreateImage(L"blob.png", nullptr, raw, nullptr), QN_OK);
    std::unique_ptr<render::Image> blobImage(raw);
    ASSERT_EQ(render.CreateImage(L"wide.png", nullptr, raw, nullptr), QN_OK);
    std::unique_ptr<render::Image> wideImage(raw);

    struct Case {
        const char* name;
        render::Image* picture;
        float scale;  // of the layer transform
        bool flip;
        math::Rect drawn;  // device positions, the half-pixel snap included
        float u0;          // texture coordinate at the left edge
    };
    // The block 40..49 plus a margin of 4 texels on each side gives 36..53, which is 18 texels.
    // Snapped, x = 36 - 0.5 and y = 16 - 0.5, and u0 = 36 / 101. At scale 2 everything doubles. At
    // a quarter size, flipped, or when visible nearly everywhere, the whole picture is drawn.
    const Case cases[] = {
        {"cut to the block and 4 texels", blobImage.get(), 1.0f, false, {35.5f, 15.5f, 18.0f, 18.0f}, 36.0f / 101},
        {"scaled up, cut the same", blobImage.get(), 2.0f, false, {71.5f, 31.5f, 36.0f, 36.0f}, 36.0f / 101},
        {"at a quarter size the margin is not enough",
         blobImage.get(),
         0.25f,
         false,
         {-0.5f, -0.5f, 25.25f, 12.75f},
         0.0f},
        {"flipped", blobImage.get(), 1.0f, true, {-0.5f, -0.5f, 101.0f, 51.0f}, 1.0f},
        {"visible nearly everywhere", wideImage.get(), 1.0f, false, {-0.5f, -0.5f, 101.0f, 51.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScaleThenMove world(c.scale, 0.0f, 0.0f);
        const support::NullRecord& record = Frame([&](Graphics& g) {
            g.SetTransform(&world);
            auto request = g.DrawImage(c.picture);
            // Flipping x puts u 1 at the left edge and disables the cut.
            request->flipX = c.flip;
        });
        ASSERT_EQ(record.draws.size(), 1u);
        const math::Rect drawn = record.draws[0].Bounds();
        EXPECT_FLOAT_EQ(drawn.x, c.drawn.x);
        EXPECT_FLOAT_EQ(drawn.y, c.drawn.y);
        EXPECT_FLOAT_EQ(drawn.width, c.drawn.width);
        EXPECT_FLOAT_EQ(drawn.height, c.drawn.height);
        ASSERT_FALSE(record.draws[0].vertices.empty());
        // The first vertex is the left edge, so its u shows where the cut began.
        EXPECT_FLOAT_EQ(record.draws[0].vertices[0].u, c.u0);
    }
}

TEST_F(GraphicsTest, APictureWithAWideOpaqueMiddleDrawsTheMiddleWithoutBlending) {
    // A translucent ring 10 pixels wide around an opaque middle.
    auto ringed = [&](int width, int height, const char* name) {
        // Every pixel starts translucent; the loop below overwrites all but the outer 10.
        std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, 0x80FF0000u);
        for (int y = 10; y < height - 10; ++y)
            for (int x = 10; x < width - 10; ++x) pixels[static_cast<std::size_t>(y) * width + x] = 0xFF00FF00u;
        support::WriteFileBytes(folder.Path() + name, support::PngBytes(width, height, pixels));
        render::Image* raw = nullptr;
        EXPECT_EQ(render.CreateImage(std::wstring(name, name + std::strlen(name)).c_str(), nullptr, raw, nullptr),
                  QN_OK);
        return std::unique_ptr<render::Image>(raw);
    };
    // 300 x 200 leaves an opaque middle of 280 x 180, while 140 x 200 leaves only 120 x 180.
    const std::unique_ptr<render::Image> wide = ringed(300, 200, "wide_middle.png");
    const std::unique_ptr<render::Image> narrow = ringed(140, 200, "narrow_middle.png");
    ASSERT_TRUE(wide && narrow);

    struct Case {
        const char* name;
        render::Image* picture;
        float scale;
        float alpha;
        bool flip;
        bool split;
    };
    // Only an opaque middle at scale 1 or more, at full alpha and unflipped, is split; every other
    // case draws a single blended quad.
    const Case cases[] = {
        {"split", wide.get(), 1.0f, 1.0f, false, true},
        {"scaled up, split", wide.get(), 2.0f, 1.0f, false, true},
        {"faded", wide.get(), 1.0f, 0.5f, false, false},
        {"at a quarter size", wide.get(), 0.25f, 1.0f, false, false},
        {"flipped", wide.get(), 1.0f, 1.0f, true, false},
        {"a middle too narrow to be worth a draw", narrow.get(), 1.0f, 1.0f, false, false},
    };
    auto area = [](const support::NullDraw& draw) {
        double sum = 0.0;
        for (const auto& t : draw.Triangles())
            sum += std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2.0;
        return sum;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScaleThenMove world(c.scale, 0.0f, 0.0f);
        const support::NullRecord& record = Frame([&](Graphics& g) {
            g.SetTransform(&world);
            g.SetColor(math::Color{1.0f, 1.0f, 1.0f, c.alpha});
            auto request = g.DrawImage(c.picture);
            request->flipX = c.flip;
        });
        const float w = static_cast<float>(c.picture->GetWidth()) * c.scale;
        const float h = static_cast<float>(c.picture->GetHeight()) * c.scale;
        ASSERT_EQ(record.draws.size(), c.split ? 2u : 1u);
        EXPECT_EQ(record.draws[0].blendMode, render::BLEND_ALPHA);
        // The ring and the middle cover the picture once.
        double covered = 0.0;
        for (const auto& draw : record.draws) covered += area(draw);
        // If the ring and the middle overlapped or left a gap, the summed area would differ from w
        // x h.
        EXPECT_NEAR(covered, w * h, 1e-2);
        const math::Rect drawn = record.draws[0].Bounds();
        // Draw 0 is the ring, or the whole picture when there is no split; it always starts at the
        // snapped left edge and spans the full width.
        EXPECT_FLOAT_EQ(drawn.x, -0.5f);
        EXPECT_FLOAT_EQ(drawn.width, w);
        if (!c.split) continue;
        // The middle stops 4 texels short of the ring, where the filter
        // reads opaque texels only.
        EXPECT_EQ(record.draws[1].blendMode, render::BLEND_OPAQUE);
        const math::Rect middle = record.draws[1].Bounds();
        EXPECT_FLOAT_EQ(middle.x, 14.0f * c.scale - 0.5f);
        EXPECT_FLOAT_EQ(middle.y, 14.0f * c.scale - 0.5f);
        // The opaque area 10..290 shrinks by 4 more on each side to 14..286, which is 272 wide;
        // vertically 14..186 is 172 high.
        EXPECT_FLOAT_EQ(middle.width, 272.0f * c.scale);
        EXPECT_FLOAT_EQ(middle.height, 172.0f * c.scale);
        ASSERT_FALSE(record.draws[1].vertices.empty());
        EXPECT_FLOAT_EQ(record.draws[1].vertices[0].u, 14.0f / 300);
    }
}

TEST(GraphicsPacking, ColoursTruncateAndTintSplitsIntoGreenAndBlue) {
    // Channels are scaled by 255 and truncated: 0.5 gives 127 (0x7F), 0.25 gives 63 (0x3F) and
    // 0.999 gives 254 (0xFE), packed as ARGB.
    EXPECT_EQ(Graphics::PackColor(math::Color{1.0f, 0.5f, 0.25f, 0.999f}), 0xFEFF7F3Fu);
    // 2 clamps to 0xFF; -1 and NaN both end up 0.
    EXPECT_EQ(Graphics::PackColor(math::Color{2.0f, -1.0f, std::nanf(""), 1.0f}), 0xFFFF0000u)
        << "out-of-range channels are held to a byte";
    // Green is the tint times 255, truncated: 0.3 gives 76 (0x4C). Blue is 255 - 76 = 179 (0xB3).
    EXPECT_EQ(Graphics::PackTint(0.3f), 0x00004CB3u);
    EXPECT_EQ(Graphics::PackTint(0.0f), 0x000000FFu);
    EXPECT_EQ(Graphics::PackTint(1.0f), 0x0000FF00u);
}

TEST_F(GraphicsTest, RequestsReadTheContextWhenTheyDrawButLinesTakeTheColourWhenMade) {
    const math::Color early{1.0f, 0.5f, 0.25f, 0.999f};
    const math::Color late{0.0f, 0.0f, 1.0f, 1.0f};
    const support::NullRecord& record = Frame([&](Graphics& g) {
        g.SetColor(early);
        auto picture = g.DrawImage(image.get());
        // Locals are destroyed in reverse order, so rect is destroyed first and is recorded first.
        auto rect = g.DrawRect(1, 2, 3, 4);  // destroyed first, so drawn first
        g.SetColor(late);
        g.SetTintAmount(0.3f);
        g.SetShaderType(render::SHADER_TYPE_TEXTURED_TINT);
        g.SetBlendMode(render::BLEND_ADDITIVE);
    });
    ASSERT_EQ(record.draws.size(), 2u);
    const support::NullDraw& rect = record.draws[0];
    // Rectangles use the geometry shader and vertex format, not the textured ones.
    EXPECT_EQ(rect.shader, render.GetShaderGeom()->GetImpl());
    EXPECT_EQ(rect.formatIndex, uint32_t{render::SVertexGeom::kFormatIndex});
    ASSERT_EQ(rect.vertices.size(), 6u);
    // The rect kept the early colour, packed when it was made.
    EXPECT_EQ(rect.vertices[0].diffuse, 0xFEFF7F3Fu);
    EXPECT_FLOAT_EQ(rect.vertices[0].x, 0.5f);
    // Vertex 2 is the bottom edge: y 2 + height 4 - 0.5.
    EXPECT_FLOAT_EQ(rect.vertices[2].y, 5.5f);
    // The blend mode is still read at draw time, so the rect is additive too.
    EXPECT_EQ(rect.blendMode, render::BLEND_ADDITIVE);

    const support::NullDraw& picture = record.draws[1];
    EXPECT_EQ(picture.shader, render.GetShaderTexturedTint()->GetImpl());
    EXPECT_EQ(picture.texture, image->GetTexture());
    // The picture read the late colour, tint, shader and blend mode when it drew.
    EXPECT_EQ(picture.vertices[0].diffuse, 0xFF0000FFu);
    EXPECT_EQ(picture.vertices[0].specular, 0x00004CB3u);
    EXPECT_EQ(picture.blendMode, render::BLEND_ADDITIVE);
    ASSERT_TRUE(picture.hasProjection);
    EXPECT_EQ(std::vector<float>(picture.projection.m, picture.projection.m + 16),
              std::vector<float>(render.GetProjection().m, render.GetProjection().m + 16));
}

TEST_F(GraphicsTest, LayerTransformAndScissorApplyWhileTheyAreSet) {
    ScaleThenMove world(2.0f, 100.0f, 200.0f);
    const support::NullRecord& record = Frame([&](Graphics& g) {
        g.SetTransform(&world);
        g.SetScissor(true, math::Rect{10, 20, 30, 40});
        g.DrawImage(image.get());
        g.DrawLine(math::Vector3{1, 1, 5}, math::Vector3{2, 3, 5});
        g.SetTransform(nullptr);
        g.SetScissor(false, math::Rect{0, 0, 0, 0});
        g.DrawImage(image.get());
    });
    ASSERT_EQ(record.draws.size(), 3u);
    const auto quads = Quads(record);
    // Three draws but two quads: the line's two vertices are too few for Quads to pick up.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0][0].x, 99.5f);
    EXPECT_FLOAT_EQ(quads[0][0].y, 199.5f);
    // The bottom-right corner (101, 51) scaled by 2 and moved by (100, 200) gives (302, 302 - 200
    // = 102 below), minus the snap.
    EXPECT_FLOAT_EQ(quads[0][2].x, 100.0f + 202.0f - 0.5f);
    EXPECT_FLOAT_EQ(quads[0][2].y, 200.0f + 102.0f - 0.5f);
    EXPECT_TRUE(record.draws[0].scissorEnabled);
    EXPECT_EQ(record.draws[0].scissor, (std::array<int32_t, 4>{10, 20, 30, 40}));

    const support::NullDraw& line = record.draws[1];
    EXPECT_EQ(line.type, uint32_t{render::PRIMITIVE_LINE_LIST});
    EXPECT_EQ(line.primitiveCount, 1u);
    ASSERT_EQ(line.vertices.size(), 2u);
    // The end point (2, 3) becomes (104, 206) through the transform, then the snap subtracts 0.5.
    EXPECT_FLOAT_EQ(line.vertices[1].x, 103.5f);
    EXPECT_FLOAT_EQ(line.vertices[1].y, 205.5f);
    EXPECT_EQ(line.vertices[1].z, 0.0f) << "the snap flattens z";
    EXPECT_TRUE(line.scissorEnabled);

    // Clearing the transform and scissor affects only the draws after it.
    EXPECT_FLOAT_EQ(quads[1][0].x, -0.5f) << "the transform was put back";
    EXPECT_FALSE(record.draws[2].scissorEnabled);
}

TEST_F(GraphicsTest, CustomDrawsDeriveTheirPrimitiveCount) {
    struct Case {
        const char* name;
        uint32_t type;
        int count;  // vertices, or indices when indexed
        bool indexed;
        uint32_t primitives;
    };
    // Counts follow the primitive type: a strip has n - 1, points n, a fan n - 2, and lists n / 3
    // or n / 2 rounded down. For indexed draws the count comes from the indices, so 7 indices give
    // 2 triangles.
    const Case cases[] = {
        {"line strip", render::PRIMITIVE_LINE_STRIP, 5, false, 4},
        {"point list", render::PRIMITIVE_POINT_LIST, 5, false, 5},
        {"triangle fan", render::PRIMITIVE_TRIANGLE_FAN, 5, false, 3},
        {"triangle list, one vertex spare", render::PRIMITIVE_TRIANGLE_LIST, 7, false, 2},
        {"line list", render::PRIMITIVE_LINE_LIST, 5, false, 2},
        {"indexed triangle list", render::PRIMITIVE_TRIANGLE_LIST, 7, true, 2},
    };
    for (const Case& c : cases) {
        const support::NullRecord& record = Frame([&](Graphics& g) {
            render::SVertexGeom* v = nullptr;
            render::BufferAllocation<render::VertexBuffer<render::SVertexGeom>> va;
            // Indexed cases need only three vertices, since every index refers to one of them.
            ASSERT_EQ(render::GetVertexCache<render::SVertexGeom>(render)->Allocate(c.indexed ? 3 : c.count, v, va),
                      QN_OK);
            for (int n = 0; n < va.count; ++n) v[n] = render::SVertexGeom{float(n), 0.0f, 0.0f, 0xFFFFFFFFu};
            if (!c.indexed) {
                g.DrawCustom(c.type, v, va, render.GetShaderGeom().Get());
                // Returns early so the non-indexed case never allocates indices.
                return;
            }
            unsigned short* i = nullptr;
            render::BufferAllocation<render::IndexBuffer<unsigned short>> ia;
            ASSERT_EQ(render::GetIndexCache(render)->Allocate(c.count, i, ia), QN_OK);
            // Indices are offset by va.first, the allocation's place in the shared vertex buffer.
            for (int n = 0; n < c.count; ++n) i[n] = static_cast<unsigned short>(va.first + n % 3);
            g.DrawCustomIndexed(c.type, v, va, ia, render.GetShaderGeom().Get());
        });
        ASSERT_EQ(record.draws.size(), 1u) << c.name;
        EXPECT_EQ(record.draws[0].type, c.type) << c.name;
        EXPECT_EQ(record.draws[0].indexed, c.indexed) << c.name;
        EXPECT_EQ(record.draws[0].primitiveCount, c.primitives) << c.name;
        EXPECT_FALSE(record.draws[0].texture) << c.name << ": custom draws set no texture";
    }
}

TEST_F(GraphicsTest, TargetContextReplaysItsOwnPassOnlyOutsideAScene) {
    render::Image* raw = nullptr;
    ASSERT_EQ(render.CreateRenderTarget(32, 16, raw, true), QN_OK);
    std::unique_ptr<render::Image> target(raw);

    // Starts with an empty record, since this pass runs outside any frame.
    render.record = support::NullRecord();
    {
        Graphics g(target.get());
        // Outside a scene the context begins its own scene and owns it.
        EXPECT_TRUE(g.OwnsScene());
        const math::Color black{0.0f, 0.0f, 0.0f, 1.0f};
        EXPECT_EQ(QN_OK, g.Clear(render::CLEAR_TARGET, &black, 1.0f, 0));
        g.DrawRect(0, 0, 4, 4);
    }
    // The clear and the rect reach the record only when g is destroyed at the end of the block.
    ASSERT_EQ(render.record.draws.size(), 1u) << "the pass is replayed when the context goes";
    EXPECT_EQ(render.record.clears.at(0).target, target->GetTexture());
    EXPECT_EQ(render.record.draws[0].target, target->GetTexture());
    // m[0] is 2 / width of the target (32).
    EXPECT_FLOAT_EQ(render.record.draws[0].projection.m[0], 2.0f / 32.0f) << "the target's own projection";
    EXPECT_TRUE(render.record.errors.empty());

    render.RunFrame([&] {
        {
            Graphics g(target.get());
            // Inside the frame's scene the target context does not own the scene.
            EXPECT_FALSE(g.OwnsScene());
            g.DrawRect(0, 0, 4, 4);
        }
        EXPECT_TRUE(render.record.opcodes.empty()) << "inside the frame's scene the pass only records";
        Graphics screen(&render);
        screen.DrawImage(target.get());
    });
    // The target's pass is replayed ahead of the screen draw that samples it.
    ASSERT_EQ(render.record.draws.size(), 2u);
    EXPECT_EQ(render.record.draws[0].target, target->GetTexture());
    EXPECT_EQ(render.record.draws[1].target, nullptr);
    EXPECT_EQ(render.record.draws[1].texture, target->GetTexture());
    // The screen draw uses the frame's projection rather than the target's.
    EXPECT_FLOAT_EQ(render.record.draws[1].projection.m[0], 2.0f / 800.0f);
    EXPECT_TRUE(render.record.errors.empty());
}

TEST_F(GraphicsTest, MeshDrawsWithTheContextShaderAndProjection) {
    render::SVertex2D vertices[4] = {
        {0, 0, 9, 0, 0, 0, 0, 0}, {10, 0, 9, 0, 0, 0, 1, 0}, {10, 10, 9, 0, 0, 0, 1, 1}, {0, 10, 9, 0, 0, 0, 0, 1}};
    unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
    const render::Mesh<render::SVertex2D, unsigned short> mesh(indices, 6, vertices, 4);
    render::ShaderTextured* tint = render.GetShaderTexturedTint().Get();

    const support::NullRecord& record = Frame([&](Graphics& g) {
        g.DrawImage(image.get());  // the multiply shader is the one in the state now
        g.SetShaderType(render::SHADER_TYPE_TEXTURED_TINT);
        g.SetColor(math::Color{1.0f, 1.0f, 1.0f, 0.5f});
        // The mesh draws with whatever texture the caller set on the shader.
        tint->SetTexture(image.get());
        g.DrawMesh(&mesh);
    });
    ASSERT_EQ(record.draws.size(), 2u);
    const support::NullDraw& draw = record.draws[1];
    EXPECT_EQ(draw.shader, tint->GetImpl());
    EXPECT_EQ(draw.texture, image->GetTexture()) << "the caller's texture";
    ASSERT_TRUE(draw.hasProjection) << "a shader's first use still gets the context's projection";
    EXPECT_FLOAT_EQ(draw.projection.m[0], 2.0f / 800.0f);
    // Six indices give two triangles.
    EXPECT_EQ(draw.primitiveCount, 2u);
    ASSERT_EQ(draw.vertices.size(), 6u);
    // Index 2 is the vertex at (10, 10), which the snap moves to (9.5, 9.5).
    EXPECT_FLOAT_EQ(draw.vertices[2].x, 9.5f) << "indices follow the mesh's place in the shared buffer";
    EXPECT_FLOAT_EQ(draw.vertices[2].y, 9.5f);
    EXPECT_EQ(draw.vertices[2].z, 0.0f);
    EXPECT_EQ(draw.vertices[2].w, 1.0f);
    // Alpha 0.5 truncates to 0x7F.
    EXPECT_EQ(draw.vertices[2].diffuse, 0x7FFFFFFFu);
    // This is the value PackTint gives for 1.0.
    EXPECT_EQ(draw.vertices[2].specular, 0x0000FF00u);

    // Index 4 lies past the mesh's four vertices, so the draw is refused.
    indices[5] = 4;
    const support::NullRecord& broken = Frame([&](Graphics& g) { g.DrawMesh(&mesh); });
    EXPECT_TRUE(broken.draws.empty()) << "an index past the mesh's vertices draws nothing";
}

// Stands for the particle system's emitter: it reports what the request
// handed it.
class FakeEmitter : public render::ParticleEmitterInterface {
public:
    QNResultEnum Draw(Graphics* graphics, render::VertexHook* outer,
                      const render::ParticleDrawOutputs& outputs) override {
        // Counts the calls and records what each one was handed; it writes 7 to the count output
        // whenever one is given.
        ++draws;
        context = graphics;
        hook = outer;
        if (outputs.count) *outputs.count = 7;
        return QN_OK;
    }

    int draws = 0;
    Graphics* context = nullptr;
    render::VertexHook* hook = nullptr;
};

TEST_F(GraphicsTest, ParticleRequestsHandTheDrawToTheEmitterOnce) {
    FakeEmitter emitter;
    int count = 0;
    Graphics* made = nullptr;
    render.RunFrame([&] {
        Graphics g(&render);
        // Kept only so the address can be compared after the frame.
        made = &g;
        auto request = g.DrawParticles(&emitter);
        request->outputs.count = &count;
        EXPECT_EQ(emitter.draws, 0) << "nothing is drawn before the request goes";
        // Moving the request must not draw; the emitter is called once, when moved is destroyed.
        auto moved = std::move(request);
    });
    EXPECT_EQ(emitter.draws, 1);
    // The emitter is handed the context that made the request.
    EXPECT_EQ(emitter.context, made);
    EXPECT_NE(emitter.hook, nullptr) << "the request's own hook comes along";
    EXPECT_EQ(count, 7);
}

}  // namespace
