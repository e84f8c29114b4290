/*
 * Checks the GL texture. The software DXT decoder is tested on raw blocks, and on a live context
 * the tests cover the DXT1 upload with and without S3TC, mip levels, dynamic locking, size limits,
 * and textures built from decoded images or a mapped DDS file. The decode tests call
 * TextureGL::DecodeDXT directly on a buffer prefilled with a marker value, so any pixel left
 * unwritten, or written past the level, shows up. The context tests create textures through the
 * fixture's render object, hand ownership to a render::Image, draw inside Frame and compare the
 * pixels Read back.
 */
#include "Core/Render/GL/TextureGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/FileStream.h"
#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/ImageDataDDS.h"
#include "Core/File/ImageDataDevil.h"
#include "Core/Render/ShaderTextured.h"
#include "RenderGLFixture.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"
#include "support/TempFolder.h"

namespace {

using gltest::Hex;
using gltest::Near;
using gltest::RenderGLTest;

// Opaque, so wherever a texel has zero alpha the background shows through unchanged.
constexpr uint32_t kBackground = 0xFF202020u;

// Two DXT1 blocks side by side (8 x 4 pixels). The first has four colours
// (red above blue), the second three and a transparent black (green below
// white).
std::string Dxt1Blocks() {
    const uint8_t blocks[16] = {
        0x00, 0xF8, 0x1F, 0x00, 0x50, 0x05, 0xFA, 0xAF,  // rows 0 0 1 1 / 1 1 0 0 / 2 2 3 3 / 3 3 2 2
        0xE0, 0x07, 0xFF, 0xFF, 0xE4, 0xFF, 0x00, 0x55,  // rows 0 1 2 3 / 3 3 3 3 / 0 0 0 0 / 1 1 1 1
    };
    // Sixteen bytes: the left block's eight, then the right block's eight.
    return std::string(reinterpret_cast<const char*>(blocks), sizeof(blocks));
}

const uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kRedBlue = 0xFFAA0055u, kBlueRed = 0xFF5500AAu;
const uint32_t kGreen = 0xFF00FF00u, kWhite = 0xFFFFFFFFu, kGreenWhite = 0xFF7FFF7Fu, kClear = 0x00000000u;

// Row-major 8 x 4, eight entries per row: the first four columns come from the left block and the
// last four from the right block.
const std::vector<uint32_t> kDecoded = {
    kRed,     kRed,     kBlue,    kBlue,    kGreen, kWhite, kGreenWhite, kClear,  //
    kBlue,    kBlue,    kRed,     kRed,     kClear, kClear, kClear,      kClear,  //
    kRedBlue, kRedBlue, kBlueRed, kBlueRed, kGreen, kGreen, kGreen,      kGreen,  //
    kBlueRed, kBlueRed, kRedBlue, kRedBlue, kWhite, kWhite, kWhite,      kWhite,  //
};

TEST(TextureGLDecode, DecodesFourColourAndThreeColourDxt1Blocks) {
    const std::string blocks = Dxt1Blocks();
    // 32 = 8 x 4 entries, each prefilled with a marker that the decoder must overwrite.
    std::vector<uint32_t> argb(32, 0x12345678u);
    render::TextureGL::DecodeDXT(render::ImageData::kFormatDXT1, 8, 4, reinterpret_cast<const uint8_t*>(blocks.data()),
                                 argb.data());
    EXPECT_EQ(argb, kDecoded);
}

TEST(TextureGLDecode, ClipsBlocksAtTheEdgesOfASmallLevel) {
    const std::string blocks = Dxt1Blocks();
    // 3 x 2 = 6 entries plus one more, which must keep the marker.
    std::vector<uint32_t> argb(3 * 2 + 1, 0x12345678u);
    render::TextureGL::DecodeDXT(render::ImageData::kFormatDXT1, 3, 2, reinterpret_cast<const uint8_t*>(blocks.data()),
                                 argb.data());
    // The output is packed at width 3, not at the block width of 4. Row 0 takes the first three
    // texels of block row 0 (red, red, blue) and row 1 the first three of block row 1 (blue, blue,
    // red). The seventh entry still holds the marker.
    EXPECT_EQ(argb, (std::vector<uint32_t>{kRed, kRed, kBlue, kBlue, kBlue, kRed, 0x12345678u}));
}

TEST(TextureGLDecode, Dxt5TakesItsAlphaBlockAndAlwaysFourColours) {
    // Alpha 255 and 0 with index 0 and 1; colours white and black, where
    // DXT1 would read three colours (c0 <= c1).
    const uint8_t block[16] = {0xFF, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0x00, 0x00, 0xFF, 0xFF, 0xC0, 0x00, 0x00, 0x00};
    // One 4 x 4 block gives 16 pixels; only pixels 0, 1 and 3 are checked.
    uint32_t argb[16];
    render::TextureGL::DecodeDXT(render::ImageData::kFormatDXT5, 4, 4, block, argb);
    // Pixel 1 of row 0 has alpha index 1 (0); pixel 3 colour index 3
    // (two thirds white) instead of a transparent black.
    EXPECT_EQ(Hex(argb[0]), Hex(0xFF000000u));
    EXPECT_EQ(Hex(argb[1]), Hex(0x00000000u));
    EXPECT_EQ(Hex(argb[3]), Hex(0xFFAAAAAAu));
}

// The S3TC path where the context has it, and the software path.
class Dxt1Paths : public RenderGLTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Dxt1Paths, ADxt1TextureDrawsItsColours) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // false takes the S3TC path where the context has it; true forces the software decoder.
    const bool software = GetParam();
    // Must come before the texture is made, since the choice of path is taken at upload.
    if (software) render.DisableTextureCompression();
    support::DdsFormat format;
    format.fourCC = "DXT1";
    auto image = MakeDdsImage(support::DdsBytes(8, 4, 1, format, Dxt1Blocks()));
    ASSERT_TRUE(image);
    auto* texture = static_cast<render::TextureGL*>(image->GetTexture());
    // The texture stays compressed only on the hardware path, and only when the caps report DXT1.
    EXPECT_EQ(texture->IsStoredCompressed(), !software && render.GetCaps().dxt1);
    // (0, 0) is opaque red, so it counts as a hit.
    EXPECT_TRUE(texture->TestPixel(0, 0));
    EXPECT_FALSE(texture->TestPixel(7, 0)) << "the transparent black is no hit";

    ASSERT_NO_FATAL_FAILURE(Frame(kBackground, [&] { EXPECT_EQ(painter->DrawImage(image.get(), 10, 10), QN_OK); }));
    const std::vector<uint32_t> pixels = Read(10, 10, 8, 4);
    for (std::size_t n = 0; n < pixels.size(); ++n) {
        const uint32_t decoded = kDecoded[n];
        // Zero-alpha texels leave the background, so the four kClear entries expect kBackground.
        const uint32_t expected = decoded >> 24 ? decoded : kBackground;
        // Interpolated colours may round either way in a hardware decoder.
        const bool interpolated = decoded == kRedBlue || decoded == kBlueRed || decoded == kGreenWhite;
        // Texels that are not interpolated must match exactly.
        EXPECT_TRUE(Near(pixels[n], expected, interpolated ? 3 : 0)) << "pixel " << n;
    }
    SaveLook(software ? "dxt1_software" : "dxt1_s3tc");
}

