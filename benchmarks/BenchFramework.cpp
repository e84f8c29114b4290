// Whole frames through the game-application framework with an empty board
// area (windowed 1366x768, no off-screen target, no swap wait), with the
// game screen of the first level (background, panels, board and HUD of the
// built data set, being played), with the in-game menu open over that
// level, with the main menu (its layers and effects) and with the level map
// open over it, against the bare
// clear-and-present frame on the same window and renderer. Each frame ends
// with a one-pixel read-back, so a frame is counted only once GL has drawn
// it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <tinyxml2.h>

#include "Core/Base/Singletone.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/FieldDialogLinks.h"
#include "Game/Screens/app/MainMenu.h"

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
        // Every frame drawn: the cost of a frame, not of skipping it.
        gl->SetSkipUnchangedFrames(false);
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

// Whole frames of the application as it stands, at 60 per game second.
void RunFrames(benchmark::State& state, Screen& screen) {
    for (auto _ : state) {
        if (screen.application->Frame(1.0f / 60.0f) || !screen.Sync()) {
            state.SkipWithError("frame failed");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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
    RunFrames(state, screen);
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
        // A player of its own, in a folder of its own.
        folder = std::filesystem::temp_directory_path() / "qn-bench-framework";
        std::filesystem::create_directories(folder, code);
        if (file::UserDataFileContainer::Instance()->SetRootPath(folder.wstring() + L"/")) return;
        file::Profiles::Instance()->SetSaveAtExit(false);
        file::Profiles::Instance()->Load();
        file::Profiles::Instance()->SelectProfile(L"Bench");
        profile = std::make_unique<GameProfile>(*file::Profiles::Instance());
        game::gProfile = profile.get();
        DialogNavigator::SetInstance(&navigator);
        auto* level = new GameScreen(0, nullptr, &links);
        if (level->Init() || game::gFrameManager->AddFrame(level, false, true, false)) return;
        for (int i = 0; i < 300 && level->GetField()->GetState() != GameField::State::Playing; ++i)
            if (screen.application->Frame(1.0f / 30.0f)) return;
        ready = level->GetField()->GetState() == GameField::State::Playing;
        gameScreen = level;
    }

    // The screens go while what they reach still exists.
    ~LevelOnScreen() {
        Screen& screen = GetScreen();
        if (screen.application && screen.application->GetFrameManager())
            static_cast<void>(screen.application->GetFrameManager()->RemoveAllFrames(true, true));
        DialogNavigator::SetInstance(nullptr);
        game::gProfile = nullptr;
        game::gConfig = nullptr;
    }

    GameConfig config;
    // Owned by the frame manager.
    GameScreen* gameScreen = nullptr;
    std::filesystem::path folder;
    std::unique_ptr<GameProfile> profile;
    DialogNavigator navigator;
    FieldDialogLinks links;
    bool ready = false;
};

LevelOnScreen& GetLevel() {
    static LevelOnScreen level;
    return level;
}

// Every frame gone, then the main menu as the board, faded in.
bool ShowMenu(Screen& screen) {
    widget::FrameManager* manager = screen.application->GetFrameManager();
    if (manager->RemoveAllFrames(true, true)) return false;
    auto* menu = new MainMenu();
    if (menu->Init() || manager->AddFrame(menu, false, true, false)) return false;
    menu->SetActive(true);
    for (int i = 0; i < 30; ++i)
        if (screen.application->Frame(1.0f / 30.0f)) return false;
    return true;
}

void MainMenuFrame(benchmark::State& state) {
    Screen& screen = GetScreen();
    if (!GetLevel().ready || !ShowMenu(screen)) {
        state.SkipWithError("the main menu does not open (is the data set built?)");
        return;
    }
    RunFrames(state, screen);
}

void LevelMapFrame(benchmark::State& state) {
    Screen& screen = GetScreen();
    LevelOnScreen& level = GetLevel();
    if (!level.ready || !ShowMenu(screen) || level.navigator.OpenLevelSelect(nullptr)) {
        state.SkipWithError("the level map does not open (is the data set built?)");
        return;
    }
    // Past the backdrop's fade and the dialog's show effect.
    for (int i = 0; i < 90; ++i) static_cast<void>(screen.application->Frame(1.0f / 30.0f));
    RunFrames(state, screen);
}

void GameScreenFrame(benchmark::State& state) {
    Screen& screen = GetScreen();
    if (!GetLevel().ready) {
        state.SkipWithError("the first level does not open (is the data set built?)");
        return;
    }
    RunFrames(state, screen);
}

void IngameMenuFrame(benchmark::State& state) {
    Screen& screen = GetScreen();
    LevelOnScreen& level = GetLevel();
    GameField* field = level.ready ? level.gameScreen->GetField() : nullptr;
    if (!field || field->OnClick(field->GetHud().GetMenuButton()) || !field->IsMenuOpen()) {
        state.SkipWithError("the in-game menu does not open (is the data set built?)");
        return;
    }
    // Past the dialog's show effect.
    for (int i = 0; i < 90; ++i) static_cast<void>(screen.application->Frame(1.0f / 30.0f));
    RunFrames(state, screen);
}

}  // namespace

BENCHMARK(BareClearAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FrameworkFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GameScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IngameMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LevelMapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Without a display the benchmark still runs, on Mesa's software GL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
