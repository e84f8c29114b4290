// The formats decoded through DevIL. The first byte picks the format (its
// value modulo 5: BMP, GIF, JPEG, PNG, TGA); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/ImageDataDevil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0xFFFFFFFFu) return 0;
    static const wchar_t* const kExtensions[] = {L".bmp", L".gif", L".jpg", L".png", L".tga"};
    base::MemoryStream stream(data + 1, static_cast<uint32_t>(size - 1));
    render::ImageDataDevil image;
    if (image.Load(&stream, kExtensions[data[0] % 5]) != QN_OK) return 0;
    const uint32_t pitch = static_cast<uint32_t>(image.GetWidth()) * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * static_cast<size_t>(image.GetHeight()));
    render::BitArray mask(0);
    if (image.CopyPixels(pitch, pixels.data(), mask) != QN_OK) return 0;
    return 0;
}
