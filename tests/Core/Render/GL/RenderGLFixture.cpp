/*
 * Holds the GL test fixture's helpers: colour comparisons that report hex values, and a
 * RenderGLTest that opens a window, starts the renderer on it, runs whole frames and reads pixels
 * back. Start and StartLaidOut both end in StartWith, which resets the shared log and takes the GL
 * error count that TearDown later compares against, so one of them must run before any frame.
 * DesignFrame builds on Frame, drawing into frameTarget when the layout made one and then drawing
 * that target onto the screen. ReadDesign and Read take pixels back from whichever surface holds
 * them, and MakeImage goes through MakeDdsImage, so images made from raw pixels pass through the
 * DDS loader.
 */
#include "RenderGLFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/Base/Stream.h"
#include "Core/File/ImageDataDDS.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/GL/GLCheck.h"
#include "Core/Render/Shader.h"
#include "Core/Render/Texture.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"
#include "support/RecordingLogOutput.h"

namespace gltest {

::testing::AssertionResult Near(uint32_t a, uint32_t b, int tolerance) {
    // Steps over all four bytes, alpha included, so an alpha of 00 against FF fails even at a
    // tolerance that accepts the colours.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
            return ::testing::AssertionFailure() << Hex(a) << " is not within " << tolerance << " of " << Hex(b);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FramesNear(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                                      int tolerance) {
    // Unequal sizes or a non-positive width fail at once, before the width is used as a divisor
    // further down.
    if (a.size() != b.size() || width <= 0) return ::testing::AssertionFailure() << "frames of different sizes";
    std::size_t differ = 0, first = 0, worst = 0;
    int most = 0;
    for (std::size_t n = 0; n < a.size(); ++n) {
        int gap = 0;
        // Only the three colour bytes count (shifts 0, 8 and 16), and alpha is left out; gap ends
        // as the largest channel difference of this pixel.
        for (int shift = 0; shift < 24; shift += 8)
            gap = std::max(gap, std::abs(Channel(a[n], shift) - Channel(b[n], shift)));
        if (gap <= tolerance) continue;
        // differ counts the failing pixels; the post-increment makes first record only the
        // earliest one.
        if (differ++ == 0) first = n;
        // Strictly greater keeps the earliest pixel among those that share the largest gap.
        if (gap > most) {
            most = gap;
            worst = n;
        }
    }
    if (differ == 0) return ::testing::AssertionSuccess();
    const auto w = static_cast<std::size_t>(width);
    // Turns an index into x, y by the width: with width 64, index 130 is (2, 2). Both colours are
    // printed with alpha forced to FF, to match the comparison that ignored it.
    auto at = [&](std::size_t n) {
        return "(" + std::to_string(n % w) + ", " + std::to_string(n / w) + "): " + Hex(a[n] | 0xFF000000u) +
               " against " + Hex(b[n] | 0xFF000000u);
    };
    return ::testing::AssertionFailure() << differ << " pixels differ by more than " << tolerance << "; the first at "
                                         << at(first) << "; the most, " << most << ", at " << at(worst);
}

std::string Hex(uint32_t argb) {
    // Eight hex digits and the terminator fit easily in 16 bytes; 0x80FF0000 prints as 80FF0000.
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", argb);
    return text;
}

math::Color ColorOf(uint32_t argb) {
    math::Color color{};
    color.SetArgb(argb);
    return color;
}

// Members are built in declaration order, so listener and converter exist before input takes them,
// and input exists before window does. glErrorsAtStart is taken here as well, which gives TearDown
// a baseline even when Start never ran.
RenderGLTest::RenderGLTest()
    : input(&listener, &converter), window(&input, false, false, true), glErrorsAtStart(render::GetGLErrorCount()) {}

RenderGLTest::~RenderGLTest() = default;

// Sets only the size and the mode, leaves every other init field at its default, and hands over to
// StartWith.
void RenderGLTest::Start(bool windowed, int width, int height) {
    render::RenderInitParam param;
    param.width = static_cast<uint32_t>(width);
    param.height = static_cast<uint32_t>(height);
    param.windowed = windowed;
    StartWith(param);
}

void RenderGLTest::StartWith(const render::RenderInitParam& param) {
    // The shared log is emptied here, so CountLog sees only the lines written from this start on.
    log = support::SharedMainLogTexts();
    log->clear();
    const int width = static_cast<int>(param.width), height = static_cast<int>(param.height);
    // An ASSERT inside a void helper returns only from this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test. The window is made at the back buffer's size.
    ASSERT_EQ(window.Create(0, 0, width, height, width, height, true, L"RenderGL test"), QN_OK)
        << "no window could be opened";
    ASSERT_EQ(render.InitRender(&window, param), QN_OK) << "no OpenGL 3.3 core context could be made";
    // The painter exists only once InitRender has succeeded; a failed start leaves it null.
    painter = std::make_unique<support::Painter>(render);
    // Taken again after start-up, so GL errors counted while the context came up are not blamed on
    // the test.
    glErrorsAtStart = render::GetGLErrorCount();
}

void RenderGLTest::StartLaidOut(const ScreenOutput& output) {
    // The output is the display, or a window on a display larger still.
    framework::MonitorList monitors;
    framework::MonitorInfo display;
    // A windowed output sits on a display twice its size in each direction, so 1366 x 768 stands
    // on 2732 x 1536. A full screen output is the display itself.
    display.width = display.workWidth = output.windowed ? output.width * 2 : output.width;
    display.height = display.workHeight = output.windowed ? output.height * 2 : output.height;
    display.primary = true;
    monitors.monitors.push_back(display);
    framework::LayoutRequest request;
    request.designWidth = 1024;
    request.designHeight = 768;
    request.wideDesignWidth = 1366;
    request.windowed = output.windowed;
    request.outerWidth = output.width;
    request.outerHeight = output.height;
    // LayOutScreen fills layout, and the two checks that follow hold its render size to the
    // requested output before the renderer is started with it.
    ASSERT_EQ(framework::LayOutScreen(request, monitors, &render, layout), QN_OK);
    ASSERT_EQ(layout.render.width, static_cast<uint32_t>(output.width));
    ASSERT_EQ(layout.render.height, static_cast<uint32_t>(output.height));
    ASSERT_NO_FATAL_FAILURE(StartWith(layout.render));
    // A layout that draws straight onto the screen stops here, which leaves frameTarget null, so
    // DesignFrame and ReadDesign use the back buffer.
    if (!layout.useTarget) return;
    // As the game makes its screen target.
    render::Image* target = nullptr;
    ASSERT_EQ(render.CreateRenderTarget(layout.targetWidth, layout.targetHeight, target, false), QN_OK);
    // Ownership passes to frameTarget at once, so the target is freed in TearDown or with the
    // fixture.
    frameTarget.reset(target);
    // The target takes the layout's projection, scale and offset before it becomes the frame
    // target, so draws into it follow the layout.
    target->GetTargetProjection() = layout.targetMatrix;
    target->SetTargetScale(layout.targetScaleX, layout.targetScaleY);
    target->SetTargetOffset(layout.targetOffsetX, layout.targetOffsetY);
    render.SetFrameTarget(target);
}

void RenderGLTest::TearDown() {
    // The frame target is detached from the renderer before it is destroyed, so the renderer keeps
    // no pointer to a freed image.
    render.SetFrameTarget(nullptr);
    frameTarget.reset();
    // Any GL error counted since the last StartWith fails the test.
    EXPECT_EQ(render::GetGLErrorCount(), glErrorsAtStart) << "GL reported errors";
}

void RenderGLTest::Frame(uint32_t clearArgb, const std::function<void()>& draw) {
    // A false CheckDevice, from a lost device or a minimised window, stops the frame before
    // BeginScene.
    ASSERT_TRUE(render.CheckDevice());
    ASSERT_EQ(render.BeginScene(), QN_OK);
    // The painter is pointed back at the screen at the start of each frame, whatever target an
    // earlier draw left it on.
    painter->SetTarget(nullptr);
    ASSERT_EQ(painter->Clear(ColorOf(clearArgb)), QN_OK);
    draw();
    ASSERT_EQ(render.EndScene(), QN_OK);
    ASSERT_EQ(render.Present(), QN_OK);
    ASSERT_EQ(render.ExecuteCommands(), QN_OK);
}

void RenderGLTest::DesignFrame(uint32_t clearArgb, const std::function<void(render::Graphics&)>& draw) {
    Frame(clearArgb, [&] {
        // screen is made before the branch so that the target path can draw the finished target
        // onto it afterwards.
        render::Graphics screen(&render);
        if (!frameTarget) {
            draw(screen);
            return;
        }
        {
            render::Graphics target(frameTarget.get());
            const math::Color clear = ColorOf(clearArgb);
            // The target is cleared to the same colour as the screen, with depth 1 and stencil 0.
            EXPECT_EQ(target.Clear(render::CLEAR_TARGET, &clear, 1.0f, 0), QN_OK);
            draw(target);
        }
        // Centred, scaled to the output, as the game's frame draws it.
        auto request = screen.DrawImage(frameTarget.get());
        request->horizontalAnchor = render::IMAGE_ANCHOR_CENTER;
        request->verticalAnchor = render::IMAGE_ANCHOR_CENTER;
        auto placed = request.Scale(layout.drawScaleX, layout.drawScaleY);
        placed.GetTransform().Translate(layout.targetCenterX, layout.targetCenterY);
    });
}

std::vector<uint32_t> RenderGLTest::ReadDesign() {
    // With no frame target, the null pointer makes Read take the back buffer.
    return Read(0, 0, DesignWidth(), DesignHeight(), frameTarget.get());
}

std::unique_ptr<render::Image> RenderGLTest::MakeDdsImage(const std::string& dds) {
    render::ImageDataDDS data;
    base::MemoryStream stream(dds.data(), static_cast<uint32_t>(dds.size()));
    // EXPECT rather than ASSERT: a failed load is reported, but the function still goes on and
    // returns.
    EXPECT_EQ(data.Load(&stream, L".dds"), QN_OK);
    render::Texture* texture = nullptr;
    EXPECT_EQ(render.CreateTexture(texture), QN_OK);
    // Returns null only when CreateTexture gave no texture; a failed CreateFromImage still yields
    // an image.
    if (!texture) return nullptr;
    EXPECT_EQ(texture->CreateFromImage(&data), QN_OK);
    return std::make_unique<render::Image>(texture);
}

std::unique_ptr<render::Image> RenderGLTest::MakeImage(int width, int height, const std::vector<uint32_t>& argb) {
    // Packs the pixels into DDS bytes in the default DdsFormat and loads them through
    // MakeDdsImage.
    return MakeDdsImage(support::DdsBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1,
                                          support::DdsFormat{}, support::Words(argb)));
}

std::unique_ptr<render::Image> RenderGLTest::MakeTarget(int width, int height) {
    render::Image* image = nullptr;
    // A failed creation leaves image null, so the caller gets an empty pointer, which the tests
    // check.
    EXPECT_EQ(render.CreateRenderTarget(width, height, image, true), QN_OK);
    return std::unique_ptr<render::Image>(image);
}

void RenderGLTest::DrawQuad(render::Shader* shader, render::Image* image, float x, float y, float width, float height,
                            uint32_t diffuse, uint32_t specular, uint32_t blendMode) {
    // Vertices and indices come from the renderer's shared caches, and each allocation reports
    // where in its buffer the four vertices or six indices start.
    auto* vertices = render::GetVertexCache<render::SVertex2D>(render);
    auto* indices = render::GetIndexCache(render);
    ASSERT_TRUE(vertices && indices && shader);
    render::SVertex2D* v = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> va;
    ASSERT_EQ(vertices->Allocate(4, v, va), QN_OK);
    unsigned short* i = nullptr;
    render::BufferAllocation<render::IndexBuffer<unsigned short>> ia;
    ASSERT_EQ(indices->Allocate(6, i, ia), QN_OK);
    // Each corner is x, y, u, v: top-left (0, 0), top-right (1, 0), bottom-right (1, 1),
    // bottom-left (0, 1).
    const float corners[4][4] = {
        {x, y, 0, 0}, {x + width, y, 1, 0}, {x + width, y + height, 1, 1}, {x, y + height, 0, 1}};
    // Positions are shifted by -0.5 to follow the engine's half-pixel convention, so a quad at x =
    // 5 is written from 4.5. z is 0 and w is 1.
    for (int n = 0; n < 4; ++n)
        v[n] = render::SVertex2D{corners[n][0] - 0.5f, corners[n][1] - 0.5f, 0.0f, 1.0f, diffuse, specular,
                                 corners[n][2],        corners[n][3]};
    // Indices are absolute, offset by the vertex allocation's first slot: if va.first is 40, the
    // quad is 40, 41, 42 and 40, 42, 43.
    const auto s = static_cast<unsigned short>(va.first);
    const unsigned short quad[6] = {s, static_cast<unsigned short>(s + 1), static_cast<unsigned short>(s + 2),
                                    s, static_cast<unsigned short>(s + 2), static_cast<unsigned short>(s + 3)};
    for (int n = 0; n < 6; ++n) i[n] = quad[n];
    // The fixture's own quadState is reused by every call, with only these four fields set each
    // time.
    quadState.shaderImpl = shader->GetImpl();
    quadState.vertexBuffer = va.buffer->GetImpl();
    quadState.indexBuffer = ia.buffer->GetImpl();
    quadState.blendMode = blendMode;
    ASSERT_EQ(render.SetState(&quadState, true), QN_OK);
    shader->SetTexture(image);
    shader->SetProjection(&render.GetProjection());
    // Draws 2 triangles starting at index ia.first, over the 4 vertices starting at va.first.
    ASSERT_EQ(render.DrawIndexedPrimitive(render::PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(ia.first), 2,
                                          static_cast<uint32_t>(va.first), 4),
              QN_OK);
}

std::vector<uint32_t> RenderGLTest::Read(int x, int y, int width, int height, render::Image* target) {
    std::vector<uint32_t> pixels;
    // A null target reads the back buffer; any other reads the target's texture.
    EXPECT_EQ(render.ReadPixels(target ? target->GetTexture() : nullptr, x, y, width, height, pixels), QN_OK);
    return pixels;
}

void RenderGLTest::SaveLook(const std::string& name, int zoom) {
    const int width = render.GetBackBufferWidth(), height = render.GetBackBufferHeight();
    const std::vector<uint32_t> pixels = Read(0, 0, width, height);
    // Blown up with whole pixels, so single texels stay visible; the window
    // shows no alpha.
    std::vector<uint32_t> big(static_cast<std::size_t>(width * zoom * height * zoom));
    for (std::size_t n = 0; n < big.size(); ++n) {
        const int x = static_cast<int>(n) % (width * zoom) / zoom, y = static_cast<int>(n) / (width * zoom) / zoom;
        // Alpha is forced to FF so that the picture shows what the window shows.
        big[n] = pixels[static_cast<std::size_t>(y * width + x)] | 0xFF000000u;
    }
    std::error_code error;
    // /proc/self/exe resolves the running binary, and two parent_path steps lead to the folder
    // above its directory. Errors land in error and are not checked; a failed read_symlink gives
    // an empty path, which leaves folder as a relative look.
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "look";
    std::filesystem::create_directories(folder, error);
    // The same tests run on an X server too: their pictures stand apart.
    const std::string prefix = window.GetVideoDriverName() == "x11" ? "render_gl_x11_" : "render_gl_";
    const std::filesystem::path path = folder / (prefix + name + ".png");
    std::ofstream file(path, std::ios::binary);
    const std::string png = support::PngBytes(width * zoom, height * zoom, big);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Only the stream's state is checked, so a folder that could not be made shows up here as a
    // failed write.
    EXPECT_TRUE(file.good()) << "cannot write " << path.string();
}

int RenderGLTest::CountLog(const std::wstring& text) const {
    // Counts only whole lines equal to text; a line that merely contains it does not count.
    return static_cast<int>(std::count(log->begin(), log->end(), text));
}

}  // namespace gltest
