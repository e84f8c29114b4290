// Recording and replaying a frame of 2,000 images from 3 textures into the
// null renderer: the CPU cost of the command stream, state tracking,
// batching and buffer caches, without a device.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Core/Render/Image.h"
#include "support/NullRender.h"
#include "support/Painter.h"

namespace {

constexpr int kImages = 2000;
constexpr int kTextures = 3;

// run: how many consecutive images share a texture (1: every image switches).
void RecordAndReplayFrame(benchmark::State& state) {
    const int run = static_cast<int>(state.range(0));
    support::NullRender render(1024, 768);
    if (render.initResult != QN_OK) {
        state.SkipWithError("renderer did not start");
        return;
    }
    render::Image* images[kTextures] = {};
    for (render::Image*& image : images) static_cast<void>(render.CreateRenderTarget(32, 32, image, false));
    support::Painter painter(render);

    for (auto _ : state) {
        render.RunFrame([&] {
            for (int i = 0; i < kImages; ++i)
                static_cast<void>(painter.DrawImage(images[(i / run) % kTextures], static_cast<float>(i % 32 * 32),
                                                    static_cast<float>(i / 32 % 24 * 32)));
        });
        if (render.frameResult != QN_OK) {
            state.SkipWithError("frame failed");
            break;
        }
        benchmark::DoNotOptimize(render.record.draws.data());
    }
    state.counters["draws"] = static_cast<double>(render.record.draws.size());
    for (render::Image* image : images) delete image;
}

// The recording alone: the frame is dropped instead of replayed.
void RecordFrame(benchmark::State& state) {
    const int run = static_cast<int>(state.range(0));
    support::NullRender render(1024, 768);
    render::Image* images[kTextures] = {};
    for (render::Image*& image : images) static_cast<void>(render.CreateRenderTarget(32, 32, image, false));
    support::Painter painter(render);

    for (auto _ : state) {
        static_cast<void>(render.BeginScene());
        for (int i = 0; i < kImages; ++i)
            static_cast<void>(painter.DrawImage(images[(i / run) % kTextures], static_cast<float>(i % 32 * 32),
                                                static_cast<float>(i / 32 % 24 * 32)));
        static_cast<void>(render.EndScene());
        static_cast<void>(render.Present());
        benchmark::DoNotOptimize(render.GetCommandBuffer().GetPosition());
        render.GetCommandBuffer().Seek(0, 0);
    }
    for (render::Image* image : images) delete image;
}

}  // namespace

BENCHMARK(RecordFrame)->Arg(50)->Arg(1)->ArgName("run")->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordAndReplayFrame)->Arg(50)->Arg(1)->ArgName("run")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
