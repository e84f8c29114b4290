// Loading the fonts and pictures the game reads before its main menu's
// first frame: the three fonts with their pages and the menu's screen-wide
// layers, from the data set
// built beside the program, each read from its file, decoded and looked
// into (hit mask, opacity, visible bounds, opaque core) as a texture of the
// null renderer. No device: what is measured is the process's own work, not
// the upload.
// Beside them, the costliest pictures the image check lets through, each as
// large as it allows, decoded from memory as the loader decodes a file, and
// the shipped logos decoded the same way, to compare with.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "Core/Base/Stream.h"
#include "Core/File/DevilFileCheck.h"
#include "Core/File/ImageData.h"
#include "Core/File/ImageLoader.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "support/ImageFiles.h"
#include "support/NullRender.h"
#include "support/PackBytes.h"
#include "support/TempFolder.h"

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

// The costliest shapes, each of the largest square the pixel limit allows.
uint32_t Side() { return static_cast<uint32_t>(std::sqrt(double(render::kMaxDevilPixels))); }

std::string BigEndian(uint32_t value) {
    return {char(value >> 24), char(value >> 16 & 0xFF), char(value >> 8 & 0xFF), char(value & 0xFF)};
}

// RGBA of 8 or 16 bits a sample, plain or interlaced (seven passes), every
// row of zeros under the costliest filter (Paeth): a file of a few hundred
// KiB at most.
std::string Png(uint32_t side, int bits, bool interlaced) {
    const uint32_t pixelBytes = 4 * uint32_t(bits) / 8;
    std::string raw;
    const auto rows = [&](uint32_t width, uint32_t height) {
        if (width == 0) return;
        for (uint32_t y = 0; y < height; ++y) raw += '\4' + std::string(size_t(width) * pixelBytes, '\0');
    };
    if (interlaced) {
        static const uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : kPasses) rows((side + p[2] - 1 - p[0]) / p[2], (side + p[3] - 1 - p[1]) / p[3]);
    } else {
        rows(side, side);
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::string zlib(size, '\0');
    compress2(reinterpret_cast<Bytef*>(zlib.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    zlib.resize(size);
    std::string out = std::string("\x89PNG\r\n\x1A\n", 8) +
                      support::PngChunk("IHDR", BigEndian(side) + BigEndian(side) + char(bits) + '\6' + '\0' + '\0' +
                                                    char(interlaced ? 1 : 0));
    for (size_t at = 0; at < zlib.size(); at += 65536) out += support::PngChunk("IDAT", zlib.substr(at, 65536));
    return out + support::PngChunk("IEND", "");
}

// 32 bits a pixel, run-length packets of 128 pixels of one colour.
std::string TgaRle(uint32_t side) {
    std::string out = std::string("\0\0\x0A", 3) + std::string(9, '\0') + support::U16(side) + support::U16(side) +
                      std::string("\x20\x28", 2);
    const std::string packet = "\xFF" + support::U32(0xFF336699u);
    for (uint64_t left = uint64_t(side) * side; left > 0; left -= std::min<uint64_t>(left, 128)) {
        std::string last = packet;
        last[0] = char(0x80 | (std::min<uint64_t>(left, 128) - 1));
        out += last;
    }
    return out;
}

// 8 bits a pixel, run-length compressed: each row one run of its width (in
// runs of 255 at most), then its end; all 256 colours.
std::string BmpRle8(uint32_t side) {
    std::string data;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t left = side; left > 0; left -= std::min<uint32_t>(left, 255))
            data += {char(std::min<uint32_t>(left, 255)), '\1'};
        data += std::string(2, '\0');
    }
    data += std::string("\0\1", 2);
    const uint32_t offset = 54 + 1024;
    std::string out = "BM" + support::U32(offset + uint32_t(data.size())) + support::U32(0) + support::U32(offset);
    out += support::U32(40) + support::U32(side) + support::U32(side) + support::U16(1) + support::U16(8) +
           support::U32(1) + support::U32(uint32_t(data.size())) + support::U32(0) + support::U32(0) + support::U32(0) +
           support::U32(0);
    for (uint32_t i = 0; i < 256; ++i) out += support::U32(i * 0x010101u);
    return out + data;
}

