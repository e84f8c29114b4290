#pragma once

#include <cstddef>
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/BoundingBox.h"

namespace render {
class Image;
class Render;
}  // namespace render

namespace layer {

// A group of layers that do not move and lie next to each other in the
// drawing order, drawn once into a render target the size of their box and
// from then on shown as one quad: the screen is filled once a frame instead
// of once per layer. The group may be moved (it is then drawn again);
// Invalidate draws it again. The children draw one by one, as without the
// group, wherever its picture would show them otherwise:
// - while its effective opacity is below 1, each child at its own opacity:
//   one opacity over the flattened picture would blend overlapping children
//   differently;
// - while it is turned or scaled: the picture holds the children where
//   they lie on the screen, and would be turned or scaled once more;
// - while a child draws additively: added into the picture, it would be
//   blended over what lies below the group instead of added to it.
class CachedLayer : public Layer {
public:
    // opaque: the first child covers the whole box with full alpha, so the
    // quad is drawn without blending. Otherwise the quad is blended as the
    // children would have been.
    explicit CachedLayer(bool opaque);
    ~CachedLayer() override;

    // Off, every group draws its children one by one and the screens build
    // their still layers without groups: the plain drawing, which a
    // group's picture must give again. On by default.
    static void SetCaching(bool on);
    static bool IsCaching();

    QNResultEnum Draw(render::Graphics* graphics) override;
    void Invalidate() { mValid = false; }
    // The part of the plane kept, for children whose boxes say nothing (the
    // objects of a scene); by default the children's box.
    void SetArea(float x, float y, float width, float height);
    // Null until the first draw.
    render::Image* GetTarget() const { return mTarget; }
    // For a group drawn once: when its picture has been drawn, the pictures
    // of the image layers inside that nothing else holds give their pixels
    // back to the device, and are decoded again from their files before the
    // group is drawn again. Not for a group drawn again as it fades or pages.
    void ReleasePicturesOnceDrawn() { mReleasePictures = true; }
    // The group's picture goes with the children's; a later draw makes it
    // again from what they still show.
    void ReleasePictures() override;
    // For a group drawn once and built child by child: draws the children
    // added since the last call into the picture now, in a scene of its own,
    // and has their pictures give their pixels back at once. Built so, the
    // group holds one child's pixels at a time besides its picture, where a
    // group drawn at its first frame holds all of them until that frame is
    // replayed. The picture's box is the children's at the first call; a
    // child added later is cut to it. While a scene is open (inside a frame)
    // nothing is drawn: the next draw makes the picture, as without the call.
    QNResultEnum DrawNewChildrenNow(render::Render* render);

private:
    // Whether the picture can show the children now, as the children drawn
    // one by one would (see the class's note); origin: where the world puts
    // this layer's origin, as WorldOrigin() gives it.
    bool CanShowPicture(math::Vector3& origin);
    // The children one by one, their pictures read again if they had gone.
    QNResultEnum DrawChildren(render::Graphics* graphics);
    QNResultEnum Compose(render::Render* render, std::size_t first);
    // Tells the picture of a translucent group where it is opaque.
    void NoteOpaqueCore();
    math::Vector3 WorldOrigin();
    // Over the image layers of the subtree, released (or restored).
    QNResultEnum SetPicturesReleased(bool released);

    bool mOpaque;
    bool mValid = false;
    bool mReleasePictures = false;
    // Released once the frame count passes the one the picture was made in.
    bool mReleaseDue = false;
    bool mReleased = false;
    uint64_t mComposedBefore = 0;
    // Children in the picture, for DrawNewChildrenNow.
    std::size_t mDrawnChildren = 0;
    render::Image* mTarget = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    math::Vector3 mOrigin;
    bool mHasArea = false;
    math::BoundingBox mArea;
};

}  // namespace layer
