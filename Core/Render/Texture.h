#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/Result.h"

namespace render {

class BitArray;
class ImageData;
class Render;

// A device texture: a decoded image, an off-screen render target or a
// texture the program writes into. Registered with its renderer for its whole
// life; keeps a one-bit-per-pixel alpha mask for pixel-exact hit tests.
class Texture {
public:
    explicit Texture(Render* render);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Makes the device texture with every level of the decoded image and
    // fills the hit mask. The image may give up its decoded pixels on the
    // way (ImageData::ReleaseDecoded): one image makes one texture.
    virtual QNResultEnum CreateFromImage(ImageData* data) = 0;
    virtual QNResultEnum CreateRenderTarget(int width, int height) = 0;
    virtual QNResultEnum CreateDynamic(int width, int height) = 0;
    // The hit-mask bit of the pixel; false outside the texture or without a
    // mask.
    virtual bool TestPixel(int x, int y) const;
    // A render target or dynamic texture is made again, empty, with its size.
    virtual QNResultEnum OnResetDevice() = 0;
    virtual QNResultEnum OnLostDevice() = 0;
    // Dynamic textures only: 32-bit pixels, pitch in bytes, pixel count =
    // pitch x height / 4.
    virtual QNResultEnum Lock(int& pixelCount, int& pitch, uint32_t*& bits) = 0;
    virtual QNResultEnum Unlock() = 0;
    // A texture made from an image may give its pixels back to the device
    // while nothing draws it; its size, hit mask and opacity stay. It is
    // drawn again only once CreateFromImage has filled it again. False
    // where the device keeps nothing to give (targets, dynamic textures).
    virtual bool ReleasePixels() { return false; }
    bool HasPixels() const { return !mPixelsReleased; }

    Render* GetRender() const { return mRender; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    bool IsRenderTarget() const { return mRenderTarget; }
    bool IsDynamic() const { return mDynamic; }
    // Every pixel of the image it was made from has full alpha (decided
    // when the image is read; render targets and dynamic textures never).
    bool IsOpaque() const { return mOpaque; }
    // The smallest rectangle (x, y, right, bottom, exclusive) holding every
    // pixel that is not fully transparent, decided with the opacity; the
    // whole texture where nothing was looked into.
    void GetVisibleBounds(int& x0, int& y0, int& x1, int& y1) const;
    // The largest rectangle (exclusive right and bottom) at least
    // kOpaqueCoreMinSide on each side whose every pixel has full alpha,
    // decided with the opacity; false where there is none or nothing was
    // looked into.
    bool GetOpaqueCore(int& x0, int& y0, int& x1, int& y1) const;
    // A render target's pixels are never read back: whoever draws into it
    // may say which rectangle it left opaque (an empty one: none). Ignored
    // on other textures.
    void SetTargetOpaqueCore(int x0, int y0, int x1, int y1);
    // A smaller core is never drawn on its own (DrawImageParam), so it is
    // not looked for: a page of glyphs then costs one pass.
    static constexpr int kOpaqueCoreMinSide = 136;

protected:
    void SetSize(int width, int height) {
        mWidth = width;
        mHeight = height;
    }
    // Every creation ends here: the texture holds new pixels.
    void SetKind(bool renderTarget, bool dynamic) {
        mRenderTarget = renderTarget;
        mDynamic = dynamic;
        mPixelsReleased = false;
        if (renderTarget || dynamic) {
            mOpaque = false;
            mVisibleX1 = -1;
            mCoreX1 = 0;
        }
        MarkChanged();
    }
    // The pixels changed (a dynamic texture's unlock): a frame that draws
    // it is not the frame before.
    void MarkChanged();
    // The device-neutral part of CreateFromImage: the size is taken from the
    // image, every level's bytes are read (rows tightly packed: pixels, or
    // 4x4 blocks for DXT formats) and the hit mask is filled. Each level is
    // exactly as large as its format and size make it.
    QNResultEnum ReadImage(ImageData* data, std::vector<std::vector<uint8_t>>& levels);
    // The same for a one-level 32-bit image the decoder shows in place
    // (ImageData::ViewPixels): level 0's bytes, valid while the decoder
    // holds them, or null, with nothing changed, where it shows none.
    const uint8_t* ViewImage(ImageData* data);
    void DropHitMask();
    void MarkPixelsReleased();
    // Opacity and visible bounds from level 0's 0xAARRGGBB pixels (null:
    // not known).
    void ReadAlpha(const uint8_t* pixels);
    // The opaque core of level 0's pixels within the visible bounds, at
    // least minSide on each side.
    void FindOpaqueCore(const uint8_t* pixels, int minSide = kOpaqueCoreMinSide);

private:
    friend class Render;

    Render* mRender;
    int mWidth = 0;
    int mHeight = 0;
    bool mRenderTarget = false;
    bool mDynamic = false;
    bool mOpaque = false;
    bool mPixelsReleased = false;
    // Visible bounds; a right edge below 0 stands for the whole texture.
    int mVisibleX0 = 0;
    int mVisibleY0 = 0;
    int mVisibleX1 = -1;
    int mVisibleY1 = -1;
    // Opaque core; empty where the right edge is not past the left.
    int mCoreX0 = 0;
    int mCoreY0 = 0;
    int mCoreX1 = 0;
    int mCoreY1 = 0;
    std::unique_ptr<BitArray> mHitMask;
};

}  // namespace render