// A progressive grey JPEG with as many scans as the check lets through at
// this size.
std::string JpegMostScans(uint32_t side) {
    const uint64_t pixels = uint64_t(side) * side;
    const uint64_t scans = std::min<uint64_t>(render::kMaxJpegScans, render::kMaxJpegScannedPixels / pixels);
    return support::JpegProgressiveGreyBytes(side, side, uint32_t(scans - 1));
}

std::string ReadFile(const char* path) {
    EnterProgramFolder();
    return support::ReadFileBytes(path);
}

// Decodes the bytes as a file of that extension, as the loader does for a
// texture, once per iteration.
void DecodeBytes(benchmark::State& state, const std::string& bytes, const wchar_t* extension) {
    state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB");
    for (auto _ : state) {
        base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        std::unique_ptr<render::ImageData> image(
            render::ImageLoader::Instance()->CreateImageData(&stream, extension, nullptr));
        if (!image || image->GetWidth() == 0) {
            state.SkipWithError("refused, or not found (is the data set built?)");
            return;
        }
        benchmark::DoNotOptimize(image.get());
    }
}

void ShippedLogo(benchmark::State& state) {
    static const std::string bytes = ReadFile("data/gui/main_menu/logo.png");
    DecodeBytes(state, bytes, L".png");
}
void StartLogo(benchmark::State& state) {
    static const std::string bytes = ReadFile("logo/quenzar.png");
    DecodeBytes(state, bytes, L".png");
}
void LargestPng8(benchmark::State& state) {
    static const std::string bytes = Png(Side(), 8, false);
    DecodeBytes(state, bytes, L".png");
}
void LargestPng16(benchmark::State& state) {
    static const std::string bytes = Png(Side(), 16, false);
    DecodeBytes(state, bytes, L".png");
}
void LargestPng16Interlaced(benchmark::State& state) {
    static const std::string bytes = Png(Side(), 16, true);
    DecodeBytes(state, bytes, L".png");
}
void LargestPng8Interlaced(benchmark::State& state) {
    static const std::string bytes = Png(Side(), 8, true);
    DecodeBytes(state, bytes, L".png");
}
void LargestJpegMostScans(benchmark::State& state) {
    static const std::string bytes = JpegMostScans(Side());
    DecodeBytes(state, bytes, L".jpg");
}
void LargestTgaRle(benchmark::State& state) {
    static const std::string bytes = TgaRle(Side());
    DecodeBytes(state, bytes, L".tga");
}
void LargestPngPalette(benchmark::State& state) {
    static const std::string bytes = support::PngPaletteBytes(int(Side()), int(Side()), {0x336699},
                                                              std::vector<uint8_t>(size_t(Side()) * Side(), 0));
    DecodeBytes(state, bytes, L".png");
}
void LargestGifScreen(benchmark::State& state) {
    static const std::string bytes = support::GifOnScreen(Side(), Side(), false);
    DecodeBytes(state, bytes, L".gif");
}
void LargestBmpRle8(benchmark::State& state) {
    static const std::string bytes = BmpRle8(Side());
    DecodeBytes(state, bytes, L".bmp");
}

}  // namespace

BENCHMARK(ShippedLogo)->Unit(benchmark::kMillisecond);
BENCHMARK(StartLogo)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestPng8)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestPng8Interlaced)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestPng16)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestPng16Interlaced)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestJpegMostScans)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestTgaRle)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestBmpRle8)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestPngPalette)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestGifScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(Fonts)->Unit(benchmark::kMillisecond);
BENCHMARK(FontPages)->Unit(benchmark::kMillisecond);
BENCHMARK(MainMenuLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePicture)->DenseRange(0, static_cast<int>(std::size(kPictures)) - 1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
