#pragma once

#include <cstddef>
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Render/PixelGrid.h"

namespace render {
class Image;
class Render;
}  // namespace render

namespace layer {

// A group of layers that do not move and lie next to each other in the
// drawing order, drawn once into a render target the size of their box and
// from then on shown as one quad: the screen is filled once a frame instead
// of once per layer. The picture is made in the pixels of the surface the
// group is drawn onto (the screen, the target the frames draw the design
// into, or an enclosing group's picture), whose scale and offset it reads
// from that surface's projection: each of its pixels is one of the
// surface's, the children are drawn into it as they would be drawn there
// (filtered once, at the same places), and it is shown pixel for pixel,
// not filtered again. It is shown again only while the group lies on the
// surface as it did when the picture was drawn, or moved by whole pixels
// of the surface; any other move, scale or turn, or another scale of the
// surface, draws it again. Invalidate draws it again too. A group has no
// content: its own colour and tint reach no pixel, and while it shows its
// picture its children's hooks run only as the picture is drawn. The
// picture gives what the children drawn one by one give, but for rounding:
// a translucent picture is blended once where the children are blended one
// after the other, each result rounded to the screen's 8 bits, so the two
// may differ by a level or two where translucent children overlap. On a
// screen whose rows lie the other way up from a target's, the children are
// drawn into the picture 1/256 of a pixel lower, so that an edge through
// pixel centres covers the rows it covers there: a level more. The
// children draw one by one, as without the group, wherever its picture
// could not give their pixels:
// - while its effective opacity is below 1, each child at its own opacity:
//   one opacity over the flattened picture would blend overlapping children
//   differently;
// - while it is turned or scaled: the picture would have to be drawn again
//   at every step;
// - while a child draws additively: added into the picture, it would be
//   blended over what lies below the group instead of added to it;
// - on a surface whose projection is not a scale and a move along its axes
//   (one that turns, mirrors or divides by depth), or whose size in pixels
//   is not known: no picture's pixels would be the surface's.
class CachedLayer : public Layer {
public:
    // opaque: the first child covers the whole box with full alpha, so the
    // quad is drawn without blending: whole where its box lies on whole
    // pixels of the surface, else all but its edge's pixels, which the
    // children may cover in part. Otherwise the quad is blended as the
    // children would have been.
    explicit CachedLayer(bool opaque);
    ~CachedLayer() override;

    // Off, every group draws its children one by one and the screens build
    // their still layers without groups: the plain drawing, which a
    // group's picture must give again. On by default. The one switch of
    // the drawing's shortcuts: off, no frame is skipped or drawn in part
    // either (render::FrameSkip::SetShortcuts).
    static void SetCaching(bool on);
    static bool IsCaching();

    // Where the world puts the group's origin, and its two unit steps (x
    // and y) from there, in design space.
    struct Pose {
        math::Vector3 origin;
        math::Vector3 right;
        math::Vector3 down;
    };

    // The group's hooks run as a plain layer's do, around its picture or
    // its children.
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
    // child added later is cut to it. The picture is made in the pixels of
    // the surface the frames draw the design into (the render's frame
    // target, else the screen); drawn onto another, it is made again. While
    // a scene is open (inside a frame) nothing is drawn: the next draw makes
    // the picture, as without the call.
    QNResultEnum DrawNewChildrenNow(render::Render* render);

private:
    // Whether a picture can show the children now, as the children drawn
    // one by one would (see the class's note); pose: the group's now.
    bool CanShowPicture(Pose& pose);
    // Whether the picture drawn holds what the children give in the pose on
    // a surface of that grid: the one it was drawn in, moved by (dx, dy),
    // whole pixels of the surface.
    bool ShowsPicture(const Pose& pose, const render::PixelGrid& grid, float& dx, float& dy) const;
    QNResultEnum DrawPictureOrChildren(render::Graphics* graphics);
    // The children one by one, their pictures read again if they had gone.
    QNResultEnum DrawChildren(render::Graphics* graphics);
    QNResultEnum Compose(render::Render* render, const Pose& pose, const render::PixelGrid& grid, std::size_t first);
    // Tells the picture of a translucent group where it is opaque.
    void NoteOpaqueCore();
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
    // The pose the picture was drawn in, the grid of the surface it was
    // drawn for, and the surface pixel its pixel 0, 0 stood on then.
    Pose mPose;
    render::PixelGrid mGrid;
    float mLeft = 0.0f;
    float mTop = 0.0f;
    // The picture's box came out whole pixels of the surface, with no edge
    // the children may have covered in part.
    bool mAligned = false;
    bool mHasArea = false;
    math::BoundingBox mArea;
};

}  // namespace layer
