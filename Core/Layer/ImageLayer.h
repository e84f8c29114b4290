#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"

namespace render {
class Image;
}

namespace layer {

// One image, placed against the layer's origin by its alignments, hit only
// where its pixels are opaque.
class ImageLayer : public Layer {
public:
    // Per axis, where the image stands against the origin.
    enum Alignment {
        ALIGN_START = 0,  // left or top edge at the origin
        ALIGN_END = 1,    // right or bottom edge at the origin
        ALIGN_CENTER = 2,
    };

    ImageLayer();
    // Deletes an owned image.
    ~ImageLayer() override;

    QNResultEnum DrawContent(render::Graphics* graphics) override;
    void UpdateContentBounds() override;
    // The image's hit mask at the pixel under the point.
    bool HitTestPoint(const math::Vector3& point) override;
    // An owned image gives up its texture and stays, empty; an image that
    // is not owned belongs to someone who may show it elsewhere.
    void ReleasePictures() override;

    // An owned current image is released and deleted first, unless it is
    // the one given again.
    void SetImage(render::Image* image, bool owns);
    render::Image* GetImage() const { return mImage; }

    int GetHorizontalAlignment() const { return mHorizontalAlignment; }
    void SetHorizontalAlignment(int alignment) { mHorizontalAlignment = alignment; }
    int GetVerticalAlignment() const { return mVerticalAlignment; }
    void SetVerticalAlignment(int alignment) { mVerticalAlignment = alignment; }

private:
    void DeleteOwnedImage();

    render::Image* mImage = nullptr;
    bool mOwnsImage = false;
    int mHorizontalAlignment = ALIGN_START;
    int mVerticalAlignment = ALIGN_START;
};

}  // namespace layer
