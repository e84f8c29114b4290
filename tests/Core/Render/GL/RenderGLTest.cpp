/*
 * Drives the real GL renderer through the fixture and checks its output pixel by pixel. The checks
 * cover exact texel placement, blending, scissor, every primitive type and index size, state kept
 * across frames and the emulated device loss. They also cover fresh targets, depth made at its
 * first test, failed start-ups, a context lost before the renderer, and the start log and frame
 * pacing. Most tests call Start, draw inside Frame, then read pixels back with Read. The pixels
 * are compared with Covers, Near or exact vectors of packed 0xAARRGGBB words.
 */
#include "Core/Render/GL/RenderGL.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/App/FramePacer.h"
#include "Core/App/MessageBox.h"
#include "Core/Base/Strings.h"
#include "Core/Render/IndexBufferImpl.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexBufferImpl.h"
#include "Core/Render/VertexFormat.h"
#include "RenderGLFixture.h"
#include "support/TestApplication.h"

namespace {

using gltest::Channel;
using gltest::ColorOf;
using gltest::Hex;
using gltest::Near;
using gltest::RenderGLTest;

// The frame clear most tests use; it is opaque, so it reads back unchanged on a back buffer
// without alpha.
constexpr uint32_t kClear = 0xFF102030u;

// Sixteen distinct opaque colours, rows from the top.
std::vector<uint32_t> Texels4x4() {
    std::vector<uint32_t> texels;
    for (uint32_t i = 0; i < 16; ++i)
        texels.push_back(0xFF000000u | (i * 16) << 16 | (255 - i * 13) << 8 | (i * 37 % 256));
    return texels;
}

std::vector<uint32_t> Texels(int width, int height, uint32_t argb) {
    return std::vector<uint32_t>(static_cast<std::size_t>(width * height), argb);
}

// Where a predicate says a pixel of the whole back buffer is lit, it must
// hold lit, elsewhere background.
::testing::AssertionResult Covers(const std::vector<uint32_t>& pixels, int width,
                                  const std::function<bool(int, int)>& inside, uint32_t lit, uint32_t background) {
    // Scans row-major by the given width, so pixels must span whole rows; the first mismatch ends
    // the check and reports its position.
    for (std::size_t n = 0; n < pixels.size(); ++n) {
        const int x = static_cast<int>(n) % width, y = static_cast<int>(n) / width;
        const uint32_t expected = inside(x, y) ? lit : background;
        if (pixels[n] != expected)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << Hex(pixels[n]) << ", expected " << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Texel-exact drawing: the half pixel, the y flip, the front face and the
// completeness of a one-level texture all show here.

TEST_F(RenderGLTest, AnImageAtIntegerPositionsIsTexelExactOnTheBackBufferAndThroughARenderTarget) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<uint32_t> texels = Texels4x4();
    auto image = MakeImage(4, 4, texels);
    auto target = MakeTarget(16, 16);
    ASSERT_TRUE(image && target);

    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
        // Drawn at (5, 7) straight onto the back buffer.
        EXPECT_EQ(painter->DrawImage(image.get(), 5, 7), QN_OK);
        painter->SetTarget(target.get());
        // Cleared to transparent black, so the unused part of the target lets the back buffer show
        // through when it is drawn.
        EXPECT_EQ(painter->Clear(ColorOf(0)), QN_OK);
        EXPECT_EQ(painter->DrawImage(image.get(), 3, 2), QN_OK);
        painter->SetTarget(nullptr);
        // The target holds the image at (3, 2), so drawn at (20, 10) it puts the image at (23, 12)
        // on screen.
        EXPECT_EQ(painter->DrawImage(target.get(), 20, 10), QN_OK);
    }));

    // Exact equality with the source texels: any half-pixel shift, y flip or filtered mix would
    // change some value.
    EXPECT_EQ(Read(5, 7, 4, 4), texels) << "on the back buffer";
    EXPECT_EQ(Read(3, 2, 4, 4, target.get()), texels) << "in the target";
    EXPECT_EQ(Read(23, 12, 4, 4), texels) << "the target drawn onto the back buffer";
    // Nothing spills over the edges.
    EXPECT_EQ(Read(4, 7, 1, 4), Texels(1, 4, kClear));
    EXPECT_EQ(Read(9, 7, 1, 4), Texels(1, 4, kClear));
    EXPECT_EQ(Read(5, 6, 4, 1), Texels(4, 1, kClear));
    EXPECT_EQ(Read(5, 11, 4, 1), Texels(4, 1, kClear));
    EXPECT_EQ(Read(2, 2, 1, 1, target.get()), Texels(1, 1, 0u));
    EXPECT_EQ(Read(20, 10, 1, 1), Texels(1, 1, kClear)) << "the target's transparent part";
    SaveLook("texel_exact");
}

// ---------------------------------------------------------------------------
// Blend modes. A target's alpha takes the source's over its own, as the
// colours do (premultiplied), but for additive draws, which accumulate it.

struct BlendCase {
    const char* name;
    uint32_t mode;
    uint32_t source;
    uint32_t destination;
};

