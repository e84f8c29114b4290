#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/File/ImageData.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/Texture.h"

namespace render {

// A GL texture: every level of a decoded image (DXT blocks as S3TC where the
// context has it, decoded to 32-bit pixels where it has not), a render target
// with a framebuffer of its own, or a dynamic texture written through a CPU
// block. Each texture's maximum level is its real last level, so the
// mip-linear sampler never finds one incomplete.
class TextureGL : public Texture, public GLDeviceObject {
public:
    explicit TextureGL(RenderGL* render);
    ~TextureGL() override;

    QNResultEnum CreateFromImage(ImageData* data) override;
    // Starts transparent black.
    QNResultEnum CreateRenderTarget(int width, int height) override;
    QNResultEnum CreateDynamic(int width, int height) override;
    // GL textures survive the emulated loss, render targets with their
    // pixels.
    QNResultEnum OnResetDevice() override { return QN_OK; }
    QNResultEnum OnLostDevice() override { return QN_OK; }
    // The whole texture as rows of width words; Unlock uploads it.
    QNResultEnum Lock(int& pixelCount, int& pitch, uint32_t*& bits) override;
    QNResultEnum Unlock() override;
    bool ReleasePixels() override;
    void ReleaseGLNames() override;

    unsigned int GetName() const { return mName; }
    // The render target's framebuffer; 0 for other textures.
    unsigned int GetFramebuffer() const { return mFramebuffer; }
    int GetLevelCount() const { return mLevelCount; }
    // The levels went to GL as S3TC blocks.
    bool IsStoredCompressed() const { return mStoredCompressed; }

    // One level of DXT1, DXT3 or DXT5 blocks (rows of 4x4 blocks from the
    // top) as width x height words 0xAARRGGBB. DXT1 blocks whose first colour
    // is not above the second have three colours and a transparent black.
    static void DecodeDXT(ImageData::Format format, int width, int height, const uint8_t* blocks, uint32_t* argb);

private:
    RenderGL* GetRenderGL() const { return static_cast<RenderGL*>(GetRender()); }
    // A new empty texture name; the old names go first.
    QNResultEnum Begin(int width, int height);
    // One level's bytes as the image's format lays them out.
    struct LevelBytes {
        const uint8_t* bytes;
        std::size_t size;
    };
    // A new texture of the image's size and format holding these levels.
    QNResultEnum Upload(ImageData* data, const std::vector<LevelBytes>& levels);

    unsigned int mName = 0;
    unsigned int mFramebuffer = 0;
    int mLevelCount = 0;
    bool mStoredCompressed = false;
    bool mLocked = false;
    std::vector<uint32_t> mBlock;
};

}  // namespace render
