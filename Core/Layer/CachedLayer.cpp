#include "Core/Layer/CachedLayer.h"

#include <algorithm>
#include <cmath>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/FrameSkip.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderState.h"
#include "Core/Render/Texture.h"

namespace layer {

namespace {

constexpr float kExact = 1.0f / 1024.0f;

CachedLayer::Pose PoseOf(Transform& transform) {
    CachedLayer::Pose pose;
    math::Vector3 right, down;
    transform.TransformPoint(math::Vector3{0.0f, 0.0f, 0.0f}, pose.origin);
    transform.TransformPoint(math::Vector3{1.0f, 0.0f, 0.0f}, right);
    transform.TransformPoint(math::Vector3{0.0f, 1.0f, 0.0f}, down);
    pose.right = right - pose.origin;
    pose.down = down - pose.origin;
    return pose;
}

// Whether the pose moves without turning or scaling, within the tolerance.
bool MovesOnly(const CachedLayer::Pose& pose) {
    return std::fabs(pose.right.x - 1.0f) <= kExact && std::fabs(pose.right.y) <= kExact &&
           std::fabs(pose.down.x) <= kExact && std::fabs(pose.down.y - 1.0f) <= kExact;
}

// Moves without turning or scaling at all.
bool MovesExactly(const CachedLayer::Pose& pose) {
    return pose.right.x == 1.0f && pose.right.y == 0.0f && pose.down.x == 0.0f && pose.down.y == 1.0f;
}

// The part of a coordinate past the whole pixel at or below it.
float PixelFraction(float value) { return value - std::floor(value); }

// A surface coordinate within the tolerance of a whole pixel is on it: the
// device places vertices in far coarser steps than that.
float OnPixel(float value) {
    const float whole = std::round(value);
    return std::fabs(value - whole) <= kExact ? whole : value;
}

// On a surface whose rows lie the other way up from the picture's, an edge
// through the centres of a row of pixels covers that row on the one and
// not on the other: the children are drawn into the picture moved down by
// one of the device's smallest steps (1/256 of a pixel), so that such an
// edge falls as on the surface. Texels move by as little, less than a
// level.
float RowTieNudge(const render::PixelGrid& grid) { return grid.rowsTurned ? 1.0f / 256.0f : 0.0f; }

// The colour, shader and transform a picture is drawn with, put back when
// it has gone: its own pixels at full strength, placed by the draw itself.
class PictureDrawScope {
public:
    explicit PictureDrawScope(render::Graphics* graphics)
        : mGraphics(graphics),
          mTransform(graphics->GetTransform()),
          mColor(graphics->GetColor()),
          mShaderType(graphics->GetShaderType()),
          mShader(graphics->GetShader()) {
        graphics->SetTransform(nullptr);
        graphics->SetShaderType(render::SHADER_TYPE_TEXTURED_MULT);
        graphics->SetColor(math::Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
    ~PictureDrawScope() {
        if (mShaderType == render::SHADER_TYPE_CUSTOM)
            mGraphics->SetShader(mShader);
        else
            mGraphics->SetShaderType(mShaderType);
        mGraphics->SetColor(mColor);
        mGraphics->SetTransform(mTransform);
    }
    PictureDrawScope(const PictureDrawScope&) = delete;
    PictureDrawScope& operator=(const PictureDrawScope&) = delete;

private:
    render::Graphics* mGraphics;
    render::LayerTransformInterface* mTransform;
    math::Color mColor;
    int mShaderType;
    render::Shader* mShader;
};

// Whether a shown layer below draws additively: the additive flag (image,
// text and mesh layers honour it) or an effect with intense particles.
bool HoldsAdditive(const Layer& layer) {
    for (const Layer* child : layer.GetChildren()) {
        if (!child->IsVisible()) continue;
        if (child->IsAdditive()) return true;
        const auto* particles = dynamic_cast<const ParticlesLayer*>(child);
        if (particles && particles->GetEmitter() && particles->GetEmitter()->DrawsAdditively()) return true;
        if (HoldsAdditive(*child)) return true;
    }
    return false;
}

// Where a child picture's opaque middle lands in the group's picture, the
// picture is opaque as well: every blend the layers draw with adds to a
// pixel's alpha and none takes from it. Only a picture drawn whole at full
// alpha, moved but not scaled or turned, is taken. On the surface's pixels
// it is filtered wherever its texels are not the pixels: a middle between
// pixels mixes its edge with its ring, and one the surface scales reaches
// further (the sampler blends the next coarser level in too), so each edge
// comes in by what the filter reaches. (left, top) is the surface pixel at
// the picture's pixel 0, 0.
bool ChildOpaqueCore(ImageLayer& layer, const render::PixelGrid& grid, float left, float top, int& x0, int& y0, int& x1,
                     int& y1) {
    render::Image* image = layer.GetImage();
    const render::Texture* texture = image ? image->GetTexture() : nullptr;
    if (!layer.IsVisible() || !texture || image->GetWidth() != texture->GetWidth() ||
        image->GetHeight() != texture->GetHeight() || layer.GetEffectiveOpacity() < 1.0f || layer.GetColor().a < 1.0f)
        return false;
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    if (!texture->GetOpaqueCore(cx0, cy0, cx1, cy1)) return false;
    const CachedLayer::Pose pose = PoseOf(layer.GetWorldTransform());
    if (!MovesExactly(pose)) return false;
    const math::BoundingBox& box = layer.GetContentBox();
    const float x = pose.origin.x + box.min.x;
    const float y = pose.origin.y + box.min.y;
    const float from[2] = {OnPixel(grid.PixelX(x + static_cast<float>(cx0))) - left,
                           OnPixel(grid.PixelY(y + static_cast<float>(cy0))) - top};
    const float to[2] = {OnPixel(grid.PixelX(x + static_cast<float>(cx1))) - left,
                         OnPixel(grid.PixelY(y + static_cast<float>(cy1))) - top};
    const bool scaled = grid.scaleX != 1.0f || grid.scaleY != 1.0f;
    const bool between = from[0] != std::floor(from[0]) || from[1] != std::floor(from[1]);
    const int margin = scaled    ? static_cast<int>(std::ceil(3.0f * std::max({grid.scaleX, grid.scaleY, 1.0f}))) + 1
                       : between ? 1
                                 : 0;
    x0 = static_cast<int>(std::ceil(from[0])) + margin;
    y0 = static_cast<int>(std::ceil(from[1])) + margin;
    x1 = static_cast<int>(std::floor(to[0])) - margin;
    y1 = static_cast<int>(std::floor(to[1])) - margin;
    return x1 > x0 && y1 > y0;
}

}  // namespace

CachedLayer::CachedLayer(bool opaque) : mOpaque(opaque) {}

void CachedLayer::SetCaching(bool on) { render::FrameSkip::SetShortcuts(on); }

bool CachedLayer::IsCaching() { return render::FrameSkip::AreShortcutsOn(); }

CachedLayer::~CachedLayer() { delete mTarget; }

// first: the children already in the picture, drawn over rather than again.
QNResultEnum CachedLayer::Compose(render::Render* render, const Pose& pose, const render::PixelGrid& grid,
                                  std::size_t first) {
    if (!render) return QN_FAIL;
    if (first == 0 || !mTarget) {
        first = 0;
        mPose = pose;
        mGrid = grid;
        RefreshBounds(this);
        const math::BoundingBox& box = mHasArea ? mArea : GetSubtreeBox();
        if (IsEmptyBox(box)) {
            mValid = true;
            mDrawnChildren = GetChildren().size();
            return QN_OK;
        }
        // The box where the world puts it on the surface, widened to whole
        // pixels: each pixel of the picture is one of the surface's, so the
        // children are filtered once, into it, as they would be onto the
        // surface.
        math::BoundingBox onSurface = EmptyBox();
        for (const float x : {box.min.x, box.max.x}) {
            for (const float y : {box.min.y, box.max.y}) {
                math::Vector3 corner;
                GetWorldTransform().TransformPoint(math::Vector3{x, y, 0.0f}, corner);
                onSurface.Extend(math::Vector3{OnPixel(grid.PixelX(corner.x)), OnPixel(grid.PixelY(corner.y)), 0.0f});
            }
        }
        mLeft = std::floor(onSurface.min.x);
        mTop = std::floor(onSurface.min.y);
        const int width = static_cast<int>(std::ceil(onSurface.max.x) - mLeft);
        const int height = static_cast<int>(std::ceil(onSurface.max.y) - mTop);
        if (width <= 0 || height <= 0) return QN_FAIL;
        mAligned = onSurface.min.x == mLeft && onSurface.min.y == mTop &&
                   onSurface.max.x == std::ceil(onSurface.max.x) && onSurface.max.y == std::ceil(onSurface.max.y);
        if (!mTarget || mTarget->GetWidth() != width || mTarget->GetHeight() != height) {
            delete mTarget;
            mTarget = nullptr;
            if (QNResultEnum r = render->CreateRenderTarget(width, height, mTarget, true)) return r;
        }
        // The children draw in world space through the surface's grid, the
        // picture's corner at the target's origin; a scissor maps alike.
        math::Matrix4 toPicture;
        toPicture.SetScale(math::Vector3{grid.scaleX, grid.scaleY, 1.0f});
        toPicture.SetTranslation(math::Vector3{grid.offsetX - mLeft, grid.offsetY - mTop + RowTieNudge(grid), 0.0f});
        math::Matrix4& projection = mTarget->GetTargetProjection();
        if (QNResultEnum r =
                render->MakeProjection(static_cast<float>(width), static_cast<float>(height), false, projection))
            return r;
        projection = toPicture * projection;
        mTarget->SetTargetScale(grid.scaleX, grid.scaleY);
        mTarget->SetTargetOffset(grid.offsetX - mLeft, grid.offsetY - mTop);
    }
    {
        // Outside a frame this opens a scene of its own and replays it when
        // it goes; inside one, the frame's replay draws it.
        render::Graphics target(mTarget);
        const math::Color clear{0.0f, 0.0f, 0.0f, 0.0f};
        if (first == 0) {
            if (QNResultEnum r = target.Clear(render::CLEAR_TARGET, &clear, 1.0f, 0)) return r;
        }
        // The picture holds the children at full opacity, as the group
        // shows them (DrawNewChildrenNow may run while an ancestor fades).
        OverrideOpacity(1.0f, 1.0f);
        QNResultEnum result = QN_OK;
        for (std::size_t i = first; i < GetChildren().size() && result == QN_OK; ++i)
            result = GetChildren()[i]->Draw(&target);
        if (!result) NoteOpaqueCore();
        UpdateOpacity();
        if (result) return result;
    }
    mValid = true;
    mDrawnChildren = GetChildren().size();
    return QN_OK;
}

namespace {

template <class Visit>
void ForEachImageLayer(Layer* layer, const Visit& visit) {
    for (Layer* child : layer->GetChildren()) {
        if (auto* image = dynamic_cast<ImageLayer*>(child)) visit(*image);
        ForEachImageLayer(child, visit);
    }
}

void ReleaseImagePixels(ImageLayer& layer) {
    if (render::Image* image = layer.GetImage()) {
        static_cast<void>(image->ReleasePixels());  // false: these pixels stay
    }
}

}  // namespace

QNResultEnum CachedLayer::SetPicturesReleased(bool released) {
    QNResultEnum result = QN_OK;
    ForEachImageLayer(this, [&](ImageLayer& layer) {
        render::Image* image = layer.GetImage();
        if (!image) return;
        if (released) {
            ReleaseImagePixels(layer);
        } else if (QNResultEnum r = image->RestorePixels()) {
            result = r;
        }
    });
    mReleased = released;
    return result;
}

void CachedLayer::ReleasePictures() {
    delete mTarget;
    mTarget = nullptr;
    mValid = false;
    mReleaseDue = false;
    mReleased = false;
    Layer::ReleasePictures();
}

QNResultEnum CachedLayer::DrawNewChildrenNow(render::Render* render) {
    if (!IsCaching() || !render || render->IsSceneOpen()) return QN_OK;
    UpdateWorldTransform();
    // A group that draws its children one by one needs no picture.
    Pose pose;
    render::PixelGrid grid;
    if (!CanShowPicture(pose) || !render::PixelGrid::OfFrames(*render, grid)) return QN_OK;
    float dx = 0.0f, dy = 0.0f;
    const std::size_t first = ShowsPicture(pose, grid, dx, dy) && dx == 0.0f && dy == 0.0f ? mDrawnChildren : 0;
    if (first == 0 && mReleased) {
        if (QNResultEnum r = SetPicturesReleased(false)) return r;
    }
    if (first == GetChildren().size() && mValid) return QN_OK;
    if (QNResultEnum r = Compose(render, pose, grid, first)) return r;
    // Replayed when the scene above closed; once drawn, the pixels are in
    // the picture and the children's textures free their memory when they go.
    render->FinishReplayed();
    for (std::size_t i = first; i < GetChildren().size(); ++i) {
        Layer* child = GetChildren()[i];
        if (auto* image = dynamic_cast<ImageLayer*>(child)) ReleaseImagePixels(*image);
        ForEachImageLayer(child, ReleaseImagePixels);
    }
    mReleased = true;
    mReleaseDue = false;
    return QN_OK;
}

void CachedLayer::NoteOpaqueCore() {
    // The largest middle of the children's: a translucent group drawn
    // with it known draws that part without blending, and a frame drawn in
    // parts leaves out what changed behind it.
    render::Texture* texture = mTarget ? mTarget->GetTexture() : nullptr;
    if (!texture) return;
    if (mOpaque) {
        // The first child covers the box: where the box lies between
        // pixels, the pixels of its edge may be covered in part, the rest
        // whole.
        const int edge = mAligned ? 0 : 1;
        texture->SetTargetOpaqueCore(edge, edge, texture->GetWidth() - edge, texture->GetHeight() - edge);
        return;
    }
    int best[4] = {0, 0, 0, 0};
    int64_t bestArea = 0;
    for (Layer* child : GetChildren()) {
        auto* image = dynamic_cast<ImageLayer*>(child);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!image || !ChildOpaqueCore(*image, mGrid, mLeft, mTop, x0, y0, x1, y1)) continue;
        const int64_t area = static_cast<int64_t>(x1 - x0) * (y1 - y0);
        if (area <= bestArea) continue;
        bestArea = area;
        best[0] = x0;
        best[1] = y0;
        best[2] = x1;
        best[3] = y1;
    }
    texture->SetTargetOpaqueCore(best[0], best[1], best[2], best[3]);
}

bool CachedLayer::CanShowPicture(Pose& pose) {
    pose = PoseOf(GetWorldTransform());
    return MovesOnly(pose) && !HoldsAdditive(*this);
}

bool CachedLayer::ShowsPicture(const Pose& pose, const render::PixelGrid& grid, float& dx, float& dy) const {
    // Turns, scales and parts of a surface pixel change what the children
    // leave in each pixel; z reaches no pixel.
    if (!mValid || pose.right.x != mPose.right.x || pose.right.y != mPose.right.y || pose.down.x != mPose.down.x ||
        pose.down.y != mPose.down.y || grid.scaleX != mGrid.scaleX || grid.scaleY != mGrid.scaleY)
        return false;
    const float x = grid.PixelX(pose.origin.x), y = grid.PixelY(pose.origin.y);
    const float wasX = mGrid.PixelX(mPose.origin.x), wasY = mGrid.PixelY(mPose.origin.y);
    if (PixelFraction(x) != PixelFraction(wasX) || PixelFraction(y) != PixelFraction(wasY)) return false;
    dx = std::round(x - wasX);
    dy = std::round(y - wasY);
    return true;
}

void CachedLayer::SetArea(float x, float y, float width, float height) {
    mHasArea = true;
    mArea.min = math::Vector3{x, y, 0.0f};
    mArea.max = math::Vector3{x + width, y + height, 0.0f};
    mValid = false;
}

QNResultEnum CachedLayer::DrawChildren(render::Graphics* graphics) {
    if (mReleased) {
        if (QNResultEnum r = SetPicturesReleased(false)) return r;
        // Given back again once a frame that shows the picture instead has
        // been replayed.
        render::Render* render = graphics->GetRender();
        mReleaseDue = mReleasePictures && mValid && render;
        if (render) mComposedBefore = render->GetReplayedFrameCount();
    }
    return DrawContentAndChildren(graphics);
}

QNResultEnum CachedLayer::Draw(render::Graphics* graphics) {
    if (!IsVisible()) return QN_OK;
    if (QNResultEnum r = RunPreDraw(graphics)) return r;
    if (QNResultEnum r = DrawPictureOrChildren(graphics)) return r;
    return RunPostDraw(graphics);
}

QNResultEnum CachedLayer::DrawPictureOrChildren(render::Graphics* graphics) {
    UpdateWorldTransform();
    UpdateOpacity();
    // The picture holds the children blended at full opacity: below it,
    // each child's own opacity changes how they blend over each other.
    Pose pose;
    render::PixelGrid grid;
    if (!IsCaching() || GetEffectiveOpacity() < 1.0f || !CanShowPicture(pose) ||
        !render::PixelGrid::Of(*graphics, grid))
        return DrawChildren(graphics);
    render::Render* render = graphics->GetRender();
    float dx = 0.0f, dy = 0.0f;
    if (!ShowsPicture(pose, grid, dx, dy)) {
        if (mReleased) {
            if (QNResultEnum r = SetPicturesReleased(false)) return r;
        }
        if (QNResultEnum r = Compose(render, pose, grid, 0)) return r;
        dx = dy = 0.0f;
        mReleaseDue = mReleasePictures && render;
        if (render) mComposedBefore = render->GetReplayedFrameCount();
    } else if (mReleaseDue && render && render->GetReplayedFrameCount() > mComposedBefore) {
        // The frame that drew the picture has been replayed.
        mReleaseDue = false;
        if (QNResultEnum r = SetPicturesReleased(true)) return r;
    }
    if (!mTarget) return QN_OK;
    // The group has no content of its own: its colour and tint reach no
    // pixel, as in plain drawing, where each child takes only its own.
    PictureDrawScope scope(graphics);
    // Without blending only while the first child covers every pixel of the
    // picture whole; alpha blending left the target's colours multiplied by
    // their alpha. Its pixels on the surface's, each texel on its pixel: the
    // quad spans the design that the surface's grid puts there.
    graphics->SetBlendMode(mOpaque && mAligned ? render::BLEND_OPAQUE : render::BLEND_PREMULTIPLIED);
    auto request = graphics->DrawImage(mTarget).Scale(1.0f / grid.scaleX, 1.0f / grid.scaleY);
    request.GetTransform().Translate(grid.DesignX(mLeft + dx), grid.DesignY(mTop + dy));
    return QN_OK;
}

}  // namespace layer