// Models each mode per channel and rounds to nearest. Opaque returns the source, alpha gives s*a +
// d*(1-a), premultiplied gives s + d*(1-a), and additive gives s*a + d, clamped to 255. Alpha
// follows the over rule, except for additive, which sums and clamps it.
uint32_t ExpectedBlend(const BlendCase& c) {
    if (c.mode == render::BLEND_OPAQUE) return c.source;
    const double a = Channel(c.source, 24) / 255.0;
    const int alpha =
        c.mode == render::BLEND_ADDITIVE
            ? std::min(255, Channel(c.source, 24) + Channel(c.destination, 24))
            : static_cast<int>(std::floor(Channel(c.source, 24) + Channel(c.destination, 24) * (1.0 - a) + 0.5));
    uint32_t out = static_cast<uint32_t>(alpha) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const double s = Channel(c.source, shift), d = Channel(c.destination, shift);
        // For alpha with source 80C86432 over 402080F0, a is 128/255. Red is 200*0.502 + 32*0.498
        // = 116.3, which rounds to 0x74. Alpha is 128 + 64*0.498 = 159.9, which rounds to 0xA0.
        const double v = c.mode == render::BLEND_ALPHA           ? s * a + d * (1.0 - a)
                         : c.mode == render::BLEND_PREMULTIPLIED ? s + d * (1.0 - a)
                                                                 : s * a + d;
        // floor(v + 0.5) rounds halves up, and min caps additive sums: 240*0.753 + 128 = 308.7
        // becomes 255.
        out |= static_cast<uint32_t>(std::min(255.0, std::floor(v + 0.5))) << shift;
    }
    return out;
}

TEST_F(RenderGLTest, BlendModesGiveTheExpectedColoursOnTheBackBufferAndOnATarget) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Each case's destination is both the frame's clear and the target's clear, so the back buffer
    // and the target see the same source over the same colour.
    const BlendCase cases[] = {
        {"opaque writes the source, alpha included", render::BLEND_OPAQUE, 0x80C86432u, 0x402080F0u},
        {"alpha mixes by source alpha", render::BLEND_ALPHA, 0x80C86432u, 0x402080F0u},
        {"alpha of an opaque source covers", render::BLEND_ALPHA, 0xFF3C5A78u, 0xFFF0F0F0u},
        {"additive adds the weighted source", render::BLEND_ADDITIVE, 0x80C86432u, 0x402080F0u},
        {"additive saturates", render::BLEND_ADDITIVE, 0xC0F0F0F0u, 0xE0808080u},
        {"premultiplied adds the source as it is", render::BLEND_PREMULTIPLIED, 0x80643219u, 0x402080F0u},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = MakeImage(2, 2, Texels(2, 2, c.source));
        auto target = MakeTarget(8, 8);
        ASSERT_NO_FATAL_FAILURE(Frame(c.destination, [&] {
            painter->state.blendMode = c.mode;
            EXPECT_EQ(painter->DrawImage(image.get(), 10, 10), QN_OK);
            painter->SetTarget(target.get());
            EXPECT_EQ(painter->Clear(ColorOf(c.destination)), QN_OK);
            EXPECT_EQ(painter->DrawImage(image.get(), 3, 3), QN_OK);
            painter->SetTarget(nullptr);
            // Put back to alpha before the frame ends, so the next case starts from alpha.
            painter->state.blendMode = render::BLEND_ALPHA;
        }));
        const uint32_t expected = ExpectedBlend(c);
        // The back buffer expectation goes through OnBackBuffer, because a window back buffer
        // reads alpha as FF; a tolerance of 1 absorbs the GPU's rounding.
        EXPECT_TRUE(Near(Read(10, 10, 1, 1)[0], OnBackBuffer(expected), 1)) << "back buffer";
        EXPECT_TRUE(Near(Read(3, 3, 1, 1, target.get())[0], expected, 1)) << "target";
    }
}

// ---------------------------------------------------------------------------
// Scissor: the same design rectangle clips on the back buffer and on a
// target.

struct ScissorCase {
    const char* name;
    bool onTarget;
    math::Rect rect;
};

TEST_F(RenderGLTest, ScissorClipsTheSameDesignRectangleOnTheBackBufferAndOnATarget) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The negative cases expect no pixel lit: with width -9 the test x >= 6 and x < 6 - 9 never
    // holds, so the whole area must stay clear.
    const ScissorCase cases[] = {
        {"back buffer", false, {6, 5, 9, 7}},
        {"target", true, {6, 5, 9, 7}},
        {"back buffer, negative width", false, {6, 5, -9, 7}},
        {"target, negative height", true, {6, 5, 9, -7}},
    };
    for (const ScissorCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = MakeTarget(32, 32);
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
            if (c.onTarget) {
                painter->SetTarget(target.get());
                EXPECT_EQ(painter->Clear(ColorOf(kClear)), QN_OK);
            }
            painter->state.scissorEnabled = true;
            painter->state.scissorRect = c.rect;
            painter->diffuse = 0xFFFFFFFFu;
            // The rect covers the whole 32 x 32 area, so only the scissor decides which pixels
            // turn white.
            EXPECT_EQ(painter->DrawRect(0, 0, 32, 32), QN_OK);
            painter->state.scissorEnabled = false;
            painter->SetTarget(nullptr);
        }));
        // Only the top-left 32 x 32 of the back buffer is read, the area in which the rect is
        // drawn.
        const std::vector<uint32_t> pixels = Read(0, 0, 32, 32, c.onTarget ? target.get() : nullptr);
        const math::Rect r = c.rect;
        EXPECT_TRUE(Covers(
            pixels, 32,
            [&](int xi, int yi) {
                const float x = static_cast<float>(xi), y = static_cast<float>(yi);
                return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            },
            0xFFFFFFFFu, kClear));
    }
}

