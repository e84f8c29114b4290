// Bitmap-font descriptions, loaded as the game loads a font, with two small
// page images beside them ("p0.tga", "p1.tga"), then measured.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "fuzz/FuzzScratch.h"
#include "tools/datacheck/HeadlessRender.h"

namespace {

// A 2 x 2 32-bit TGA, rows from the top.
void WritePage(const std::string& path) {
    uint8_t bytes[18 + 16] = {0, 0, 2};
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = 32;
    bytes[17] = 0x28;  // top-left origin, 8 alpha bits
    for (int i = 18; i < 34; ++i) bytes[i] = 0xFF;
    fuzz::WriteScratchFile(path, bytes, sizeof(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tools::HeadlessRender* render = [] {
        WritePage("font/p0.tga");
        WritePage("font/p1.tga");
        return new tools::HeadlessRender();
    }();
    fuzz::WriteScratchFile("font/f.fnt", data, size);
    resource::ResourcePtr<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(L"font/f");
    if (!font) return 0;
    font->SetRender(render);
    if (font->Load() == QN_OK) {
        for (uint32_t code : {0x41u, 0x20u, 0xE9u, 0u}) font->FindGlyph(code);
        if (font->UnLoad() != QN_OK) fuzz::PropertyFailed("a loaded font does not unload");
    }
    return 0;
}
