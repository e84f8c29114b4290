#include "Core/Layer/CachedLayer.h"

#include <cmath>

#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderState.h"

namespace layer {

CachedLayer::CachedLayer(bool opaque) : mOpaque(opaque) {}

CachedLayer::~CachedLayer() { delete mTarget; }

// first: the children already in the picture, drawn over rather than again.
QNResultEnum CachedLayer::Compose(render::Render* render, std::size_t first) {
    if (!render) return QN_FAIL;
    if (first == 0 || !mTarget) {
        first = 0;
        RefreshBounds(this);
        const math::BoundingBox& box = mHasArea ? mArea : GetSubtreeBox();
        if (IsEmptyBox(box)) {
            mValid = true;
            mDrawnChildren = GetChildren().size();
            return QN_OK;
        }
        mX = std::floor(box.min.x);
        mY = std::floor(box.min.y);
        const int width = static_cast<int>(std::ceil(box.max.x) - mX);
        const int height = static_cast<int>(std::ceil(box.max.y) - mY);
        if (width <= 0 || height <= 0) return QN_FAIL;
        if (!mTarget || mTarget->GetWidth() != width || mTarget->GetHeight() != height) {
            delete mTarget;
            mTarget = nullptr;
            if (QNResultEnum r = render->CreateRenderTarget(width, height, mTarget, true)) return r;
        }
        // The children draw in world space: the box's corner, where this
        // layer puts it, at the target's origin.
        mOrigin = WorldOrigin();
        math::Matrix4 shift;
        shift.SetIdentity();
        shift.SetTranslation(math::Vector3{-mX - mOrigin.x, -mY - mOrigin.y, 0.0f});
        math::Matrix4& projection = mTarget->GetTargetProjection();
        if (QNResultEnum r =
                render->MakeProjection(static_cast<float>(width), static_cast<float>(height), false, projection))
            return r;
        projection = shift * projection;
    }
    {
        // Outside a frame this opens a scene of its own and replays it when
        // it goes; inside one, the frame's replay draws it.
        render::Graphics target(mTarget);
        const math::Color clear{0.0f, 0.0f, 0.0f, 0.0f};
        if (first == 0) {
            if (QNResultEnum r = target.Clear(render::CLEAR_TARGET, &clear, 1.0f, 0)) return r;
        }
        // The picture holds the children at full opacity: the group's own
        // (a screen fading in, say) applies when the picture is drawn, so a
        // picture made during a fade is not kept faded.
        OverrideOpacity(1.0f, 1.0f);
        QNResultEnum result = QN_OK;
        for (std::size_t i = first; i < GetChildren().size() && result == QN_OK; ++i)
            result = GetChildren()[i]->Draw(&target);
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
    if (!render || render->IsSceneOpen()) return QN_OK;
    UpdateWorldTransform();
    const std::size_t first = mValid && WorldOrigin() == mOrigin ? mDrawnChildren : 0;
    if (first == 0 && mReleased) {
        if (QNResultEnum r = SetPicturesReleased(false)) return r;
    }
    if (first == GetChildren().size() && mValid) return QN_OK;
    if (QNResultEnum r = Compose(render, first)) return r;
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

math::Vector3 CachedLayer::WorldOrigin() {
    math::Vector3 origin;
    GetWorldTransform().TransformPoint(math::Vector3{0.0f, 0.0f, 0.0f}, origin);
    return origin;
}

void CachedLayer::SetArea(float x, float y, float width, float height) {
    mHasArea = true;
    mArea.min = math::Vector3{x, y, 0.0f};
    mArea.max = math::Vector3{x + width, y + height, 0.0f};
    mValid = false;
}

QNResultEnum CachedLayer::Draw(render::Graphics* graphics) {
    if (!IsVisible()) return QN_OK;
    UpdateWorldTransform();
    UpdateOpacity();
    render::Render* render = graphics->GetRender();
    if (!mValid || WorldOrigin() != mOrigin) {
        if (mReleased) {
            if (QNResultEnum r = SetPicturesReleased(false)) return r;
        }
        if (QNResultEnum r = Compose(render, 0)) return r;
        mReleaseDue = mReleasePictures && render;
        if (render) mComposedBefore = render->GetReplayedFrameCount();
    } else if (mReleaseDue && render && render->GetReplayedFrameCount() > mComposedBefore) {
        // The frame that drew the picture has been replayed.
        mReleaseDue = false;
        if (QNResultEnum r = SetPicturesReleased(true)) return r;
    }
    if (!mTarget) return QN_OK;
    ContentDrawScope scope(graphics, this, false);
    const float opacity = GetEffectiveOpacity();
    if (mOpaque && opacity >= 1.0f) {
        graphics->SetBlendMode(render::BLEND_OPAQUE);
    } else {
        // Alpha blending left the target's colours multiplied by their alpha;
        // the layer's own opacity scales them all alike.
        graphics->SetBlendMode(render::BLEND_PREMULTIPLIED);
        const math::Color& color = GetColor();
        graphics->SetColor(math::Color{color.r * opacity, color.g * opacity, color.b * opacity, opacity});
    }
    auto request = graphics->DrawImage(mTarget).Translate(mX, mY);
    return QN_OK;
}

}  // namespace layer
