// Frames drawn only where they changed must give the picture a whole frame
// gives: every frame of a small moving scene is read, then drawn again whole
// and read again.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Layer/CachedLayer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"
#include "RenderGLFixture.h"
#include "WindowPixelsX11.h"

namespace {

using gltest::ColorOf;
using gltest::Hex;
using gltest::RenderGLTest;

constexpr uint32_t kClear = 0xFF203040u;
constexpr int kSide = 160;

std::vector<uint32_t> Gradient(int width, int height, uint32_t alpha) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texels.push_back(alpha << 24 | static_cast<uint32_t>(x * 255 / width) << 16 |
                             static_cast<uint32_t>(y * 255 / height) << 8 | 0x60u);
    return texels;
}

std::size_t FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? a.size() : std::min(a.size(), b.size());
}

class PartialFrameGLTest : public RenderGLTest {
protected:
    void SetUp() override {
        // Room for damage boxes apart from each other.
        ASSERT_NO_FATAL_FAILURE(Start(true, kSide, kSide));
        render.SetSkipUnchangedFrames(true);
        sprite = MakeImage(8, 8, Gradient(8, 8, 0xC0));
        glass = MakeImage(20, 12, Gradient(20, 12, 0x70));
        solid = MakeImage(4, 4, std::vector<uint32_t>(16, 0xFF10E060u));
        target = MakeTarget(16, 16);
        ASSERT_TRUE(sprite && glass && solid && target);
        shader = render.GetShaderTexturedMult().Get();
        ASSERT_NE(shader, nullptr);
    }

    // Frame k of the scene: a picture composed in a target, glass over a
    // sprite that drifts right, a sprite that blinks, an opaque block that
    // hides part of the drift, and a scissored sprite that drifts down.
    void Scene(int k) {
        painter->SetTarget(target.get());
        EXPECT_EQ(painter->Clear(ColorOf(0x00000000u)), QN_OK);
        EXPECT_EQ(painter->DrawImage(sprite.get(), 4, 4), QN_OK);
        painter->SetTarget(nullptr);
        const auto step = static_cast<float>(k);
        DrawQuad(shader, target.get(), 120, 4, 32, 32, 0xFFFFFFFFu, 0, render::BLEND_ALPHA);
        DrawQuad(shader, sprite.get(), 4 + step * 1.5f, 60, 16, 16, 0xFFFFFFFFu, 0, render::BLEND_ALPHA);
        DrawQuad(shader, glass.get(), 12, 56, 40, 24, 0xFFFFFFFFu, 0, render::BLEND_ALPHA);
        if (k % 2) DrawQuad(shader, sprite.get(), 130, 130, 16, 16, 0x80FFFFFFu, 0, render::BLEND_ADDITIVE);
        DrawQuad(shader, solid.get(), 24, 54, 10, 30, 0xFFFFFFFFu, 0, render::BLEND_OPAQUE);
        quadState.scissorEnabled = true;
        quadState.scissorRect = math::Rect{70.0f, 110.0f, 24.0f, 24.0f};
        DrawQuad(shader, sprite.get(), 74, 100 + step * 0.75f, 16, 16, 0xFFFFFFFFu, 0, render::BLEND_ALPHA);
        quadState.scissorEnabled = false;
    }

    std::unique_ptr<render::Image> sprite, glass, solid, target;
    render::ShaderTextured* shader = nullptr;
};

TEST_F(PartialFrameGLTest, EveryFrameDrawnWhereItChangedIsTheWholeFramesPicture) {
    uint64_t partial = 0;
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const uint64_t before = render.GetPartialFrameCount();
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { Scene(k); }));
        const bool wasPartial = render.GetPartialFrameCount() > before;
        partial += wasPartial;
        const std::vector<uint32_t> drawn = Read(0, 0, kSide, kSide);
        if (k == 4) SaveLook("partial_frame");

        render.ForceFullFrame();
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { Scene(k); }));
        EXPECT_EQ(render.GetPartialFrameCount(), before + wasPartial) << "a forced frame is whole";
        const std::vector<uint32_t> whole = Read(0, 0, kSide, kSide);
        const std::size_t at = FirstDifference(drawn, whole);
        EXPECT_EQ(at, whole.size()) << "pixel (" << at % kSide << ", " << at / kSide << ") is "
                                    << (at < drawn.size() ? Hex(drawn[at]) : "") << " where the whole frame gives "
                                    << (at < whole.size() ? Hex(whole[at]) : "");
    }
    // After the first two, each frame follows a whole frame of the one
    // before: all of them are partial.
    EXPECT_EQ(partial, 11u);
    for (const render::PixelBox& box : render.GetLastDamage())
        EXPECT_LT(box.Area(), kSide * kSide / 4) << "the damage is not the whole screen";
}