// Names the instances S3TC for false and Software for true.
INSTANTIATE_TEST_SUITE_P(RenderGL, Dxt1Paths, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Software" : "S3TC"; });

TEST_F(RenderGLTest, EveryMipLevelIsUploadedAndSampledWhenMinified) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // 4 x 4 red, 2 x 2 green, 1 x 1 blue.
    const std::string words = support::Words(std::vector<uint32_t>(16, kRed)) +
                              support::Words(std::vector<uint32_t>(4, kGreen)) + support::Words({kBlue});
    auto image = MakeDdsImage(support::DdsBytes(4, 4, 3, support::DdsFormat{}, words));
    ASSERT_TRUE(image);
    // All three levels in the file become levels of the texture.
    EXPECT_EQ(static_cast<render::TextureGL*>(image->GetTexture())->GetLevelCount(), 3);
    render::Shader* shader = render.GetShaderTexturedMult().Get();
    ASSERT_NO_FATAL_FAILURE(Frame(kBackground, [&] {
        // Each quad is drawn at one level's own size, so minification picks that level; x 0, 10
        // and 20 keep the quads apart.
        DrawQuad(shader, image.get(), 0, 0, 4, 4, 0xFFFFFFFFu, 0, render::BLEND_OPAQUE);
        DrawQuad(shader, image.get(), 10, 0, 2, 2, 0xFFFFFFFFu, 0, render::BLEND_OPAQUE);
        DrawQuad(shader, image.get(), 20, 0, 1, 1, 0xFFFFFFFFu, 0, render::BLEND_OPAQUE);
    }));
    // Level 0 is sampled one to one and must match exactly; the smaller levels allow 2 for
    // filtering.
    EXPECT_EQ(Read(0, 0, 1, 1)[0], kRed);
    EXPECT_TRUE(Near(Read(10, 0, 1, 1)[0], kGreen, 2));
    EXPECT_TRUE(Near(Read(20, 0, 1, 1)[0], kBlue, 2));
}

