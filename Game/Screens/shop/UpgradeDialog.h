#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Widget/ButtonListener.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"
#include "Game/Screens/shop/UpgradeWidget.h"

namespace file {
class ImageContainer;
}
namespace widget {
class Dialog;
}

class ZorvekButton;

// Where the shop's done button leads: to a level's start dialog or to the
// level map, each in the shop's place. The game's own go through the
// dialogs' routes.
class UpgradeDialogLinks {
public:
    virtual ~UpgradeDialogLinks() = default;
    virtual QNResultEnum OpenLevelStart(int level, widget::Dialog* from);
    virtual QNResultEnum OpenLevelSelect(widget::Dialog* from);
};

// Three dots under the carousel, one lit for the third of the strip the
// selected upgrade belongs to.
class PageIndicator {
public:
    // The dots from "data/gui/upgrade" under parent, positioned in the
    // parent's coordinates (the parent stands at parentX, parentY).
    PageIndicator(file::ImageContainer* picture, layer::Layer* parent, int parentX, int parentY);
    ~PageIndicator();
    PageIndicator(const PageIndicator&) = delete;
    PageIndicator& operator=(const PageIndicator&) = delete;

    // Kinds 0-2 light dot 0, 3-5 dot 1, 6 dot 2; any other value changes
    // nothing.
    void SetPage(int kind);

    const std::vector<BuiltLayer<layer::ImageLayer>>& GetEmpty() const { return mEmpty; }
    const std::vector<BuiltLayer<layer::ImageLayer>>& GetFull() const { return mFull; }

private:
    std::vector<BuiltLayer<layer::ImageLayer>> mEmpty;
    std::vector<BuiltLayer<layer::ImageLayer>> mFull;
};

// The upgrade shop: the carousel of the seven upgrades, the selected one's
// title, description for the player's level, the next level's price, the
// level as five dots and a plus button that buys the next level with
// crystals. Done leaves for the level map, or for a level's start dialog
// after SetReturnLevel. The first time it is shown the shop's tutorial comes
// up over it.
class UpgradeDialog : public ZorvekDialog, public widget::ButtonListener, public UpgradeSelectionListener {
public:
    static constexpr int kLevelDots = 5;
    // The dots of the level plate stand this far apart.
    static constexpr int kLevelDotStep = 29;

    UpgradeDialog();
    ~UpgradeDialog() override;

    void SetReturnLevel(int level);
    // Null puts the game's own links back.
    void SetLinks(UpgradeDialogLinks* links);

    // 1 when the picture cannot be opened, a text cannot be made or a
    // button cannot be loaded.
    QNResultEnum Init() override;
    QNResultEnum OnShown() override;
    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnClick(widget::Button* button) override;

    // From the carousel, every frame.
    void SelectUpgrade(int kind) override;
    // The level dots and the plus button for the selected kind.
    void Refresh();
    // The plus button: the next level of the selected kind, when the player
    // has the crystals for it.
    void Buy();
    void UpdateCrystals();

    int GetSelected() const { return mSelected; }
    UpgradeWidget* GetCarousel() const { return mCarousel; }
    ZorvekButton* GetDoneButton() const { return mDone; }
    ZorvekButton* GetPlusButton() const { return mPlus; }
    PageIndicator* GetPageIndicator() const { return mPages.get(); }
    const base::ImageInfo* GetTaleInfo() const { return mTale.info.get(); }
    layer::ImageLayer* GetPriceIcon() const { return mPriceIcon.layer; }
    layer::TextLayer* GetTitleText() const { return mTitle.layer; }
    layer::TextLayer* GetDescriptionText() const { return mDescription.layer; }
    layer::TextLayer* GetPriceText() const { return mPrice.layer; }
    layer::TextLayer* GetPriceLabel() const { return mPriceLabel.layer; }
    layer::TextLayer* GetCrystalsText() const { return mCrystals.layer; }
    const std::vector<BuiltLayer<layer::ImageLayer>>& GetLevelDots() const { return mDots; }

private:
    // How a text stands in its entry.
    enum class Placing { Centred, Wrapped, LeftMiddle };

    QNResultEnum BuildTexts();
    QNResultEnum BuildButtons();
    void BuildLevelDots();
    QNResultEnum AddText(const wchar_t* entry, const std::wstring& text, int font, Placing placing,
                         BuiltLayer<layer::TextLayer>& out);
    QNResultEnum LoadButton(const std::wstring& inactive, const std::wstring& active, const std::wstring& shadow,
                            ZorvekButton** out);
    // Places a layer made at its entry's position under the tale.
    void UnderTale(layer::Layer* layer);
    int LevelOf(int kind) const;
    // The price of the level after level; 0 without a configuration.
    int NextPrice(int kind, int level) const;
    int Crystals() const;

    std::unique_ptr<file::ImageContainer> mPicture;
    UpgradeDialogLinks* mLinks;
    BuiltLayer<layer::ImageLayer> mTale;
    BuiltLayer<layer::ImageLayer> mPriceIcon;
    BuiltLayer<layer::TextLayer> mHeading;
    BuiltLayer<layer::TextLayer> mTitle;
    BuiltLayer<layer::TextLayer> mDescription;
    BuiltLayer<layer::TextLayer> mCrystalsLabel;
    BuiltLayer<layer::TextLayer> mCrystals;
    BuiltLayer<layer::TextLayer> mPrice;
    BuiltLayer<layer::TextLayer> mPriceLabel;
    BuiltLayer<layer::ImageLayer> mDotPlate;
    std::vector<BuiltLayer<layer::ImageLayer>> mDots;
    std::unique_ptr<PageIndicator> mPages;
    UpgradeWidget* mCarousel = nullptr;
    ZorvekButton* mDone = nullptr;
    ZorvekButton* mPlus = nullptr;
    int mSelected = kNoUpgradeSelected;
    bool mReturn = false;
    int mReturnLevel = 0;
};