// Whether frames are swapped or shown by the boxes that changed, the window
// shows each one whole. On an X server with Mesa's software GL (Xvfb) the
// swap does not wait for the display, so only the boxes are shown there and
// the window keeps the rest.
TEST_F(PartialFrameGLTest, TheWindowShowsEachFrameWhole) {
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver != "x11") {
        EXPECT_FALSE(render.ShowsParts()) << "a surface that is no X window is swapped";
        return;
    }
    EXPECT_TRUE(render.ShowsParts()) << "the software driver's swap does not wait";
    EXPECT_TRUE(render.DrawsIntoWindow()) << "the window is the back buffer's size";
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { Scene(k); }));
        std::vector<uint32_t> drawn = Read(0, 0, kSide, kSide);
        for (uint32_t& pixel : drawn) pixel |= 0xFF000000u;
        const std::vector<uint32_t> shown = gltest::ReadX11Window(window.GetHandle(), kSide, kSide);
        ASSERT_EQ(shown.size(), drawn.size()) << "the window's pixels are read";
        const std::size_t at = FirstDifference(shown, drawn);
        EXPECT_EQ(at, drawn.size()) << "pixel (" << at % kSide << ", " << at / kSide << ") shows "
                                    << (at < shown.size() ? Hex(shown[at]) : "") << " where the frame has "
                                    << (at < drawn.size() ? Hex(drawn[at]) : "");
    }
    EXPECT_GE(render.GetPartialFrameCount(), 6u);
}

// Drawn into the window's back buffer, the renderer turns to one of its own
// while the window is of another size, and shows it scaled; back at the
// back buffer's size, it draws into the window's again.
TEST_F(PartialFrameGLTest, AWindowOfAnotherSizeIsShownFromABackBufferOfTheRenderersOwn) {
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") {
        EXPECT_FALSE(render.DrawsIntoWindow()) << "only an X window is drawn into";
        return;
    }
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { Scene(0); }));
    ASSERT_TRUE(render.DrawsIntoWindow());

    SDL_SetWindowSize(window.GetHandle(), 2 * kSide, 2 * kSide);
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { Scene(1); }));
    EXPECT_FALSE(render.DrawsIntoWindow());
    std::vector<uint32_t> shown = gltest::ReadX11Window(window.GetHandle(), 2 * kSide, 2 * kSide);
    ASSERT_EQ(shown.size(), 4u * kSide * kSide);
    // Twice the size, right side up: the sky stays clear, the opaque block
    // (24, 54, 10 x 30) is where it was, twice as far.
    EXPECT_EQ(Hex(shown[40 * 2 * kSide + 120]), Hex(kClear));
    EXPECT_EQ(Hex(shown[138 * 2 * kSide + 58]), Hex(0xFF10E060u));

    SDL_SetWindowSize(window.GetHandle(), kSide, kSide);
    for (int k = 2; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { Scene(k); }));
        EXPECT_TRUE(render.DrawsIntoWindow());
        std::vector<uint32_t> drawn = Read(0, 0, kSide, kSide);
        shown = gltest::ReadX11Window(window.GetHandle(), kSide, kSide);
        EXPECT_EQ(FirstDifference(shown, drawn), drawn.size()) << "the window shows the frame whole";
    }
}

// A window manager may resize the window at any time, and SDL hears of it
// later: the driver, which takes the size at a swap, must never be asked to
// copy past its picture (the X server would end the program).
TEST_F(PartialFrameGLTest, AWindowResizedBehindSDLsBackIsSwappedNotCopiedPastItsEdge) {
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") return;
    gltest::ResizeX11Window(window.GetHandle(), kSide / 2, kSide / 2);
    for (int k = 0; k < 3; ++k) ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { Scene(k); }));
    SDL_PumpEvents();
    ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { Scene(3); }));
    EXPECT_FALSE(render.DrawsIntoWindow()) << "the window is smaller than the back buffer";

    gltest::ResizeX11Window(window.GetHandle(), kSide, kSide);
    SDL_PumpEvents();
    for (int k = 4; k < 7; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] { Scene(k); }));
        EXPECT_TRUE(render.DrawsIntoWindow());
        std::vector<uint32_t> drawn = Read(0, 0, kSide, kSide);
        const std::vector<uint32_t> shown = gltest::ReadX11Window(window.GetHandle(), kSide, kSide);
        EXPECT_EQ(FirstDifference(shown, drawn), drawn.size()) << "the window shows the frame whole";
    }
}

