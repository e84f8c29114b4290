#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Core/App/Window.h"
#include "Core/Input/Input.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Framework/ScreenLayout.h"
#include "support/Painter.h"
#include "support/RecordingInputListener.h"

// These tests need a real OpenGL 3.3 core context (SDL's offscreen driver
// with Mesa, or an X server). Without one they fail: a GL test never skips.

namespace gltest {

// The renderer with the knobs a test needs: the window state that the
// emulated loss follows, a sleep that only counts, and S3TC switched off to
// take the software DXT path.
class TestRenderGL : public render::RenderGL {
public:
    bool fakeWindowState = false;
    bool minimized = false;
    bool active = true;
    int sleeps = 0;

    void DisableTextureCompression() { mCaps.dxt1 = mCaps.dxt3 = mCaps.dxt5 = false; }

protected:
    void Sleep(uint32_t) override { ++sleeps; }
    bool IsWindowMinimized() const override { return fakeWindowState ? minimized : RenderGL::IsWindowMinimized(); }
    bool IsWindowActive() const override { return fakeWindowState ? active : RenderGL::IsWindowActive(); }
};

// 0xAARRGGBB channels.
inline int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFFu); }

// Whether every channel of a is within tolerance of b.
::testing::AssertionResult Near(uint32_t a, uint32_t b, int tolerance);

std::string Hex(uint32_t argb);

// Whether two frames of the given width agree within tolerance in every
// colour channel (the window shows no alpha); otherwise how many pixels
// differ and the first of them, with both colours.
::testing::AssertionResult FramesNear(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                                      int tolerance);

// A colour from 0xAARRGGBB.
math::Color ColorOf(uint32_t argb);

// An output the game lays its design out on: its size, and whether the
// game's window stands on a larger display (else it is full screen).
struct ScreenOutput {
    const char* what;
    int width;
    int height;
    bool windowed;
};

// For gtest's messages.
inline void PrintTo(const ScreenOutput& output, std::ostream* out) { *out << output.what; }

// The game's layouts that differ in how the design reaches the pixels: the
// window (a design pixel on each pixel, the design 171 to the right), a
// full screen taller than the design (drawn into a target of the design's
// size, half a pixel off, that target scaled onto the screen), and one
// lower (drawn scaled straight onto the screen).
inline const ScreenOutput kLayoutOutputs[] = {
    {"window 1366 x 768", 1366, 768, true},
    {"full screen 1920 x 1080", 1920, 1080, false},
    {"full screen 1280 x 720", 1280, 720, false},
};

// A window of the back buffer's size and a renderer on it; the painter is
// the stand-in drawing context over the screen.
class RenderGLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    RenderGLTest();
    ~RenderGLTest() override;

    // Opens the window and starts the renderer (back buffer width x height,
    // design pixels = device pixels); windowed is the renderer's mode.
    void Start(bool windowed = true, int width = kWidth, int height = kHeight);
    // Opens the window and starts the renderer as the game lays its design
    // (1024 x 768, shown up to 1366 wide) out on the output: the layout
    // the game's screen layout gives, its projection, and the frames'
    // target where it draws through one.
    void StartLaidOut(const ScreenOutput& output);
    void TearDown() override;

    // One frame: CheckDevice (must be true), BeginScene, a clear of the
    // screen, draw, EndScene, Present, ExecuteCommands (must succeed).
    void Frame(uint32_t clearArgb, const std::function<void()>& draw);
    // One frame of the design as the game draws it under the layout: into
    // the frames' target, cleared to clearArgb, and that drawn scaled onto
    // the screen; or onto the screen, cleared.
    void DesignFrame(uint32_t clearArgb, const std::function<void(render::Graphics&)>& draw);
    // The pixels the design was drawn into: the frames' target's, else the
    // back buffer's, rows from the top.
    std::vector<uint32_t> ReadDesign();
    int DesignWidth() const { return frameTarget ? frameTarget->GetWidth() : render.GetBackBufferWidth(); }
    int DesignHeight() const { return frameTarget ? frameTarget->GetHeight() : render.GetBackBufferHeight(); }
    // A texture from 32-bit pixels, rows from the top, as an image that
    // owns it.
    std::unique_ptr<render::Image> MakeImage(int width, int height, const std::vector<uint32_t>& argb);
    // The same from DDS bytes (DXT blocks, say).
    std::unique_ptr<render::Image> MakeDdsImage(const std::string& dds);
    std::unique_ptr<render::Image> MakeTarget(int width, int height);
    // A textured quad of any size on the screen through the buffer caches,
    // with both vertex colours and the blend mode given (the painter draws
    // images at their own size with a fixed tint).
    void DrawQuad(render::Shader* shader, render::Image* image, float x, float y, float width, float height,
                  uint32_t diffuse, uint32_t specular, uint32_t blendMode);
    // Pixels of the back buffer (null) or a target, rows from the top.
    std::vector<uint32_t> Read(int x, int y, int width, int height, render::Image* target = nullptr);
    // What the back buffer holds of a colour: drawn into the window's own
    // back buffer, which has no alpha channel, it reads opaque.
    uint32_t OnBackBuffer(uint32_t argb) const { return render.DrawsIntoWindow() ? argb | 0xFF000000u : argb; }
    // Writes the back buffer, enlarged zoom times, to
    // build/look/render_gl_<name>.png for a person to see.
    void SaveLook(const std::string& name, int zoom = 8);
    // The log lines written since Start.
    int CountLog(const std::wstring& text) const;

    support::RecordingInputListener listener;
    support::DoublingConverter converter;
    input::Input input;
    app::Window window;
    TestRenderGL render;
    std::unique_ptr<support::Painter> painter;
    render::RenderState quadState;
    std::shared_ptr<std::vector<std::wstring>> log;
    uint32_t glErrorsAtStart = 0;
    // Set by StartLaidOut.
    framework::ScreenLayout layout;
    std::unique_ptr<render::Image> frameTarget;

private:
    void StartWith(const render::RenderInitParam& param);
};

}  // namespace gltest