TEST_F(RenderGLTest, ADynamicTextureShowsWhatItsLastUnlockHeld) {
    ASSERT_NO_FATAL_FAILURE(Start());
    render::Texture* made = nullptr;
    ASSERT_EQ(render.CreateTexture(made), QN_OK);
    std::unique_ptr<render::Texture> owned(made);
    ASSERT_EQ(made->CreateDynamic(3, 2), QN_OK);
    // The image takes ownership; made stays usable as a plain pointer while image lives.
    render::Image image(owned.release());
    auto fill = [&](uint32_t first, uint32_t rest) {
        int count = 0, pitch = 0;
        uint32_t* bits = nullptr;
        ASSERT_EQ(made->Lock(count, pitch, bits), QN_OK);
        // Pitch is in bytes: 3 texels x 4 bytes = 12; count is 3 x 2 = 6 texels.
        EXPECT_EQ(pitch, 12);
        EXPECT_EQ(count, 6);
        // The first texel gets one colour and the rest another, so the read-back shows which
        // unlock reached the device.
        for (int i = 0; i < count; ++i) bits[i] = i == 0 ? first : rest;
        ASSERT_EQ(made->Unlock(), QN_OK);
    };
    fill(kRed, kBlue);
    // The second fill must replace the first completely.
    fill(kGreen, kWhite);
    int count = 0, pitch = 0;
    uint32_t* bits = nullptr;
    // A third Unlock with no Lock before it fails.
    EXPECT_EQ(made->Unlock(), QN_FAIL) << "not locked";
    ASSERT_NO_FATAL_FAILURE(Frame(kBackground, [&] { EXPECT_EQ(painter->DrawImage(&image, 1, 1), QN_OK); }));
    // The 3 x 2 read at (1, 1) holds only the second fill: green, then five whites.
    EXPECT_EQ(Read(1, 1, 3, 2), (std::vector<uint32_t>{kGreen, kWhite, kWhite, kWhite, kWhite, kWhite}));

    render::Texture* target = nullptr;
    ASSERT_EQ(render.CreateTexture(target), QN_OK);
    std::unique_ptr<render::Texture> ownedTarget(target);
    ASSERT_EQ(target->CreateRenderTarget(2, 2), QN_OK);
    // A render target refuses Lock, leaving count, pitch and bits as they were.
    EXPECT_EQ(target->Lock(count, pitch, bits), QN_FAIL) << "only dynamic textures lock";
}

TEST_F(RenderGLTest, TexturesLargerThanTheDeviceAllowsAreRefused) {
    ASSERT_NO_FATAL_FAILURE(Start());
    render::Texture* made = nullptr;
    ASSERT_EQ(render.CreateTexture(made), QN_OK);
    std::unique_ptr<render::Texture> owned(made);
    // One texel wider than the device's maximum.
    const int tooWide = static_cast<int>(render.GetCaps().maxTextureWidth) + 1;
    EXPECT_EQ(made->CreateRenderTarget(tooWide, 4), QN_FAIL);
    // A zero width is refused as well.
    EXPECT_EQ(made->CreateDynamic(0, 4), QN_FAIL);
}

// A decoded picture is not kept beside the copy handed to the device: the
// image lets go of its pixels once the texture has read them, and the
// texture still draws them.
TEST_F(RenderGLTest, ATextureFromAnImageLeavesTheImageWithoutItsDecodedPixels) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<uint32_t> pixels = {kRed, kGreen, kBlue, kWhite};
    render::ImageDataDDS dds;
    render::ImageDataDevil png;
    // Pairs a loader with the file bytes it reads and the extension it is told.
    struct Case {
        const char* name;
        render::ImageData* data;
        std::string bytes;
        const wchar_t* extension;
    };
    const Case cases[] = {
        {"DDS", &dds, support::DdsBytes(2, 2, 1, support::DdsFormat{}, support::Words(pixels)), L".dds"},
        {"PNG", &png, support::PngBytes(2, 2, pixels), L".png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::MemoryStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        // Each loader reads its file from memory, before any texture exists.
        ASSERT_EQ(c.data->Load(&stream, c.extension), QN_OK);
        render::Texture* made = nullptr;
        ASSERT_EQ(render.CreateTexture(made), QN_OK);
        std::unique_ptr<render::Texture> owned(made);
        // The texture reads the pixels here; from then on the image data can no longer copy them
        // out.
        ASSERT_EQ(made->CreateFromImage(c.data), QN_OK);
        auto image = std::make_unique<render::Image>(owned.release());
        std::vector<uint32_t> copy(4);
        render::BitArray mask;
        EXPECT_EQ(c.data->CopyPixels(8, copy.data(), mask), QN_FAIL) << "the image still holds its pixels";
        // The size stays known after the pixels are gone.
        EXPECT_EQ(c.data->GetWidth(), 2);
        ASSERT_NO_FATAL_FAILURE(Frame(kBackground, [&] { EXPECT_EQ(painter->DrawImage(image.get(), 1, 1), QN_OK); }));
        // An exact match, so the texture kept every pixel it read.
        EXPECT_EQ(Read(1, 1, 2, 2), pixels);
    }
}