// A translucent group whose picture holds an opaque middle (a panel with a
// translucent ring): its picture knows that middle, draws it without
// blending and hides what moves behind it, so a frame where only that
// changed draws nothing; the pixels are those of the group drawn blended.
TEST_F(PartialFrameGLTest, WhatMovesBehindATranslucentGroupsOpaqueMiddleDrawsNothing) {
    constexpr int kPanel = 150, kRing = 5;
    std::vector<uint32_t> texels;
    for (int y = 0; y < kPanel; ++y)
        for (int x = 0; x < kPanel; ++x) {
            const bool ring = x < kRing || y < kRing || x >= kPanel - kRing || y >= kPanel - kRing;
            texels.push_back(ring ? 0x80C0A060u : 0xFF806040u + static_cast<uint32_t>((x + y) % 32));
        }
    auto panel = MakeImage(kPanel, kPanel, texels);
    layer::ImageLayer panelLayer;
    panelLayer.SetImage(panel.get(), false);
    panelLayer.SetPosition(math::Vector3{5, 5, 0});
    layer::CachedLayer group(false);
    group.AddChild(&panelLayer);
    auto frame = [&](float x) {
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
            DrawQuad(shader, sprite.get(), x, 60, 16, 16, 0xFFFFFFFFu, 0, render::BLEND_ALPHA);
            render::Graphics screen(&render);
            EXPECT_EQ(group.Draw(&screen), QN_OK);
        }));
    };
    ASSERT_NO_FATAL_FAILURE(frame(40));
    ASSERT_NO_FATAL_FAILURE(frame(40));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_NE(group.GetTarget(), nullptr);
    EXPECT_TRUE(group.GetTarget()->GetTexture()->GetOpaqueCore(x0, y0, x1, y1));
    EXPECT_EQ(std::vector<int>({x0, y0, x1, y1}), std::vector<int>({kRing, kRing, kPanel - kRing, kPanel - kRing}))
        << "the panel's middle, in the picture's pixels";
    const std::vector<uint32_t> before = Read(0, 0, kSide, kSide);

    const uint64_t skipped = render.GetSkippedFrameCount();
    ASSERT_NO_FATAL_FAILURE(frame(70));
    EXPECT_EQ(render.GetSkippedFrameCount(), skipped + 1) << "the sprite moved under the opaque middle only";
    EXPECT_EQ(render.GetPartialFrameCount(), 0u);
    render.ForceFullFrame();
    ASSERT_NO_FATAL_FAILURE(frame(70));
    EXPECT_EQ(FirstDifference(Read(0, 0, kSide, kSide), before), before.size())
        << "the hidden sprite shows nowhere, and the middle is the panel's";
    group.RemoveAllChildren(false, false);
}

// The damage of a frame whose sprite moved holds its old and new places and
// stays clear of what did not change.
TEST_F(PartialFrameGLTest, TheDamageHoldsTheOldAndNewPlaceOfWhatMovedAndNothingElse) {
    auto frame = [&](float x) {
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
            DrawQuad(shader, glass.get(), 100, 100, 20, 12, 0xFFFFFFFFu, 0, render::BLEND_ALPHA);
            DrawQuad(shader, sprite.get(), x, 4, 8, 8, 0xFFFFFFFFu, 0, render::BLEND_ALPHA);
        }));
    };
    ASSERT_NO_FATAL_FAILURE(frame(2));
    ASSERT_NO_FATAL_FAILURE(frame(2));
    const uint64_t presents = render.GetReplayedFrameCount();
    ASSERT_NO_FATAL_FAILURE(frame(10));
    ASSERT_EQ(render.GetPartialFrameCount(), 1u);
    EXPECT_EQ(render.GetReplayedFrameCount(), presents + 1);
    ASSERT_EQ(render.GetLastDamage().size(), 1u) << "the two places are near: one box";
    const render::PixelBox box = render.GetLastDamage()[0];
    EXPECT_LE(box.x0, 2);
    EXPECT_GE(box.x1, 18);
    EXPECT_LE(box.y0, 4);
    EXPECT_GE(box.y1, 12);
    EXPECT_LT(box.y1, 100) << "the glass did not change";
}

// A frame that only changed where an opaque draw drawn later covers it
// needs no pixel drawn: it is skipped like an unchanged one.
TEST_F(PartialFrameGLTest, AChangeHiddenUnderALaterOpaqueDrawDrawsNothing) {
    auto frame = [&](float x) {
        ASSERT_NO_FATAL_FAILURE(Frame(kClear, [&] {
            DrawQuad(shader, sprite.get(), x, 10, 8, 8, 0xFFFFFFFFu, 0, render::BLEND_ALPHA);
            DrawQuad(shader, solid.get(), 0, 5, 40, 20, 0xFFFFFFFFu, 0, render::BLEND_OPAQUE);
        }));
    };
    ASSERT_NO_FATAL_FAILURE(frame(6));
    ASSERT_NO_FATAL_FAILURE(frame(6));
    const uint64_t skipped = render.GetSkippedFrameCount();
    ASSERT_NO_FATAL_FAILURE(frame(14));
    EXPECT_EQ(render.GetSkippedFrameCount(), skipped + 1);
    EXPECT_EQ(render.GetPartialFrameCount(), 0u);
}

}  // namespace
