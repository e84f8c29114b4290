// Loading the fonts and pictures the game reads before its main menu's
// first frame: the three fonts with their pages and the menu's screen-wide
// layers, from the data set
// built beside the program, each read from its file, decoded and looked
// into (hit mask, opacity, visible bounds, opaque core) as a texture of the
// null renderer. No device: what is measured is the process's own work, not
// the upload.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "support/NullRender.h"

namespace {

// Named without an extension, as the look-up is asked: it takes the first
// form of the picture the data set holds.
const wchar_t* const kPictures[] = {
    L"data/font/24_0",
    L"data/font/32_0",
    L"data/font/42_0",
    L"data/gui/main_menu/back/back",
    L"data/gui/main_menu/back/ground",
    L"data/gui/main_menu/middle/bushes",
    L"data/gui/main_menu/middle/light1",
    L"data/gui/main_menu/middle/light2",
    L"data/gui/main_menu/middle/trees1",
    L"data/gui/main_menu/middle/trees2",
};

void EnterProgramFolder() {
    static const bool entered = [] {
        std::error_code code;
        std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe", code).parent_path(), code);
        return !code;
    }();
    static_cast<void>(entered);
}

bool Started(benchmark::State& state, const support::NullRender& render) {
    if (render.initResult == QN_OK) return true;
    state.SkipWithError("renderer did not start");
    return false;
}

// Loads the resource of that name with the renderer and unloads it again;
// false, with the benchmark stopped, when it does not load.
template <class Kind>
bool LoadAndUnload(benchmark::State& state, render::Render& render, const wchar_t* name) {
    resource::ResourcePtr<Kind> loaded = resource::ResourceManager::Instance()->Get<Kind>(name);
    if (!loaded) {
        state.SkipWithError("no resource of that name");
        return false;
    }
    static_cast<void>(loaded->SetRender(&render));  // a setter
    if (loaded->Load()) {
        state.SkipWithError("a font or picture does not load (is the data set built?)");
        return false;
    }
    benchmark::DoNotOptimize(loaded.Get());
    static_cast<void>(loaded->UnLoad());
    return true;
}

// Loads and unloads pictures[first, last) once per iteration.
void Load(benchmark::State& state, std::size_t first, std::size_t last) {
    EnterProgramFolder();
    support::NullRender render(1366, 768);
    if (!Started(state, render)) return;
    for (auto _ : state) {
        for (std::size_t i = first; i < last; ++i)
            if (!LoadAndUnload<resource::ResourceTexture>(state, render, kPictures[i])) return;
    }
}

void FontPages(benchmark::State& state) { Load(state, 0, 3); }
void MainMenuLayers(benchmark::State& state) { Load(state, 3, std::size(kPictures)); }
void OnePicture(benchmark::State& state) {
    const auto i = static_cast<std::size_t>(state.range(0));
    state.SetLabel(std::filesystem::path(kPictures[i]).filename().string());
    Load(state, i, i + 1);
}

// The three fonts whole, as the game loads them at start: each description
// read and its pages loaded.
void Fonts(benchmark::State& state) {
    EnterProgramFolder();
    support::NullRender render(1366, 768);
    if (!Started(state, render)) return;
    for (auto _ : state) {
        for (const wchar_t* name : {L"data/font/24", L"data/font/32", L"data/font/42"})
            if (!LoadAndUnload<render::BMFont>(state, render, name)) return;
    }
}

}  // namespace

BENCHMARK(Fonts)->Unit(benchmark::kMillisecond);
BENCHMARK(FontPages)->Unit(benchmark::kMillisecond);
BENCHMARK(MainMenuLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePicture)->DenseRange(0, static_cast<int>(std::size(kPictures)) - 1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
