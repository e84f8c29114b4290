// Whole frames through the game-application framework with an empty board
// area (windowed 1366x768, no off-screen target, no swap wait) against the
// bare clear-and-present frame on the same window and renderer. Each frame
// ends with a one-pixel read-back, so a frame is counted only once GL has
// drawn it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Render/GL/RenderGL.h"
#include "Framework/GameApplication.h"

namespace {

class BenchApplication : public framework::GameApplication {
public:
    explicit BenchApplication(base::SingletoneRegistry& registry) : framework::GameApplication(registry) {
        mDesignWidth = 1024;
        mDesignHeight = 768;
        mWideDesignWidth = 1366;
        mCaption = L"bench_framework";
    }
    QNResultEnum OpenScreen() { return StartScreen(); }

protected:
    QNResultEnum InitGame() override { return QN_OK; }
    QNResultEnum Update(float) override { return QN_OK; }
    // A screen the window fits on, so the layout is the windowed one.
    void EnumerateMonitors() override {
        framework::MonitorInfo monitor;
        monitor.width = monitor.workWidth = 1920;
        monitor.height = monitor.workHeight = 1080;
        monitor.primary = true;
        GetMonitors().monitors = {monitor};
    }
};

struct Screen {
    Screen() {
        application = new BenchApplication(registry);
        if (application->OpenScreen() || application->GetScreenTarget()) return;
        gl = dynamic_cast<render::RenderGL*>(application->GetRender());
        if (!gl) return;
        static_cast<void>(gl->SetSwapInterval(0));
        ready = true;
    }

    bool Sync() { return gl->ReadPixels(nullptr, 0, 0, 1, 1, sync) == QN_OK; }

    // Owns the application.
    base::SingletoneRegistry registry;
    BenchApplication* application = nullptr;
    render::RenderGL* gl = nullptr;
    std::vector<uint32_t> sync;
    bool ready = false;
};

Screen& GetScreen() {
    static Screen screen;
    return screen;
}

void BareClearAndPresent(benchmark::State& state) {
    Screen& screen = GetScreen();
    if (!screen.ready) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    render::RenderGL& render = *screen.gl;
    const math::Color black{0.0f, 0.0f, 0.0f, 1.0f};
    for (auto _ : state) {
        if (!render.CheckDevice()) break;
        static_cast<void>(render.BeginScene());
        static_cast<void>(
            render.Clear(render::CLEAR_TARGET | render::CLEAR_DEPTH | render::CLEAR_STENCIL, &black, 1.0f, 0));
        static_cast<void>(render.EndScene());
        static_cast<void>(render.Present());
        if (render.ExecuteCommands() || !screen.Sync()) {
            state.SkipWithError("frame failed");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void FrameworkFrame(benchmark::State& state) {
    Screen& screen = GetScreen();
    if (!screen.ready) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    for (auto _ : state) {
        if (screen.application->Frame(1.0f / 60.0f) || !screen.Sync()) {
            state.SkipWithError("frame failed");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BareClearAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FrameworkFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Without a display the benchmark still runs, on Mesa's software GL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
