/*
 * Offers a slot for purchase in a dialog that the SlotPurchase owns and the frame manager only
 * shows. Init builds the background, whose rectangle becomes the hit area, then a buy button
 * carrying a gem, a caption and the price, then a title and a tip chosen by whether the purchase
 * is affordable. Open adds the dialog to a manager; a click on the button that completes Buy
 * removes the dialog, and so does losing activation, which removes it without any purchase.
 */
#include "Game/Play/slot/BuyBonusDialog.h"

#include <string>

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/TextLayout.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/slot/SlotPurchase.h"
#include "Game/Play/ui/DestroyLayerPairs.h"
#include "Game/Play/ui/Pictures.h"
#include "Game/Play/ui/ZorvekButton.h"

namespace {

// This scale applies to both texts on the button.
constexpr float kButtonTextScale = 0.75f;
// Used as both the horizontal and the vertical anchor of every text layer here.
constexpr int kCentred = 2;

}  // namespace

BuyBonusDialog::BuyBonusDialog(SlotPurchase& purchase) : mPurchase(&purchase) {
    // The purchase deletes it; the manager only shows it.
    SetOwnedByManager(false);
}

BuyBonusDialog::~BuyBonusDialog() {
    DestroyLayerPair(mTips);
    DestroyLayerPair(mTitle);
    DestroyLayerPair(mPrice);
    DestroyLayerPair(mCaption);
    DestroyLayerPair(mGem);
    DestroyLayerPair(mBackground);
    // Teardown: the children go whatever a listener answers.
    static_cast<void>(RemoveAllChildren(true, true));
}

QNResultEnum BuyBonusDialog::Init() {
    mPicture.reset(file::FileManager::Instance()->OpenImageContainer(kInterfacePicture));
    if (!mPicture) {
        QN_LOG_ERROR(L"No picture \"%s\"\n") % kInterfacePicture;
        return QN_FAIL;
    }
    file::ImageContainer* picture = mPicture.get();
    mBackground = CreateImageLayer(picture, L"slot/frame_back", GetLayer());
    const math::IntRect back = mBackground.info->rect;
    SetHitRect(math::Rect{static_cast<float>(back.x), static_cast<float>(back.y), static_cast<float>(back.width),
                          static_cast<float>(back.height)});

    auto button = std::make_unique<ZorvekButton>();
    // The button is held in a unique_ptr so that any early return frees it; it is released into
    // mButton only once AddChild has taken it.
    if (QNResultEnum r = button->Load(picture, L"slot/buy/in", L"slot/buy/ac", L"slot/buy/sh")) return r;
    const base::ImageInfo* faceInfo = picture->GetImageInfo(L"slot/buy/in");
    const math::IntRect face = faceInfo ? faceInfo->rect : math::IntRect{0, 0, 0, 0};
    mGem = CreateImageLayer(picture, L"slot/gem", button.get());
    mGem.layer->SetHitTestable(false);
    // The button's children use coordinates relative to the face's horizontal middle, so picture
    // positions are shifted by the face's left edge and half its width.
    mGem.layer->SetX(mGem.info->rect.x - face.x - face.width / 2);
    mGem.layer->SetY(mGem.info->rect.height / 2 - face.height / 2);
    if (QNResultEnum r = AddButtonText(button.get(), L"slot/text_on_but", GetGuiText(L"OnlyText"), face, mCaption))
        return r;
    if (QNResultEnum r =
            AddButtonText(button.get(), L"slot/slot_cost", std::to_wstring(mPurchase->GetPrice()), face, mPrice))
        return r;
    button->SetButtonListener(this);
    if (QNResultEnum r = AddChild(button.get())) return r;
    mButton = button.release();

    if (QNResultEnum r = AddCentredText(L"slot/buy_txt", L"BuyThisSlot", mTitle)) return r;
    // The tip is chosen once, at Init, from whether the purchase can be afforded then.
    return AddCentredText(L"slot/slot_tips_txt", mPurchase->CanAfford() ? L"SlotWithGems" : L"SlotNoGems", mTips);
}

QNResultEnum BuyBonusDialog::AddButtonText(layer::Layer* button, const wchar_t* entry, const std::wstring& text,
                                           const math::IntRect& face, BuiltLayer<layer::TextLayer>& out) {
    out = CreateTextLayer(mPicture.get(), entry, text, button);
    if (!out.layer) return QN_FAIL;
    const math::IntRect box = out.info->rect;
    out.layer->SetScale(math::Vector3{kButtonTextScale, kButtonTextScale, 1.0f});
    out.layer->SetHorizontalAnchor(kCentred);
    out.layer->SetVerticalAnchor(kCentred);
    out.layer->SetHitTestable(false);
    // The text box's centre is taken from picture coordinates to the face's centre. Example: box x
    // 120 and width 40, face x 100 and width 80 give 120 + 20 - 100 - 40 = 0, which is the face's
    // middle.
    out.layer->SetX(box.x + box.width / 2 - face.x - face.width / 2);
    out.layer->SetY(box.y + box.height / 2 - face.y - face.height / 2);
    return QN_OK;
}

QNResultEnum BuyBonusDialog::AddCentredText(const wchar_t* entry, const wchar_t* key,
                                            BuiltLayer<layer::TextLayer>& out) {
    out = CreateTextLayer(mPicture.get(), entry, GetGuiText(key), GetLayer());
    if (!out.layer) return QN_FAIL;
    const math::IntRect box = out.info->rect;
    // The text wraps at the box's width and is anchored at the box's centre.
    out.layer->GetLayout().widthLimit = static_cast<float>(box.width);
    out.layer->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    out.layer->SetHorizontalAnchor(kCentred);
    out.layer->SetVerticalAnchor(kCentred);
    out.layer->SetHitTestable(false);
    out.layer->SetX(box.x + box.width / 2);
    out.layer->SetY(box.y + box.height / 2);
    out.layer->InvalidateContentBounds();
    return QN_OK;
}

QNResultEnum BuyBonusDialog::Open(widget::FrameManager& manager) {
    // mOpening covers the span between AddFrame and OnAttachManager, so a second Open in that span
    // does not add the dialog twice.
    if (IsOpenOrOpening()) return QN_OK;
    if (QNResultEnum r = manager.AddFrame(this, true, true, true)) return r;
    mOpening = true;
    return QN_OK;
}

QNResultEnum BuyBonusDialog::OnAttachManager() {
    mOpening = false;
    return Dialog::OnAttachManager();
}

QNResultEnum BuyBonusDialog::OnDeactivate() {
    if (QNResultEnum r = Dialog::OnDeactivate()) return r;
    // Another frame became active: the offer goes without a purchase.
    if (widget::FrameManager* manager = GetFrameManager()) return manager->RemoveFrame(this, false, false);
    return QN_OK;
}

QNResultEnum BuyBonusDialog::OnClick(widget::Button* button) {
    // Clicks from any other button are ignored.
    if (!button || button != static_cast<widget::Button*>(mButton)) return QN_OK;
    // A failed purchase leaves the dialog open.
    if (!mPurchase->Buy()) return QN_OK;
    // Inside this dialog's own click: leave the manager at its next update.
    if (widget::FrameManager* manager = GetFrameManager()) return manager->RemoveFrame(this, false, true);
    return QN_OK;
}
