// Raw 32-bit layer pixels: the first 4 bytes give the layer's width and
// height (16 bits each, little-endian), the rest are the pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/ImageDataRaw.h"
#include "Core/File/ImageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 0xFFFFFFFFu) return 0;
    base::ImageInfo description;
    description.inMemory = true;
    description.rect.width = static_cast<int>(base::LoadU16(data));
    description.rect.height = static_cast<int>(base::LoadU16(data + 2));
    base::MemoryStream stream(data + 4, static_cast<uint32_t>(size - 4));
    render::ImageDataRaw image(description);
    if (image.Load(&stream, L"") != QN_OK) return 0;
    const uint32_t pitch = static_cast<uint32_t>(image.GetWidth()) * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * static_cast<size_t>(image.GetHeight()));
    render::BitArray mask(0);
    if (image.CopyPixels(pitch, pixels.data(), mask) != QN_OK) return 0;
    return 0;
}
