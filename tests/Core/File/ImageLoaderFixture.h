#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/ImageInfo.h"
#include "Core/File/ImageLoader.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"

namespace imagetest {

// Decoders made by the loader from bytes, and what they give read back.

using render::ImageData;
using support::Words;

constexpr uint32_t kSentinel = 0x5EC7E1u;

// A 2x2 picture: opaque red at the top left, transparent at the bottom left.
inline const std::vector<uint32_t> kCorner = {0xFF112233u, 0xFF445566u, 0x00778899u, 0xFFAABBCCu};

inline std::unique_ptr<ImageData> Create(base::Stream& stream, const std::wstring& extension,
                                         const base::ImageInfo* description = nullptr) {
    return std::unique_ptr<ImageData>(
        render::ImageLoader::Instance()->CreateImageData(&stream, extension, description));
}

inline std::unique_ptr<ImageData> Create(const std::string& bytes, base::MemoryStream& stream,
                                         const std::wstring& extension, const base::ImageInfo* description = nullptr) {
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0, 0);
    return Create(stream, extension, description);
}

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // rows from the top
    std::vector<bool> hit;
};

// Level 0 of a decoder that gives 32-bit words, copied with a pitch one word
// wider than a row (the padding must stay untouched) into a mask whose bits
// were all set before.
inline Decoded CopyWords(ImageData& data) {
    Decoded out;
    out.width = data.GetWidth();
    out.height = data.GetHeight();
    EXPECT_EQ(data.GetFormat(), ImageData::kFormatARGB);
    EXPECT_EQ(data.GetBytesPerPixel(), 4);
    EXPECT_EQ(data.GetPixelDataSize(), uint32_t(out.width * out.height * 4));
    const size_t stride = size_t(out.width) + 1;
    std::vector<uint32_t> target(stride * size_t(out.height), kSentinel);
    render::BitArray mask(uint32_t(out.width * out.height));
    for (uint32_t i = 0; i < mask.GetCount(); ++i) mask.Set(true, i);
    EXPECT_EQ(data.CopyPixels(uint32_t(stride * 4), target.data(), mask), QN_OK);
    EXPECT_EQ(mask.GetCount(), uint32_t(out.width * out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(target[size_t(y) * stride + size_t(x)]);
        EXPECT_EQ(target[size_t(y) * stride + size_t(out.width)], kSentinel) << "row " << y << " overran its pitch";
    }
    for (uint32_t i = 0; i < mask.GetCount(); ++i) out.hit.push_back(mask.Get(i));
    return out;
}

inline std::optional<Decoded> Decode(const std::string& bytes, const std::wstring& extension,
                                     const base::ImageInfo* description = nullptr) {
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data = Create(bytes, stream, extension, description);
    if (!data) return std::nullopt;
    return CopyWords(*data);
}

// Level 0 handed over by the decoder instead of copied; the decoder must hold
// nothing afterwards.
inline std::optional<Decoded> Take(const std::string& bytes, const std::wstring& extension) {
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data = Create(bytes, stream, extension);
    if (!data) return std::nullopt;
    Decoded out;
    out.width = data->GetWidth();
    out.height = data->GetHeight();
    std::vector<uint8_t> block;
    render::BitArray mask(uint32_t(out.width * out.height));
    for (uint32_t i = 0; i < mask.GetCount(); ++i) mask.Set(true, i);
    if (!data->TakePixels(block, mask)) return std::nullopt;
    EXPECT_EQ(block.size(), size_t(out.width) * size_t(out.height) * 4);
    out.pixels.resize(block.size() / 4);
    std::memcpy(out.pixels.data(), block.data(), out.pixels.size() * 4);
    for (uint32_t i = 0; i < mask.GetCount(); ++i) out.hit.push_back(mask.Get(i));
    std::vector<uint8_t> again;
    EXPECT_FALSE(data->TakePixels(again, mask)) << "the block was handed over twice";
    std::vector<uint32_t> copy(out.pixels.size());
    EXPECT_EQ(data->CopyPixels(uint32_t(out.width * 4), copy.data(), mask), QN_FAIL) << "the decoder kept its block";
    return out;
}

inline base::ImageInfo InMemory(int width, int height) {
    return base::ImageInfo(L"layer", math::IntRect{0, 0, width, height}, 255, 0, true, true, 1.0f);
}

// A DXT1 colour block: its two colours, then a 2-bit index a pixel.
inline std::string DxtBlock1(uint16_t c0, uint16_t c1, const std::vector<int>& indices) {
    std::string block = support::U16(c0) + support::U16(c1);
    for (int row = 0; row < 4; ++row) {
        uint8_t byte = 0;
        for (int x = 0; x < 4; ++x) byte |= uint8_t(indices[size_t(row * 4 + x)] << (2 * x));
        block.push_back(char(byte));
    }
    return block;
}

inline support::DdsFormat FourCC(const char* code) {
    support::DdsFormat format;
    format.fourCC = code;
    return format;
}

}  // namespace imagetest
