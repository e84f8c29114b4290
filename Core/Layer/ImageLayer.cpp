/*
 * Draws one image and supplies its content box and per-pixel hit test, both placed against the
 * origin by the two alignments. When the layer owns the image, it releases and deletes it on
 * replacement and on destruction. Bounds are marked invalid whenever the image changes, so the
 * next refresh recomputes the box from the image's size.
 */
#include "Core/Layer/ImageLayer.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"

namespace layer {

namespace {

// The range an image of that size covers on one axis; an alignment that is
// none of the three leaves the range as it was.
void AlignedRange(int alignment, float size, float& from, float& to) {
    // With a width of 100, center gives -50 to 50, start gives 0 to 100 and end gives -100 to 0.
    switch (alignment) {
        case ImageLayer::ALIGN_START:
            from = 0.0f;
            to = size;
            break;
        case ImageLayer::ALIGN_END:
            from = -size;
            to = 0.0f;
            break;
        case ImageLayer::ALIGN_CENTER:
            from = -size * 0.5f;
            to = size * 0.5f;
            break;
        default:
            break;
    }
}

// The distance of a local coordinate from the image's near edge.
float FromImageEdge(int alignment, float p, float size) {
    // The inverse of the ranges above: for center alignment and width 100, p = -50 gives 0 and p =
    // 50 gives 100.
    if (alignment == ImageLayer::ALIGN_END) return p + size;
    if (alignment == ImageLayer::ALIGN_CENTER) return p + size * 0.5f;
    return p;
}

}  // namespace

ImageLayer::ImageLayer() {
    mHasContent = true;
    // Content bounds start invalid, so the first refresh measures the image.
    mContentBoundsValid = false;
}

ImageLayer::~ImageLayer() { DeleteOwnedImage(); }

void ImageLayer::DeleteOwnedImage() {
    if (!mOwnsImage || !mImage) return;
    mImage->Release();
    delete mImage;
    mImage = nullptr;
}

void ImageLayer::SetImage(render::Image* image, bool owns) {
    // Giving the same image again keeps it alive while its ownership flag is rewritten.
    if (image != mImage) DeleteOwnedImage();
    mImage = image;
    mOwnsImage = owns;
    mContentBoundsValid = false;
}

void ImageLayer::ReleasePictures() {
    if (mOwnsImage && mImage) {
        // The image object stays assigned; only an owned one is released, and its box is
        // recomputed at the next refresh.
        mImage->Release();
        mContentBoundsValid = false;
    }
    Layer::ReleasePictures();
}

QNResultEnum ImageLayer::DrawContent(render::Graphics* graphics) {
    if (!mImage) return QN_OK;
    // The scope applies the layer's transform, color and blend for this request and restores the
    // graphics state when it ends.
    ContentDrawScope scope(graphics, this, true);
    auto request = graphics->DrawImage(mImage);
    request->horizontalAnchor = mHorizontalAlignment;
    request->verticalAnchor = mVerticalAlignment;
    return QN_OK;
}

void ImageLayer::UpdateContentBounds() {
    // An image without pixels (released) has no box either.
    if (!mImage || mImage->GetWidth() <= 0 || mImage->GetHeight() <= 0) {
        mContentBox = EmptyBox();
        return;
    }
    const float w = static_cast<float>(mImage->GetWidth());
    const float h = static_cast<float>(mImage->GetHeight());
    AlignedRange(mHorizontalAlignment, w, mContentBox.min.x, mContentBox.max.x);
    AlignedRange(mVerticalAlignment, h, mContentBox.min.y, mContentBox.max.y);
    // The image is flat, so its box has zero depth.
    mContentBox.min.z = 0.0f;
    mContentBox.max.z = 0.0f;
}

bool ImageLayer::HitTestPoint(const math::Vector3& point) {
    if (!mImage) return false;
    const float dx = FromImageEdge(mHorizontalAlignment, point.x, static_cast<float>(mImage->GetWidth()));
    const float dy = FromImageEdge(mVerticalAlignment, point.y, static_cast<float>(mImage->GetHeight()));
    // Adding 0.5 before the int conversion rounds a positive distance to the nearest pixel: 3.6
    // goes to 4.
    return mImage->HitTest(static_cast<int>(dx + 0.5f), static_cast<int>(dy + 0.5f));
}

}  // namespace layer