// ---------------------------------------------------------------------------
// GL binds to edit; the replay relies on its bindings staying as recorded.

TEST_F(RenderGLTest, ObjectsMadeMidFrameDoNotDisturbTheNextFramesDraws) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<uint32_t> texels = Texels4x4();
    auto a = MakeImage(4, 4, texels);
    std::unique_ptr<render::Image> b, target;
    std::unique_ptr<render::Texture> dynamic;
    std::unique_ptr<render::IndexBufferImpl> indices;
    std::unique_ptr<render::VertexBufferImpl> vertices;
    // Makes an image, a target, a dynamic texture filled through Lock, and an index and a vertex
    // buffer filled with zeros. The test runs it at three points: inside frame 1, after frame 2's
    // BeginScene, and between Present and ExecuteCommands.
    auto makeEverything = [&] {
        b = MakeImage(4, 4, Texels(4, 4, 0xFFFF00FFu));
        target = MakeTarget(8, 8);
        render::Texture* texture = nullptr;
        ASSERT_EQ(render.CreateTexture(texture), QN_OK);
        dynamic.reset(texture);
        ASSERT_EQ(dynamic->CreateDynamic(4, 4), QN_OK);
        int count = 0, pitch = 0;
        uint32_t* bits = nullptr;
        ASSERT_EQ(dynamic->Lock(count, pitch, bits), QN_OK);
        std::fill(bits, bits + count, 0xFF00FF00u);
        ASSERT_EQ(dynamic->Unlock(), QN_OK);
        render::IndexBufferImpl* ib = nullptr;
        ASSERT_EQ(render.CreateIndexBufferImpl(2, 6, false, ib), QN_OK);
        indices.reset(ib);
        render::VertexBufferImpl* vb = nullptr;
        ASSERT_EQ(render.CreateVertexBufferImpl(render::GetVertexFormatOf<render::SVertex2D>(), 4, false, vb), QN_OK);
        vertices.reset(vb);
        // Both buffers are filled through their common Buffer interface: Lock, Allocate every
        // element, zero them, Unlock.
        for (render::Buffer* buffer : {static_cast<render::Buffer*>(ib), static_cast<render::Buffer*>(vb)}) {
            void* data = nullptr;
            int given = 0;
            ASSERT_EQ(buffer->Lock(), QN_OK);
            ASSERT_EQ(buffer->Allocate(buffer->GetElementCount(), data, given), QN_OK);
            // given elements times the element size is the byte count handed back.
            std::memset(data, 0, static_cast<std::size_t>(given * buffer->GetElementSize()));
            ASSERT_EQ(buffer->Unlock(), QN_OK);
        }
    };

    // Frame 1 draws a and then makes the objects, so the recording holds the draw of a followed by
    // the makes.
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
        EXPECT_EQ(painter->DrawImage(a.get(), 0, 0), QN_OK);
        makeEverything();
    }));
    // Frame 2 by hand: objects are also made between the recording's end
    // (whose buffer uploads bind nothing either) and the replay.
    render::ShaderImpl* shader = render.GetShaderTexturedMult()->GetImpl();
    ASSERT_TRUE(render.CheckDevice());
    ASSERT_EQ(render.BeginScene(), QN_OK);
    ASSERT_EQ(painter->Clear(ColorOf(kClear)), QN_OK);
    ASSERT_NO_FATAL_FAILURE(makeEverything());
    // So the draw records no shader constants: the texture of unit 0 is what
    // the previous frame left.
    EXPECT_FALSE(shader->IsDirty());
    EXPECT_EQ(render.GetShaderTexturedMult()->GetTextureVariable()->GetValue(), a->GetTexture());
    EXPECT_EQ(painter->DrawImage(a.get(), 0, 0), QN_OK);
    ASSERT_EQ(render.EndScene(), QN_OK);
    ASSERT_EQ(render.Present(), QN_OK);
    // Made again between Present and ExecuteCommands, the last point before the replay.
    ASSERT_NO_FATAL_FAILURE(makeEverything());
    ASSERT_EQ(render.ExecuteCommands(), QN_OK);
    // Must still read a's texels; a texture bound by a make would show as b's magenta or the
    // dynamic texture's green.
    EXPECT_EQ(Read(0, 0, 4, 4), texels);
}

