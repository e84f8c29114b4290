// Whole frames through the game-application framework with an empty board
// area (windowed 1366x768, no off-screen target, no swap wait), and with the
// game screen of the first level (background, panels, board and HUD of the
// built data set, being played), against the bare clear-and-present frame
// on the same window and renderer. Each frame ends with a one-pixel
// read-back, so a frame is counted only once GL has drawn it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <tinyxml2.h>

#include "Core/Base/Singletone.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Game/Play/GameConfig.h"
#include "Game/Play/GameScreen.h"
#include "Game/Play/GameShared.h"
#include "Game/Play/ZorvekBoard.h"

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

// The first level of the data set built beside the program, on the
// framework's frame manager, played to its first move.
struct LevelOnScreen {
    LevelOnScreen() {
        Screen& screen = GetScreen();
        if (!screen.ready) return;
        std::error_code code;
        std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe", code).parent_path(), code);
        render::Render* render = screen.application->GetRender();
        game::gRender = render;
        game::gFrameManager = screen.application->GetFrameManager();
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
        const wchar_t* const fonts[] = {L"data/font/24", L"data/font/32", L"data/font/42"};
        for (int i = 0; i < game::FONT_COUNT; ++i) {
            resource::ResourcePtr<render::BMFont> font =
                resource::ResourceManager::Instance()->Get<render::BMFont>(fonts[i]);
            if (!font) return;
            font->SetRender(render);
            if (font->Load()) return;
            game::PublishedFont(static_cast<game::GameFont>(i)) = font;
        }
        render::ParticleSystem::Instance()->folder = "data/fx/";
        if (render::ParticleSystem::Instance()->LoadFile("fx2.ptc", render)) return;
        tinyxml2::XMLDocument xml;
        if (xml.LoadFile("data/game.xml") != tinyxml2::XML_SUCCESS || config.Load(xml)) return;
        game::gConfig = &config;
        auto* level = new GameScreen(0);
        if (level->Init() || game::gFrameManager->AddFrame(level, false, true, false)) return;
        for (int i = 0; i < 300 && level->GetField()->GetState() != GameField::STATE_PLAYING; ++i)
            if (screen.application->Frame(1.0f / 30.0f)) return;
        ready = level->GetField()->GetState() == GameField::STATE_PLAYING;
    }

    GameConfig config;
    bool ready = false;
};

void GameScreenFrame(benchmark::State& state) {
    Screen& screen = GetScreen();
    static LevelOnScreen level;
    if (!level.ready) {
        state.SkipWithError("the first level does not open (is the data set built?)");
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
BENCHMARK(GameScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Without a display the benchmark still runs, on Mesa's software GL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
