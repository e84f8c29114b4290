#pragma once

#include "Core/Base/Result.h"
#include "Core/Math/Matrix4.h"
#include "Core/Resource/ResourcePtr.h"

namespace resource {
class ResourceTexture;
}

namespace render {

class Texture;
class VertexFormat;

// A handle to a rectangle of a device texture: a whole image, a region of an
// atlas, or an off-screen render target. Image sizes are in pixels; the
// region's offset and scale map image pixels to texture pixels for hit tests.
class Image {
public:
    Image() = default;
    // A render-target image; takes the texture.
    explicit Image(Texture* renderTarget);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Holds the texture resource (one more count) and takes its size and its
    // place in the root texture.
    QNResultEnum Assign(const resource::ResourcePtr<resource::ResourceTexture>& texture);
    // Whether the pixel of the image is opaque enough to be hit. Points
    // outside the image are false without asking the texture.
    bool HitTest(int x, int y) const;
    // Moves the texture coordinates of set texCoordSet of count vertices into
    // the image's atlas region. Without an atlas nothing changes (0). 1 when
    // the format has no such set or it has fewer than 2 components.
    QNResultEnum MapUV(void* vertices, int count, int texCoordSet, const VertexFormat& format) const;
    // Lets go of the resource (the last holder unloads it) and deletes a
    // render target's texture.
    void Release();
    // The device drops the pixels of a texture that this image alone holds,
    // until RestorePixels decodes them again (see Texture::ReleasePixels);
    // false where they stay: shared, an atlas region, a target.
    bool ReleasePixels();
    QNResultEnum RestorePixels();

    Texture* GetTexture() const { return mTexture; }
    resource::ResourceTexture* GetResource() const { return mResource.Get(); }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetRegionOffsetX() const { return mRegionOffsetX; }
    int GetRegionOffsetY() const { return mRegionOffsetY; }

    // A render target's own projection (identity unless built) and the
    // offset and scale that a drawing context over it takes into its state.
    math::Matrix4& GetTargetProjection() { return mTargetProjection; }
    const math::Matrix4& GetTargetProjection() const { return mTargetProjection; }
    float GetTargetOffsetX() const { return mTargetOffsetX; }
    float GetTargetOffsetY() const { return mTargetOffsetY; }
    float GetTargetScaleX() const { return mTargetScaleX; }
    float GetTargetScaleY() const { return mTargetScaleY; }
    void SetTargetOffset(float x, float y) {
        mTargetOffsetX = x;
        mTargetOffsetY = y;
    }
    void SetTargetScale(float x, float y) {
        mTargetScaleX = x;
        mTargetScaleY = y;
    }

private:
    resource::ResourcePtr<resource::ResourceTexture> mResource;
    Texture* mTexture = nullptr;  // the root texture; owned only by a render target
    int mWidth = 0;
    int mHeight = 0;
    int mRegionOffsetX = 0;
    int mRegionOffsetY = 0;
    float mRegionScaleX = 1.0f;
    float mRegionScaleY = 1.0f;
    bool mRenderTarget = false;
    math::Matrix4 mTargetProjection;
    float mTargetOffsetX = 0.0f;
    float mTargetOffsetY = 0.0f;
    float mTargetScaleX = 1.0f;
    float mTargetScaleY = 1.0f;
};

}  // namespace render