TEST_F(RenderGLTest, TwoFramesWithDifferentVertexDataShowTheSecondFramesData) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
        painter->diffuse = 0xFFFF0000u;
        EXPECT_EQ(painter->DrawRect(2, 2, 8, 8), QN_OK);
    }));
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
        painter->diffuse = 0xFF00FF00u;
        EXPECT_EQ(painter->DrawRect(20, 12, 6, 4), QN_OK);
    }));
    // Only the second frame's rectangle may be lit; the first frame's red at 2 to 10 must be gone.
    EXPECT_TRUE(Covers(
        Read(0, 0, kWidth, kHeight), kWidth, [](int x, int y) { return x >= 20 && x < 26 && y >= 12 && y < 16; },
        0xFF00FF00u, kClear));
}

// ---------------------------------------------------------------------------
// Primitive types, index sizes and culling, drawn from static buffers.

struct PrimitiveCase {
    const char* name;
    uint32_t type;
    uint32_t primitives;
    std::vector<std::pair<float, float>> points;  // design pixel centres
    int indexSize;                                // 0: not indexed
    std::vector<uint32_t> indices;
    // The pixels drawn; lines may lose or gain their end pixels.
    std::function<bool(int, int)> inside;
    bool line;
};

// The pixels covered by a filled rectangle with corners (4, 3) and (12, 9): 8 columns by 6 rows,
// with the right and bottom edges excluded.
bool InRect(int x, int y) { return x >= 4 && x < 12 && y >= 3 && y < 9; }

TEST_F(RenderGLTest, EveryPrimitiveTypeAndIndexSizeDrawsItsShapeAndCounterClockwiseIsCulled) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Corners of the rectangle x 4..12, y 3..9 in the engine's convention.
    const std::pair<float, float> tl{4, 3}, tr{12, 3}, br{12, 9}, bl{4, 9};
    // On the y-down screen, tl, tr, br runs clockwise, and the culled case reverses it to tl, bl,
    // br. The strip's order tl, tr, bl, br, and the indexed strip's 0, 1, 3, 2, make its two
    // triangles cover the same rectangle.
    const PrimitiveCase cases[] = {
        {"triangle list", render::PRIMITIVE_TRIANGLE_LIST, 2, {tl, tr, br, tl, br, bl}, 0, {}, InRect, false},
        {"indexed list, 16-bit",
         render::PRIMITIVE_TRIANGLE_LIST,
         2,
         {tl, tr, br, bl},
         2,
         {0, 1, 2, 0, 2, 3},
         InRect,
         false},
        {"indexed list, 32-bit",
         render::PRIMITIVE_TRIANGLE_LIST,
         2,
         {tl, tr, br, bl},
         4,
         {0, 1, 2, 0, 2, 3},
         InRect,
         false},
        {"triangle strip", render::PRIMITIVE_TRIANGLE_STRIP, 2, {tl, tr, bl, br}, 0, {}, InRect, false},
        {"indexed strip", render::PRIMITIVE_TRIANGLE_STRIP, 2, {tl, tr, br, bl}, 2, {0, 1, 3, 2}, InRect, false},
        {"triangle fan", render::PRIMITIVE_TRIANGLE_FAN, 2, {tl, tr, br, bl}, 0, {}, InRect, false},
        {"counter-clockwise is culled",
         render::PRIMITIVE_TRIANGLE_LIST,
         2,
         {tl, bl, br, tl, br, tr},
         0,
         {},
         [](int, int) { return false; },
         false},
        {"points",
         render::PRIMITIVE_POINT_LIST,
         3,
         {{2.5f, 2.5f}, {5.5f, 9.5f}, {60.5f, 40.5f}},
         0,
         {},
         [](int x, int y) { return (x == 2 && y == 2) || (x == 5 && y == 9) || (x == 60 && y == 40); },
         false},
        {"line list",
         render::PRIMITIVE_LINE_LIST,
         2,
         {{2.5f, 20.5f}, {12.5f, 20.5f}, {2.5f, 30.5f}, {12.5f, 30.5f}},
         0,
         {},
         [](int x, int y) { return (y == 20 || y == 30) && x >= 2 && x <= 12; },
         true},
        {"line strip",
         render::PRIMITIVE_LINE_STRIP,
         2,
         {{2.5f, 20.5f}, {12.5f, 20.5f}, {12.5f, 30.5f}},
         0,
         {},
         [](int x, int y) { return (y == 20 && x >= 2 && x <= 12) || (x == 12 && y >= 20 && y <= 30); },
         true},
    };
    const uint32_t colour = 0xFFFFC040u;
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Positions follow the engine's -0.5 convention: a point at a pixel
        // centre is written half a pixel up and left of it.
        std::vector<render::SVertexGeom> geometry;
        // Every vertex takes the same colour and z 0.
        for (const auto& p : c.points) geometry.push_back({p.first - 0.5f, p.second - 0.5f, 0.0f, colour});
        render::VertexBufferImpl* vb = nullptr;
        ASSERT_EQ(render.CreateVertexBufferImpl(render::GetVertexFormatOf<render::SVertexGeom>(),
                                                static_cast<int>(geometry.size()), false, vb),
                  QN_OK);
        std::unique_ptr<render::VertexBufferImpl> vertices(vb);
        void* data = nullptr;
        int given = 0;
        ASSERT_EQ(vb->Lock(), QN_OK);
        ASSERT_EQ(vb->Allocate(static_cast<int>(geometry.size()), data, given), QN_OK);
        std::memcpy(data, geometry.data(), geometry.size() * sizeof(render::SVertexGeom));
        ASSERT_EQ(vb->Unlock(), QN_OK);
        // With indexSize 0 the pointer stays null, so the state has no index buffer and the draw
        // below is not indexed.
        std::unique_ptr<render::IndexBufferImpl> indices;
        if (c.indexSize) {
            render::IndexBufferImpl* ib = nullptr;
            ASSERT_EQ(render.CreateIndexBufferImpl(c.indexSize, static_cast<int>(c.indices.size()), false, ib), QN_OK);
            indices.reset(ib);
            ASSERT_EQ(ib->Lock(), QN_OK);
            ASSERT_EQ(ib->Allocate(static_cast<int>(c.indices.size()), data, given), QN_OK);
            for (std::size_t n = 0; n < c.indices.size(); ++n) {
                // Indices are written at the buffer's own width: 2 bytes as uint16_t, 4 bytes as
                // uint32_t.
                if (c.indexSize == 2)
                    static_cast<uint16_t*>(data)[n] = static_cast<uint16_t>(c.indices[n]);
                else
                    static_cast<uint32_t*>(data)[n] = c.indices[n];
            }
            ASSERT_EQ(ib->Unlock(), QN_OK);
        }

        render::Shader* shader = render.GetShaderGeom().Get();
        render::RenderState state;
        state.shaderImpl = shader->GetImpl();
        state.vertexBuffer = vb;
        state.indexBuffer = indices.get();
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
            EXPECT_EQ(render.SetState(&state, true), QN_OK);
            shader->SetProjection(&render.GetProjection());
            // Indexed cases start at index 0 and vertex 0 and span all vertices; the others draw
            // from vertex 0.
            if (c.indexSize)
                EXPECT_EQ(
                    render.DrawIndexedPrimitive(c.type, 0, c.primitives, 0, static_cast<uint32_t>(geometry.size())),
                    QN_OK);
            else
                EXPECT_EQ(render.DrawPrimitive(c.type, 0, c.primitives), QN_OK);
        }));
        const std::vector<uint32_t> pixels = Read(0, 0, kWidth, kHeight);
        if (!c.line) {
            EXPECT_TRUE(Covers(pixels, kWidth, c.inside, colour, kClear));
            continue;
        }
        // Lines: every lit pixel on the path, and the path lit but for its
        // end pixels.
        int lit = 0, path = 0;
        for (std::size_t n = 0; n < pixels.size(); ++n) {
            const int x = static_cast<int>(n) % kWidth, y = static_cast<int>(n) / kWidth;
            if (c.inside(x, y)) ++path;
            if (pixels[n] == kClear) continue;
            ++lit;
            EXPECT_TRUE(c.inside(x, y)) << "pixel (" << x << ", " << y << ") is off the line";
        }
        EXPECT_GE(lit, path - 2);
    }
}