// A 32-bit DDS file is uploaded from its mapping: the texture draws, hits
// and knows its opaque parts as one read into memory, and the mapping is let
// go once uploaded.
TEST_F(RenderGLTest, ADdsFileUploadedWhereItLiesMatchesOneReadIntoMemory) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // 150 x 140: an opaque middle large enough to count as a core, a clear
    // border, a faint corner below the hit threshold and a translucent row.
    const int width = 150, height = 140;
    // Zero words are fully clear, so anything not set below is transparent.
    std::vector<uint32_t> words(static_cast<std::size_t>(width * height), 0u);
    for (int y = 2; y < height - 1; ++y) {
        for (int x = 3; x < width - 2; ++x)
            words[std::size_t(y * width + x)] = y == 2 ? 0x80402010u : 0xFF000000u | uint32_t(x * 1000 + y);
    }
    // The corner sits at (0, 0), inside the clear border.
    words[0] = 0x0A102030u;
    const std::string bytes = support::DdsBytes(width, height, 1, support::DdsFormat{}, support::Words(words));
    support::TempFolder folder;
    // The same bytes go to a real file, so that one loader reads through a file stream.
    support::WriteFileBytes(folder.Path() + "p.dds", bytes);

    render::ImageDataDDS fromFile, fromMemory;
    base::FileStream file;
    ASSERT_EQ(file.GetHandle().Open(folder.WPath() + L"p.dds", file::FileHandlePosix::kRead,
                                    file::FileHandlePosix::kOpenExisting),
              QN_OK);
    // fromFile reads through the open file; fromMemory reads the identical bytes from memory.
    ASSERT_EQ(fromFile.Load(&file, L".dds"), QN_OK);
    base::MemoryStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(fromMemory.Load(&memory, L".dds"), QN_OK);
    render::BitArray probe;
    ASSERT_NE(fromFile.ViewPixels(probe), nullptr) << "the file is mapped";

    std::unique_ptr<render::Image> images[2];
    render::ImageData* sources[2] = {&fromFile, &fromMemory};
    for (int i = 0; i < 2; ++i) {
        render::Texture* made = nullptr;
        ASSERT_EQ(render.CreateTexture(made), QN_OK);
        std::unique_ptr<render::Texture> owned(made);
        // Both sources go through the same CreateFromImage, so any difference comes from mapped
        // versus read data.
        ASSERT_EQ(made->CreateFromImage(sources[i]), QN_OK);
        images[i] = std::make_unique<render::Image>(owned.release());
    }
    // The probe asks again after both uploads.
    EXPECT_EQ(fromFile.ViewPixels(probe), nullptr) << "the mapping is let go once uploaded";
    const render::Texture& mapped = *images[0]->GetTexture();
    const render::Texture& read = *images[1]->GetTexture();
    EXPECT_EQ(mapped.GetWidth(), width);
    EXPECT_EQ(mapped.IsOpaque(), read.IsOpaque());
    int a[4], b[4];
    // a and b are reused below for the opaque core.
    mapped.GetVisibleBounds(a[0], a[1], a[2], a[3]);
    read.GetVisibleBounds(b[0], b[1], b[2], b[3]);
    EXPECT_EQ(std::vector<int>(a, a + 4), std::vector<int>(b, b + 4));
    // Both the return values and the rectangles written into a and b must agree.
    EXPECT_EQ(mapped.GetOpaqueCore(a[0], a[1], a[2], a[3]), read.GetOpaqueCore(b[0], b[1], b[2], b[3]));
    EXPECT_EQ(std::vector<int>(a, a + 4), std::vector<int>(b, b + 4));
    for (int y = 0; y < height; ++y) {
        // ASSERT stops at the first mismatch instead of reporting up to 21000 of them.
        for (int x = 0; x < width; ++x) ASSERT_EQ(mapped.TestPixel(x, y), read.TestPixel(x, y)) << x << ", " << y;
    }
    std::vector<uint32_t> drawn[2];
    for (int i = 0; i < 2; ++i) {
        // Each image is drawn alone in its own frame at the origin and read back whole.
        ASSERT_NO_FATAL_FAILURE(
            Frame(kBackground, [&] { EXPECT_EQ(painter->DrawImage(images[i].get(), 0, 0), QN_OK); }));
        drawn[i] = Read(0, 0, width, height);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    // (5, 5) is an opaque interior pixel, so the drawn value equals the source word; Hex makes a
    // failure readable.
    EXPECT_EQ(Hex(drawn[0][std::size_t(5 * width + 5)]), Hex(words[std::size_t(5 * width + 5)]));
}

}  // namespace
