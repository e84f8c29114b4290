/*
 * Binds an image either to a render-target texture, which it then owns, or to a texture resource
 * whose place in the root texture it records. Assign turns the resource's uv rectangle into a
 * pixel offset and scale, which HitTest uses to map image pixels to root-texture pixels. MapUV
 * applies the same rectangle to vertex texture coordinates. Release undoes both kinds and runs
 * from Assign and the destructor.
 */
#include "Core/Render/Image.h"

#include <cstring>

#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/ResourceTexture.h"

namespace render {

namespace {

// Truncation toward zero that stays defined for any float.
int TruncateToInt(float value) {
    // NaN is the only value unequal to itself.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return 2147483647;
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

}  // namespace

Image::Image(Texture* renderTarget) : mTexture(renderTarget), mRenderTarget(true) {
    // A null texture still makes a render-target image, sized 0 by 0.
    if (mTexture) {
        mWidth = mTexture->GetWidth();
        mHeight = mTexture->GetHeight();
    }
}

Image::~Image() { Release(); }

QNResultEnum Image::Assign(const resource::ResourcePtr<resource::ResourceTexture>& texture) {
    // Counted before the old one goes: it may be the same resource.
    resource::ResourcePtr<resource::ResourceTexture> held(texture);
    // Release clears the render-target flag and deletes such a texture, so assigning a resource
    // turns a target into a plain image.
    Release();
    mResource = held;
    if (!mResource) return QN_FAIL;
    mTexture = mResource->GetRootTexture();
    const base::ImageInfo& info = mResource->GetImageInfo();
    mWidth = info.rect.width;
    mHeight = info.rect.height;
    mRegionOffsetX = 0;
    mRegionOffsetY = 0;
    mRegionScaleX = 1.0f;
    mRegionScaleY = 1.0f;
    // Without a root texture the size stays set and the region stays identity, but HitTest is
    // always false.
    if (!mTexture) return QN_OK;
    const float tw = static_cast<float>(mTexture->GetWidth());
    const float th = static_cast<float>(mTexture->GetHeight());
    // Rounded to the nearest pixel: uv.x 0.25 on a 1024-wide texture gives 256.5, truncated to
    // 256.
    mRegionOffsetX = TruncateToInt(info.uv.x * tw + 0.5f);
    mRegionOffsetY = TruncateToInt(info.uv.y * th + 0.5f);
    // A degenerate region keeps the identity scale rather than infinities.
    if (tw * info.uv.width > 0.0f) mRegionScaleX = static_cast<float>(mWidth) / (tw * info.uv.width);
    if (th * info.uv.height > 0.0f) mRegionScaleY = static_cast<float>(mHeight) / (th * info.uv.height);
    return QN_OK;
}

bool Image::ReleasePixels() {
    // Only the sole holder may drop pixels, so another holder never loses them.
    if (mRenderTarget || !mResource || mResource.GetCount() != 1) return false;
    return mResource->ReleasePixels();
}

QNResultEnum Image::RestorePixels() { return mResource ? mResource->RestorePixels() : QN_OK; }

bool Image::HitTest(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || !mTexture) return false;
    // A render target has no region, so the pixel is tested as it is.
    if (!mResource) return mTexture->TestPixel(x, y);
    // Worked through: scale 1, offset 256 and x 10 give 266.5, truncated to 266.
    const int tx = TruncateToInt(mRegionScaleX * static_cast<float>(x) + static_cast<float>(mRegionOffsetX) + 0.5f);
    const int ty = TruncateToInt(mRegionScaleY * static_cast<float>(y) + static_cast<float>(mRegionOffsetY) + 0.5f);
    return mTexture->TestPixel(tx, ty);
}

QNResultEnum Image::MapUV(void* vertices, int count, int texCoordSet, const VertexFormat& format) const {
    if (!mResource || !mResource->GetImageInfo().atlas) return QN_OK;
    if (texCoordSet < 0 || static_cast<std::size_t>(texCoordSet) >= format.texCoordSets.size()) return QN_FAIL;
    const TexCoordSet& set = format.texCoordSets[static_cast<std::size_t>(texCoordSet)];
    if (set.components < 2) return QN_FAIL;
    const math::Rect& uv = mResource->GetImageInfo().uv;
    auto* bytes = static_cast<uint8_t*>(vertices);
    for (int i = 0; i < count; ++i) {
        uint8_t* at = bytes + static_cast<std::size_t>(i) * static_cast<std::size_t>(format.stride) +
                      static_cast<std::size_t>(set.offset);
        float t[2];
        // Copied through memcpy because the set's offset within a vertex need not suit float
        // alignment.
        std::memcpy(t, at, sizeof(t));
        // Only the first two components move: u 0.5 with uv width 0.25 and uv.x 0.5 becomes 0.625.
        t[0] = t[0] * uv.width + uv.x;
        t[1] = t[1] * uv.height + uv.y;
        std::memcpy(at, t, sizeof(t));
    }
    return QN_OK;
}

void Image::Release() {
    if (mRenderTarget) delete mTexture;
    mTexture = nullptr;
    mResource.Reset();
    mRenderTarget = false;
    mWidth = 0;
    mHeight = 0;
}

}  // namespace render