TEST_F(RenderGLTest, ADrawWithoutAShaderIsSkippedAndToldOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Expected once over two frames, although each frame makes a draw without a shader.
    const std::wstring told = L"RenderGL: draws without a shader are skipped\n";
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
            painter->diffuse = 0xFFFFFFFFu;
            EXPECT_EQ(painter->DrawRect(0, 0, 8, 8), QN_OK);
            // Core GL has no fixed-function pipeline to fall back on.
            painter->shader = nullptr;
            painter->state.shaderImpl = nullptr;
            EXPECT_EQ(render.SetState(&painter->state, true), QN_OK);
            // The rect's state without its shader still reports QN_OK; only the first, shaded 8 x
            // 8 draw may show.
            EXPECT_EQ(render.DrawIndexedPrimitive(render::PRIMITIVE_TRIANGLE_LIST, 0, 2, 0, 4), QN_OK);
        }));
    }
    EXPECT_EQ(CountLog(told), 1);
    EXPECT_TRUE(Covers(
        Read(0, 0, kWidth, kHeight), kWidth, [](int x, int y) { return x < 8 && y < 8; }, 0xFFFFFFFFu, kClear));
}

// ---------------------------------------------------------------------------
// The emulated device loss.

TEST_F(RenderGLTest, FullScreenInactiveLosesTheDeviceOnceSleepsAfterwardsAndResetsOnReactivation) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    // From here the window state comes from minimized and active instead of the real window.
    render.fakeWindowState = true;
    const uint32_t halfRed = 0x80FF0000u;
    auto image = MakeImage(2, 2, Texels(2, 2, halfRed));
    auto target = MakeTarget(4, 4);
    ASSERT_NO_FATAL_FAILURE(Frame(0xFF0000FFu, [&] {
        // Leaves blending on in GL.
        EXPECT_EQ(painter->DrawImage(image.get(), 0, 0), QN_OK);
        painter->SetTarget(target.get());
        EXPECT_EQ(painter->Clear(ColorOf(0xFF00FF00u)), QN_OK);
        painter->SetTarget(nullptr);
    }));
    // resets is the count of InitDeviceState lines so far, so the reset below must add exactly
    // one.
    const int resets = CountLog(L"RenderGL::InitDeviceState()\n");

    render.active = false;
    // Three inactive full-screen checks: the first loses the device and the next two sleep, hence
    // one loss and two sleeps.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(render.CheckDevice());
    EXPECT_EQ(CountLog(L"RenderGL::LostDevice()\n"), 1);
    EXPECT_EQ(render.sleeps, 2) << "every inactive frame after the loss sleeps";
    EXPECT_TRUE(render.IsLostHandled());

    render.active = true;
    EXPECT_FALSE(render.CheckDevice()) << "the frame of the reset is skipped";
    EXPECT_EQ(CountLog(L"RenderGL::ResetDevice()\n"), 1);
    EXPECT_EQ(CountLog(L"RenderGL::InitDeviceState()\n"), resets + 1);
    EXPECT_FALSE(render.IsLostHandled());
    EXPECT_EQ(render.GetLastRecordedState().blendMode, render::BLEND_OPAQUE);

    // The recorder now believes blending is off; GL must agree, or the
    // opaque draw (which records no blend change) would blend.
    ASSERT_NO_FATAL_FAILURE(Frame(0xFF0000FFu, [&] {
        painter->state.blendMode = render::BLEND_OPAQUE;
        EXPECT_EQ(painter->DrawImage(image.get(), 0, 0), QN_OK);
        painter->state.blendMode = render::BLEND_ALPHA;
        EXPECT_EQ(painter->DrawImage(image.get(), 4, 0), QN_OK);
    }));
    EXPECT_EQ(Read(0, 0, 1, 1)[0], OnBackBuffer(halfRed));
    // Over the blue clear, half red with alpha 128/255 gives red 255*0.502 = 128 and blue
    // 255*0.498 = 127; alpha is 128 + 255*0.498 = 255, which makes FF80007F.
    EXPECT_TRUE(Near(Read(4, 0, 1, 1)[0], 0xFF80007Fu, 1));
    EXPECT_EQ(CountLog(L"RenderGL::LostDevice()\n"), 1);
    // A render target keeps its size and pixels through the loss.
    EXPECT_EQ(target->GetTexture()->GetWidth(), 4);
    EXPECT_EQ(Read(0, 0, 4, 4, target.get()), Texels(4, 4, 0xFF00FF00u));
}

