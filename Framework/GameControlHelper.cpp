/*
 * Builds layers for one widget from the entries of one picture, places them against a default
 * parent and owns them until it is destroyed. Init or OpenPsd must run first, since they set the
 * picture, owner, listener and default parent that every later call reads. Image layers flow from
 * LoadImageLayer through CreatePlaced into AddLayer or InsertLayer, whose shared Keep step applies
 * the hit mode and records the layer for deletion.
 */
#include "Framework/GameControlHelper.h"

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/TextLayout.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "Core/Widget/Widget.h"
#include "Framework/GameApplication.h"

namespace gui {

GameControlHelper::GameControlHelper() = default;

// Each created layer is detached before deletion, so no parent keeps a deleted child. The picture
// is deleted only when Init was told this helper owns it.
GameControlHelper::~GameControlHelper() {
    for (layer::Layer* created : mCreated) {
        layer::Layer::RemoveFromParent(created);
        delete created;
    }
    mCreated.clear();
    if (mOwnPicture) delete mPicture;
}

QNResultEnum GameControlHelper::Init(file::ImageContainer* picture, widget::Widget* owner,
                                     layer::HitTestListener* listener, layer::Layer* parent, bool ownPicture) {
    mPicture = picture;
    mOwner = owner;
    mListener = listener;
    // An explicit parent wins, then the owner's layer. With neither, the default parent stays
    // null, and later layers are kept but attached nowhere.
    mParent = parent ? parent : (owner ? owner->GetLayer() : nullptr);
    mOwnPicture = ownPicture;
    return QN_OK;
}

QNResultEnum GameControlHelper::OpenPsd(const std::wstring& path, widget::Widget* owner,
                                        layer::HitTestListener* listener, layer::Layer* parent, bool ownPicture) {
    file::ImageContainer* picture = file::FileManager::Instance()->OpenImageContainer(path);
    if (!picture) {
        QN_LOG_ERROR(L"No picture \"%s\"\n") % path;
        return QN_FAIL;
    }
    return Init(picture, owner, listener, parent, ownPicture);
}

// The out pointer is cleared first, so every failure leaves it null. A renderer set with SetRender
// wins; otherwise the running application is asked, and an application that is not a game
// application gives none.
QNResultEnum GameControlHelper::LoadImageLayer(const std::wstring& entry, math::Rect* rect, layer::ImageLayer** out) {
    *out = nullptr;
    render::Render* render = mRender;
    if (!render) {
        auto* application = dynamic_cast<framework::GameApplication*>(app::Application::Peek());
        render = application ? application->GetRender() : nullptr;
    }
    if (!render) {
        QN_LOG_ERROR(L"No renderer for \"%s\"\n") % entry;
        return QN_FAIL;
    }
    base::ImageInfo info;
    layer::ImageLayer* created = nullptr;
    if (QNResultEnum r = framework::GameApplication::CreateImageLayer(render, entry, mPicture, &created, true, &info)) {
        return r;
    }
    // Each loaded layer starts with the builder's listener; Keep may later swap it for the trap
    // listener.
    created->SetListener(mListener);
    // The rectangle is optional (CreatePlaced passes null); the entry's rectangle is converted to
    // floats.
    if (rect) {
        *rect = math::Rect{static_cast<float>(info.rect.x), static_cast<float>(info.rect.y),
                           static_cast<float>(info.rect.width), static_cast<float>(info.rect.height)};
    }
    *out = created;
    return QN_OK;
}

QNResultEnum GameControlHelper::CreateTextLayer(const resource::ResourcePtr<render::Font>& font,
                                                const std::wstring& text, int hitMode, layer::Layer* parent,
                                                layer::TextLayer** out) {
    *out = nullptr;
    auto* created = new layer::TextLayer(font, text);
    created->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    created->SetHorizontalAnchor(2);
    created->SetVerticalAnchor(2);
    // Hit-testable through its text from the start.
    created->InvalidateContentBounds();
    AddLayer(created, hitMode, parent);
    created->SnapToPixel();
    *out = created;
    return QN_OK;
}

QNResultEnum GameControlHelper::CreatePlaced(const std::wstring& entry, layer::ImageLayer** out) {
    // Moves the layer from picture coordinates into the default parent's: an entry at (300,200)
    // under a parent at (100,50) ends at (200,150).
    if (QNResultEnum r = LoadImageLayer(entry, nullptr, out)) return r;
    // Relative to the default parent even when another parent is given: the
    // picture places everything against the owner's layer.
    if (mParent) {
        const math::Vector3& at = (*out)->GetPosition();
        const math::Vector3& origin = mParent->GetPosition();
        (*out)->SetPosition(math::Vector3{at.x - origin.x, at.y - origin.y, at.z});
    }
    return QN_OK;
}

QNResultEnum GameControlHelper::CreateImageLayer(const std::wstring& entry, int hitMode, layer::Layer* parent,
                                                 layer::ImageLayer** out) {
    layer::ImageLayer* created = nullptr;
    if (QNResultEnum r = CreatePlaced(entry, &created)) return r;
    AddLayer(created, hitMode, parent);
    // The out pointer may be null here, unlike LoadImageLayer, which writes it unconditionally.
    if (out) *out = created;
    return QN_OK;
}

QNResultEnum GameControlHelper::CreateImageLayerBehind(const std::wstring& entry, int hitMode, layer::Layer* parent,
                                                       layer::ImageLayer** out) {
    layer::ImageLayer* created = nullptr;
    if (QNResultEnum r = CreatePlaced(entry, &created)) return r;
    InsertLayer(created, hitMode, parent);
    if (out) *out = created;
    return QN_OK;
}

// Normal mode leaves hit testing and the listener as they are; none turns hit testing off; trap
// installs the shared trap listener. The layer is kept in every mode, so the destructor deletes
// it.
void GameControlHelper::Keep(layer::Layer* created, int hitMode) {
    if (hitMode == HIT_MODE_NONE) created->SetHitTestable(false);
    if (hitMode == HIT_MODE_TRAP) created->SetListener(GetTrapListener());
    mCreated.push_back(created);
}

void GameControlHelper::AddLayer(layer::Layer* created, int hitMode, layer::Layer* parent) {
    // Keep runs first, so the layer is owned even when there is no parent to attach it to.
    Keep(created, hitMode);
    layer::Layer* to = parent ? parent : mParent;
    if (to) to->AddChild(created);
}

void GameControlHelper::InsertLayer(layer::Layer* created, int hitMode, layer::Layer* parent) {
    Keep(created, hitMode);
    layer::Layer* to = parent ? parent : mParent;
    if (to) to->InsertChild(created, 0);
}

widget::TrapHitTestListener* GameControlHelper::GetTrapListener() {
    // Created on first use and shared by every trap-mode layer of this helper; it lives as long as
    // the helper.
    if (!mTrapListener) mTrapListener = std::make_unique<widget::TrapHitTestListener>(mOwner);
    return mTrapListener.get();
}

}  // namespace gui
