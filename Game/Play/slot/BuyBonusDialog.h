#pragma once

#include <memory>

#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/Dialog.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace file {
class ImageContainer;
}

class SlotPurchase;
class ZorvekButton;

// The small overlay that sells the slot machine's extra reel: the price on a
// buy button, a title, and a tip that says whether the player can pay. The
// purchase owns it; it lives in the frame manager only while shown, and
// closes as soon as another frame becomes active.
class BuyBonusDialog : public widget::Dialog, public widget::ButtonListener {
public:
    explicit BuyBonusDialog(SlotPurchase& purchase);
    ~BuyBonusDialog() override;

    // Builds from the interface picture; a missing text entry fails with 1.
    // The tip is chosen here, once, from the crystals the player has now.
    QNResultEnum Init() override;
    QNResultEnum OnDeactivate() override;
    QNResultEnum OnAttachManager() override;

    // Shown, or queued to be: a second press on the buy area must not add
    // the same frame again.
    bool IsOpenOrOpening() const { return mOpening || GetFrameManager(); }
    // Queues the dialog into the manager as an active overlay.
    QNResultEnum Open(widget::FrameManager& manager);
    // The buy button buys when the player can pay, and the dialog closes.
    QNResultEnum OnClick(widget::Button* button) override;

    ZorvekButton* GetBuyButton() const { return mButton; }
    layer::TextLayer* GetTips() const { return mTips.layer; }

private:
    // The text of a GUI key at the entry, centred on it and wrapped to its
    // width.
    QNResultEnum AddCentredText(const wchar_t* entry, const wchar_t* key, BuiltLayer<layer::TextLayer>& out);
    // A caption on the button: scaled to 0.75 and centred on the entry, in
    // the button's space.
    QNResultEnum AddButtonText(layer::Layer* button, const wchar_t* entry, const std::wstring& text,
                               const math::IntRect& face, BuiltLayer<layer::TextLayer>& out);

    SlotPurchase* mPurchase;
    std::unique_ptr<file::ImageContainer> mPicture;
    ZorvekButton* mButton = nullptr;
    BuiltLayer<layer::ImageLayer> mBackground;
    BuiltLayer<layer::ImageLayer> mGem;
    BuiltLayer<layer::TextLayer> mTitle;
    BuiltLayer<layer::TextLayer> mCaption;
    BuiltLayer<layer::TextLayer> mPrice;
    BuiltLayer<layer::TextLayer> mTips;
    bool mOpening = false;
};