TEST_F(RenderGLTest, AMinimisedWindowSkipsFramesWithoutLossOrSleep) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    render.fakeWindowState = true;
    render.minimized = true;
    render.active = false;
    // Minimised, frames are skipped with no loss and no sleep, even though the window is also
    // inactive.
    EXPECT_FALSE(render.CheckDevice());
    EXPECT_FALSE(render.CheckDevice());
    EXPECT_EQ(render.sleeps, 0);
    EXPECT_EQ(CountLog(L"RenderGL::LostDevice()\n"), 0);

    render.minimized = false;
    // Restoring the window draws again with no reset, as no loss was logged.
    EXPECT_TRUE(render.CheckDevice());
    EXPECT_EQ(CountLog(L"RenderGL::ResetDevice()\n"), 0);
    // An inactive window that is not minimised still draws.
    EXPECT_TRUE(render.CheckDevice());
}

TEST_F(RenderGLTest, SwitchingTheScreenModeResizesTheBackBufferAndTheProjection) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // PrepareSwitchScreenMode comes before SwitchScreenMode, and the switch passes through exactly
    // one loss and one reset.
    ASSERT_EQ(render.PrepareSwitchScreenMode(), QN_OK);
    render::RenderInitParam param;
    param.width = 32;
    param.height = 24;
    param.windowed = false;
    ASSERT_EQ(render.SwitchScreenMode(param), QN_OK);
    EXPECT_EQ(CountLog(L"RenderGL::LostDevice()\n"), 1);
    EXPECT_EQ(CountLog(L"RenderGL::ResetDevice()\n"), 1);
    EXPECT_FALSE(render.IsWindowed());
    EXPECT_EQ(render.GetBackBufferWidth(), 32);
    EXPECT_EQ(render.GetBackBufferHeight(), 24);

    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
        painter->diffuse = 0xFFFFFFFFu;
        // A 3 x 3 rect at (29, 21) fills the bottom-right corner of the new 32 x 24 buffer, so it
        // lands there only if the projection matches the new size.
        EXPECT_EQ(painter->DrawRect(29, 21, 3, 3), QN_OK);
    }));
    EXPECT_TRUE(Covers(
        Read(0, 0, 32, 24), 32, [](int x, int y) { return x >= 29 && y >= 21; }, 0xFFFFFFFFu, kClear));
}

// A target starts transparent black, whatever the memory held before and
// whatever scissor the last frame left on.
TEST_F(RenderGLTest, ANewRenderTargetStartsTransparentBlack) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto target = MakeTarget(16, 16);
        // Read before any frame touches it: a fresh target must be all 0, which is transparent
        // black.
        for (uint32_t pixel : Read(0, 0, 16, 16, target.get())) ASSERT_EQ(pixel, 0u) << Hex(pixel);
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
            painter->SetTarget(target.get());
            EXPECT_EQ(painter->Clear(ColorOf(0xFFFF0000u)), QN_OK);
            painter->state.scissorEnabled = true;
            // The first round leaves its target red, with a scissor on, when the target is freed;
            // the second round's new target must still read 0.
            painter->state.scissorRect = math::Rect{1, 1, 2, 2};
            EXPECT_EQ(painter->DrawRect(0, 0, 16, 16), QN_OK);
        }));
        // Switched off only after the frame, so the frame ended with the scissor on.
        painter->state.scissorEnabled = false;
        painter->SetTarget(nullptr);
    }
}

