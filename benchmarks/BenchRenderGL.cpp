// Whole frames through the OpenGL renderer at 1366x768 under SDL's offscreen
// driver (Mesa's software GL where there is no GPU): 2,000 textured quads
// from 3 textures through recording, replay and present, against a bare
// clear-and-present frame, the machine's ceiling. Each frame ends with a
// one-pixel read-back, so a frame is counted only once GL has drawn it; each
// workload first runs untimed frames, so the driver's warm-up is not counted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Core/App/Window.h"
#include "Core/Base/Stream.h"
#include "Core/File/ImageDataDDS.h"
#include "Core/Input/Input.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/Image.h"
#include "Core/Render/Texture.h"
#include "support/ImageFiles.h"
#include "support/Painter.h"
#include "support/RecordingInputListener.h"

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kQuads = 2000;
constexpr int kTextures = 3;
constexpr int kSide = 32;

// One window and renderer for every benchmark: opening a context costs more
// than many frames.
struct Screen {
    Screen() : input(&listener, &converter), window(&input, false, false, true) {
        if (window.Create(0, 0, kWidth, kHeight, kWidth, kHeight, true, L"bench_render_gl")) return;
        render::RenderInitParam param;
        param.width = kWidth;
        param.height = kHeight;
        if (render.InitRender(&window, param)) return;
        painter = std::make_unique<support::Painter>(render);
        for (int t = 0; t < kTextures; ++t) {
            std::string words;
            for (int i = 0; i < kSide * kSide; ++i) {
                const uint32_t argb =
                    0xFF000000u | static_cast<uint32_t>(0x40 * (t + 1)) << (8 * t) | static_cast<uint32_t>(i * 7 % 256);
                for (int b = 0; b < 4; ++b) words += static_cast<char>((argb >> (8 * b)) & 0xFF);
            }
            const std::string dds = support::DdsBytes(kSide, kSide, 1, support::DdsFormat{}, words);
            render::ImageDataDDS data;
            base::MemoryStream stream(dds.data(), static_cast<uint32_t>(dds.size()));
            render::Texture* texture = nullptr;
            if (data.Load(&stream, L".dds") || render.CreateTexture(texture)) return;
            std::unique_ptr<render::Texture> owned(texture);
            if (texture->CreateFromImage(&data)) return;
            // The image takes the texture over.
            images.push_back(std::make_unique<render::Image>(owned.release()));
        }
        ready = true;
    }

    // One whole frame; false when a step failed.
    template <class Draw>
    bool Frame(Draw draw) {
        if (!render.CheckDevice()) return false;
        const math::Color background{0.1f, 0.15f, 0.2f, 1.0f};
        static_cast<void>(render.BeginScene());
        static_cast<void>(painter->Clear(background));
        draw();
        static_cast<void>(render.EndScene());
        static_cast<void>(render.Present());
        if (render.ExecuteCommands()) return false;
        return render.ReadPixels(nullptr, 0, 0, 1, 1, sync) == QN_OK;
    }

    support::RecordingInputListener listener;
    support::DoublingConverter converter;
    input::Input input;
    app::Window window;
    render::RenderGL render;
    std::unique_ptr<support::Painter> painter;
    std::vector<std::unique_ptr<render::Image>> images;
    std::vector<uint32_t> sync;
    bool ready = false;
};

Screen& GetScreen() {
    static Screen screen;
    return screen;
}

// The driver compiles shaders and allocates buffers on a workload's first
// frames (hundreds of milliseconds on software GL); timed among the others,
// one such frame would be the whole measurement.
constexpr int kWarmUpFrames = 20;

template <class Draw>
bool WarmUp(Screen& screen, Draw draw) {
    for (int i = 0; i < kWarmUpFrames; ++i)
        if (!screen.Frame(draw)) return false;
    return true;
}

void ClearAndPresent(benchmark::State& state) {
    Screen& screen = GetScreen();
    if (!screen.ready) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    if (!WarmUp(screen, [] {})) {
        state.SkipWithError("frame failed");
        return;
    }
    for (auto _ : state) {
        if (!screen.Frame([] {})) {
            state.SkipWithError("frame failed");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// run: how many consecutive quads share a texture (1: every quad switches).
void TexturedQuads(benchmark::State& state) {
    Screen& screen = GetScreen();
    if (!screen.ready) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const int run = static_cast<int>(state.range(0));
    support::Painter& painter = *screen.painter;
    // A draw's result would only repeat what the frame's replay reports.
    auto draw = [&] {
        for (int i = 0; i < kQuads; ++i)
            static_cast<void>(painter.DrawImage(screen.images[static_cast<std::size_t>((i / run) % kTextures)].get(),
                                                static_cast<float>(i % 42 * kSide),
                                                static_cast<float>(i / 42 % 24 * kSide)));
    };
    if (!WarmUp(screen, draw)) {
        state.SkipWithError("frame failed");
        return;
    }
    for (auto _ : state) {
        const bool ok = screen.Frame(draw);
        if (!ok) {
            state.SkipWithError("frame failed");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(ClearAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TexturedQuads)->Arg(50)->Arg(1)->ArgName("run")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Without a display the benchmark still runs, on Mesa's software GL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // A frame's cost, not the display's pace: no swap interval, no pacing.
    setenv("QN_NO_FRAME_PACING", "1", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
