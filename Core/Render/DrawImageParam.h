#pragma once

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"

namespace render {

class Image;
class VertexHook;

// Where an image stands against the request's origin, per axis.
enum ImageAnchor {
    IMAGE_ANCHOR_START = 0,   // left or top edge at the origin
    IMAGE_ANCHOR_END = 1,     // right or bottom edge at the origin
    IMAGE_ANCHOR_CENTER = 2,  // centred, without rounding
};

// The record of an image draw: a rectangle of the image (image pixels) as one
// quad, read against the context's colour, tint, shader and blend mode when
// the request draws.
class DrawImageParam : public GraphicsFriend {
public:
    // The whole image, anchors 0, no flips.
    explicit DrawImageParam(Image* image);
    DrawImageParam(Image* image, float sourceX, float sourceY, float sourceWidth, float sourceHeight);

    // The outer request's hook (when given), the context's transform and the
    // snap, then one indexed draw of two triangles.
    QNResultEnum Draw(VertexHook* outer);

    Image* image;
    int horizontalAnchor = IMAGE_ANCHOR_START;
    int verticalAnchor = IMAGE_ANCHOR_START;
    bool flipX = false;
    bool flipY = false;
    float sourceX = 0.0f;
    float sourceY = 0.0f;
    float sourceWidth = 0.0f;
    float sourceHeight = 0.0f;

private:
    // Narrows the part (x0, y0)-(x1, y1) of the source rectangle to the
    // picture's visible pixels and the margin its filter reaches; false
    // where that is not known or saves little. Outside it every pixel is
    // fully transparent, so what is left out would change nothing.
    bool VisiblePart(float& x0, float& y0, float& x1, float& y1) const;
    // The part of (x0, y0)-(x1, y1) drawn from opaque texels only, its filter
    // margin included, when it is wide enough to draw without blending.
    bool OpaqueCore(float x0, float y0, float x1, float y1, float& cx0, float& cy0, float& cx1, float& cy1) const;
};

}  // namespace render