// The back buffer's depth costs a screen of memory that no screen uses: it
// is made at the first depth test, cleared to the values asked for before,
// and tests from then on.
// Drawn into the window's back buffer, which has none, the renderer turns to
// a back buffer of its own at that test.
GLint DrawDepthAttachment() {
    // Asks the bound draw framebuffer about its depth. Framebuffer 0 is queried with GL_DEPTH and
    // any other with GL_DEPTH_ATTACHMENT. type stays -1 if nothing is written, GL_NONE means no
    // depth and GL_RENDERBUFFER means a depth renderbuffer.
    GLint framebuffer = 0, type = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, framebuffer ? GL_DEPTH_ATTACHMENT : GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    return type;
}

TEST_F(RenderGLTest, TheBackBuffersDepthIsMadeAtItsFirstTestAndHoldsTheClearAskedBefore) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Set once before the frames; all three draws use this colour.
    painter->diffuse = 0xFFFFFFFFu;
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { EXPECT_EQ(painter->DrawRect(2, 2, 4, 4), QN_OK); }));
    EXPECT_EQ(DrawDepthAttachment(), GL_NONE) << "no depth before a depth test";
    EXPECT_TRUE(Covers(
        Read(0, 0, kWidth, kHeight), kWidth, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6; },
        0xFFFFFFFFu, kClear));

    // Cleared to the nearest depth before it exists: the rectangle fails.
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
        EXPECT_EQ(render.Clear(render::CLEAR_DEPTH, nullptr, 0.0f, 0), QN_OK);
        // The first depth test of the run, which makes the depth buffer.
        painter->state.depthEnabled = true;
        EXPECT_EQ(painter->DrawRect(2, 2, 4, 4), QN_OK);
        painter->state.depthEnabled = false;
    }));
    EXPECT_EQ(DrawDepthAttachment(), GL_RENDERBUFFER);
    // Making the depth buffer moved drawing off the window's own back buffer.
    EXPECT_FALSE(render.DrawsIntoWindow());
    EXPECT_EQ(Read(3, 3, 1, 1)[0], kClear) << "the depth cleared before the buffer was made holds";

    // The fixture's clear (depth 1) lets it pass again.
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
        painter->state.depthEnabled = true;
        EXPECT_EQ(painter->DrawRect(2, 2, 4, 4), QN_OK);
        painter->state.depthEnabled = false;
    }));
    EXPECT_EQ(Read(3, 3, 1, 1)[0], 0xFFFFFFFFu);
}

// A depth test that starts on a target and goes on over the back buffer, in
// the middle of a frame: where frames were drawn into the window's own back
// buffer (an X server with software GL), the renderer turns to one of its
// own there, which must start as the frame drawn so far, right side up, and
// draw the rest the same way.
TEST_F(RenderGLTest, ADepthTestFromATargetOverTheBackBufferKeepsTheFrameUpright) {
    ASSERT_NO_FATAL_FAILURE(Start());
    painter->diffuse = 0xFFFFFFFFu;
    auto target = MakeTarget(8, 8);
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
        // Drawn before any depth test, on the back buffer as it stands at the start of the frame.
        EXPECT_EQ(painter->DrawRect(2, 2, 4, 4), QN_OK);
        painter->SetTarget(target.get());
        // The frame's first depth test happens on the target; the next draw carries depth testing
        // on to the back buffer in the middle of the frame.
        painter->state.depthEnabled = true;
        EXPECT_EQ(painter->DrawRect(0, 0, 8, 8), QN_OK);
        painter->SetTarget(nullptr);
        EXPECT_EQ(painter->DrawRect(10, 30, 6, 4), QN_OK);
        painter->state.depthEnabled = false;
    }));
    EXPECT_FALSE(render.DrawsIntoWindow());
    // Both white rects must sit at their own rows; a frame carried over upside down would move the
    // first one to y 42 to 46 of the 48.
    EXPECT_TRUE(Covers(
        Read(0, 0, kWidth, kHeight), kWidth,
        [](int x, int y) { return (x >= 2 && x < 6 && y >= 2 && y < 6) || (x >= 10 && x < 16 && y >= 30 && y < 34); },
        0xFFFFFFFFu, kClear));
}

// ---------------------------------------------------------------------------
// Start-up failures and shutdown.

TEST_F(RenderGLTest, ACompileFailureFailsStartUp) {
    // Overrides one shader's creation with a vertex shader that reads an undeclared name, so its
    // compile fails.
    class BrokenTint : public gltest::TestRenderGL {
    public:
        QNResultEnum CreateShaderImplTexturedTint(render::ShaderImpl*& out) override {
            return CreateShaderImpl("#version 330 core\nvoid main() { gl_Position = nothing; }\n",
                                    "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n", out);
        }
    };
    // The fixture's render is bypassed: a second renderer starts on this window, must fail, and is
    // left with no tint shader.
    ASSERT_EQ(window.Create(0, 0, kWidth, kHeight, kWidth, kHeight, true, L"RenderGL test"), QN_OK);
    BrokenTint broken;
    render::RenderInitParam param;
    param.width = kWidth;
    param.height = kHeight;
    EXPECT_EQ(broken.InitRender(&window, param), QN_FAIL);
    EXPECT_EQ(broken.GetShaderTexturedTint().Get(), nullptr);
}

TEST_F(RenderGLTest, WithoutAContextStartUpMarksTheRenderFailureAndFinishesTheApplication) {
    // The hook swallows error boxes, so the failure shows none.
    app::SetErrorMessageHook([](const std::wstring&, const std::wstring&) {});
    {
        base::SingletoneRegistry registry;
        auto* application = new support::TestApplication(registry);
        // Registered as the Application singleton so that InitRender's failure can be read from
        // it, and set back to null before the registry leaves scope.
        base::SetSingletonInstance<app::Application>(application);
        // The window was never opened: no context can be made on it.
        render::RenderInitParam param;
        param.width = kWidth;
        param.height = kHeight;
        EXPECT_EQ(render.InitRender(&window, param), QN_FAIL);
        EXPECT_TRUE(application->IsRenderInitFailed());
        EXPECT_TRUE(application->IsFinishRequested());
        EXPECT_FALSE(render.HasContext());
        base::SetSingletonInstance<app::Application>(static_cast<app::Application*>(nullptr));
    }
    app::SetErrorMessageHook(nullptr);
}

// A closed window keeps its context for the game's end; a context that goes
// before the renderer takes the renderer's GL names with it.
TEST_F(RenderGLTest, AContextGoneBeforeTheRendererTakesTheGLNamesWithIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto image = MakeImage(4, 4, Texels4x4());
    auto target = MakeTarget(8, 8);
    auto* texture = static_cast<render::Texture*>(image->GetTexture());
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { EXPECT_EQ(painter->DrawImage(image.get(), 0, 0), QN_OK); }));

    // FinishAll followed by one Update closes the window, and the context must outlive the close.
    window.FinishAll();
    EXPECT_EQ(QN_OK, window.Update(0.0f));
    ASSERT_TRUE(window.IsFinished());
    EXPECT_TRUE(render.HasContext()) << "the close took the context before the game's end";
    EXPECT_TRUE(render.CheckDevice());

    // Destroying the context takes the renderer's GL names with it; after that CheckDevice fails
    // and no texture can be made.
    window.DestroyGLContext();
    EXPECT_FALSE(render.HasContext());
    EXPECT_FALSE(window.HasGLContext());
    EXPECT_FALSE(render.CheckDevice());
    render::Texture* made = nullptr;
    EXPECT_EQ(render.CreateTexture(made), QN_FAIL);
    // The buffers are gone with their names; the replay refuses without
    // touching GL.
    ASSERT_EQ(render.BeginScene(), QN_OK);
    EXPECT_EQ(painter->DrawImage(image.get(), 0, 0), QN_FAIL);
    EXPECT_EQ(render.EndScene(), QN_OK);
    EXPECT_EQ(render.ExecuteCommands(), QN_FAIL);
    // The texture object itself survives and keeps its width of 4.
    EXPECT_EQ(texture->GetWidth(), 4);
    // The image and the target are freed after the context is gone and before TearDown.
    image.reset();
    target.reset();
}

}  // namespace

TEST_F(RenderGLTest, StartLogsWhatRanAndFramesArePacedWhereTheSwapDoesNotWait) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The start line opens with the video driver SDL reports and names the OpenGL vendor; the
    // renderer and Core Profile follow later in the same line.
    const std::wstring start =
        L"Video driver " + base::ToWide(SDL_GetCurrentVideoDriver(), base::ENCODING_UTF8) + L"; OpenGL vendor ";
    // Finds the first log line that begins with that prefix.
    const auto line = std::find_if(log->begin(), log->end(),
                                   [&](const std::wstring& text) { return text.compare(0, start.size(), start) == 0; });
    ASSERT_NE(line, log->end()) << "one line names the driver and the GL device";
    EXPECT_NE(line->find(L", renderer "), std::wstring::npos) << base::ToNarrow(*line, base::ENCODING_UTF8);
    EXPECT_NE(line->find(L"(Core Profile)"), std::wstring::npos) << base::ToNarrow(*line, base::ENCODING_UTF8);

    // The offscreen driver takes a swap interval of 1 and ignores it.
    for (int i = 0; i < 2 * app::FramePacer::kMeasuredPresents; ++i) ASSERT_NO_FATAL_FAILURE(Frame(0xFF000000u, [] {}));
    // After twice kMeasuredPresents frames, the pacer must have measured the swaps and begun
    // pacing.
    EXPECT_TRUE(window.GetFramePacer().IsPacing());
    EXPECT_DOUBLE_EQ(window.GetFramePacer().GetFrameInterval(), 1.0 / 60) << "the offscreen display has no rate";
}
