/*
 * Builds the upgrade shop from the "data/gui/upgrade" picture and keeps it in step with the
 * player's profile. Init hangs every plate, text and dot layer under the tale layer, then adds the
 * carousel and the two buttons as child widgets. From then on the carousel calls SelectUpgrade
 * every frame, which refills the texts and, through Refresh, the level dots and the plus button.
 * Buy moves a level and its price between the profile's fields. Done leaves through the links,
 * which by default forward to the game's dialog routes.
 */
#include "Game/Screens/shop/UpgradeDialog.h"

#include <algorithm>
#include <cassert>

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/TextLayout.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/DestroyLayerPairs.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/dialogs/DialogRoutes.h"
#include "Game/Screens/dialogs/TutorialDialog.h"

namespace {

const wchar_t* const kPicture = L"data/gui/upgrade";

// One shared default set of links for every shop. SetLinks falls back to it on null.
UpgradeDialogLinks& NavigatorLinks() {
    static UpgradeDialogLinks links;
    return links;
}

// Valid kinds run from 0 to kUpgradeKindCount - 1. SelectUpgrade, Refresh, Buy and SetPage all
// guard on this.
bool IsKind(int kind) { return kind >= 0 && kind < kUpgradeKindCount; }

// Texts are set every frame from the carousel: only a change lays them out
// again.
void SetText(layer::TextLayer* text, const std::wstring& value) {
    if (text && text->GetText() != value) text->SetText(value);
}

// A layer that was never built is skipped, as in SetText.
void SetShown(layer::Layer* layer, bool shown) {
    if (layer) layer->SetVisible(shown);
}

}  // namespace

// Without routes, the failure goes through game::Unrouted with the action named.
QNResultEnum UpgradeDialogLinks::OpenLevelStart(int level, widget::Dialog* from) {
    DialogRoutes* routes = game::gDialogRoutes;
    return routes ? routes->OpenLevelStart(level, from) : game::Unrouted(L"open a level's start dialog");
}

QNResultEnum UpgradeDialogLinks::OpenLevelSelect(widget::Dialog* from) {
    DialogRoutes* routes = game::gDialogRoutes;
    return routes ? routes->OpenLevelSelect(from) : game::Unrouted(L"open the level map");
}

// ---------------------------------------------------------------------------
// The page dots

PageIndicator::PageIndicator(file::ImageContainer* picture, layer::Layer* parent, int parentX, int parentY) {
    // Without the picture or its entry the step is 0, so the three dots of a row pile onto one
    // spot.
    const base::ImageInfo* back = picture ? picture->GetImageInfo(L"pages/pages_back") : nullptr;
    // Both rows are spaced by twice the empty dot's width.
    const int step = back ? 2 * back->rect.width : 0;
    for (auto* row : {&mEmpty, &mFull}) {
        const bool full = row == &mFull;
        for (int i = 0; i < 3; ++i) {
            BuiltLayer<layer::ImageLayer> dot =
                ::CreateImageLayer(picture, full ? L"pages/pages_full" : L"pages/pages_back", parent);
            // i - 1 puts the dots at -step, 0 and +step about the entry. Subtracting parentX turns
            // picture coordinates into the parent's: entry x 500, step 20 and parentX 100 give
            // 380, 400 and 420.
            dot.layer->SetX(static_cast<float>(dot.info->rect.x + (i - 1) * step - parentX));
            dot.layer->SetY(static_cast<float>(dot.info->rect.y - parentY));
            dot.layer->SetHitTestable(false);
            // Only the full dots start hidden; SetPage then shows one of them over the empty row.
            if (full) dot.layer->SetVisible(false);
            row->push_back(std::move(dot));
        }
    }
}

PageIndicator::~PageIndicator() {
    DestroyLayerPairs(mFull.begin(), mFull.end());
    DestroyLayerPairs(mEmpty.begin(), mEmpty.end());
}

void PageIndicator::SetPage(int kind) {
    if (!IsKind(kind)) return;
    // Three kinds to a page: kind 4 gives page 1 and kind 6 gives page 2.
    const int page = kind / 3;
    for (std::size_t i = 0; i < mFull.size(); ++i) mFull[i].layer->SetVisible(static_cast<int>(i) == page);
}

// ---------------------------------------------------------------------------
// The shop

UpgradeDialog::UpgradeDialog() : mLinks(&NavigatorLinks()) { SetName("UpgradeDialog"); }

// The other layers all hang under the tale, so they go first and the tale goes last. The level
// dots go before their plate. The pointers are cleared because RemoveAllChildren has already
// deleted the widgets they point to.
UpgradeDialog::~UpgradeDialog() {
    // The carousel and the buttons go with the dialog's children.
    static_cast<void>(RemoveAllChildren(true, true));
    mCarousel = nullptr;
    mDone = nullptr;
    mPlus = nullptr;
    mPages.reset();
    DestroyLayerPairs(mDots.begin(), mDots.end());
    DestroyLayerPair(mDotPlate);
    for (BuiltLayer<layer::TextLayer>* text :
         {&mHeading, &mTitle, &mDescription, &mCrystalsLabel, &mCrystals, &mPrice, &mPriceLabel})
        DestroyLayerPair(*text);
    DestroyLayerPair(mPriceIcon);
    DestroyLayerPair(mTale);
}

// From now on Done opens this level's start dialog instead of the level map.
void UpgradeDialog::SetReturnLevel(int level) {
    mReturn = true;
    mReturnLevel = level;
}

void UpgradeDialog::SetLinks(UpgradeDialogLinks* links) { mLinks = links ? links : &NavigatorLinks(); }

// Each later layer is parented to the tale layer, so it must be built before anything else. The
// hit rect is the tale's own rectangle.
QNResultEnum UpgradeDialog::Init() {
    mPicture.reset(file::FileManager::Instance()->OpenImageContainer(kPicture));
    if (!mPicture) {
        QN_LOG_ERROR(L"No picture \"%s\"\n") % kPicture;
        return QN_FAIL;
    }
    // The plate stands where the picture puts it; the dialog's show effect
    // moves the dialog's layer, so both end where the picture says.
    mTale = ::CreateImageLayer(mPicture.get(), L"tale", GetLayer());
    mTale.layer->SetHitTestable(false);
    const math::IntRect& tale = mTale.info->rect;
    SetHitRect(math::Rect{static_cast<float>(tale.x), static_cast<float>(tale.y), static_cast<float>(tale.width),
                          static_cast<float>(tale.height)});
    mPriceIcon = ::CreateImageLayer(mPicture.get(), L"price_icon", mTale.layer);
    UnderTale(mPriceIcon.layer);
    mPages = std::make_unique<PageIndicator>(mPicture.get(), mTale.layer, tale.x, tale.y);
    // UpdateCrystals needs mCrystals, so it must come after BuildTexts.
    if (QNResultEnum r = BuildTexts()) return r;
    UpdateCrystals();

    // The unique_ptr deletes the carousel if Init or AddChild fails. Once the carousel is added,
    // it is released, and the dialog's children own it.
    auto carousel = std::make_unique<UpgradeWidget>(this);
    if (QNResultEnum r = carousel->Init()) return r;
    if (QNResultEnum r = AddChild(carousel.get())) return r;
    mCarousel = carousel.release();

    if (QNResultEnum r = BuildButtons()) return r;
    BuildLevelDots();
    // The first picture already shows the upgrade in the middle.
    mCarousel->Layout();
    return QN_OK;
}

// Entry positions are in picture coordinates. Subtracting the tale's origin gives the tale's
// coordinates: an entry at x 300 under a tale at x 100 ends up at x 200.
void UpgradeDialog::UnderTale(layer::Layer* layer) {
    if (!layer || !mTale.info) return;
    const math::Vector3& at = layer->GetPosition();
    layer->SetX(at.x - static_cast<float>(mTale.info->rect.x));
    layer->SetY(at.y - static_cast<float>(mTale.info->rect.y));
    layer->SetHitTestable(false);
}

QNResultEnum UpgradeDialog::AddText(const wchar_t* entry, const std::wstring& text, int font, Placing placing,
                                    BuiltLayer<layer::TextLayer>& out) {
    // This fails with QN_FAIL when the layer cannot be made or the font is not published. The
    // layout is then left untouched.
    out = ::CreateTextLayer(mPicture.get(), entry, text, mTale.layer);
    const layer::TextLayer::FontPtr& face = game::PublishedFont(static_cast<game::GameFont>(font));
    if (!out.layer || !face) return QN_FAIL;
    out.layer->SetFont(face);
    const math::IntRect& box = out.info->rect;
    render::TextLayout& layout = out.layer->GetLayout();
    // LeftMiddle pins the text's left edge to the box's left edge. Centred and Wrapped centre it
    // on the box, and Wrapped also limits the line width to the box.
    if (placing == Placing::LeftMiddle) {
        layout.alignment = render::TEXT_ALIGN_LEFT;
        out.layer->SetHorizontalAnchor(render::TEXT_ANCHOR_NONE);
        out.layer->SetX(static_cast<float>(box.x));
    } else {
        layout.alignment = render::TEXT_ALIGN_CENTER;
        if (placing == Placing::Wrapped) layout.widthLimit = static_cast<float>(box.width);
        out.layer->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
        out.layer->SetX(static_cast<float>(box.x + box.width / 2));
    }
    out.layer->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    out.layer->SetY(static_cast<float>(box.y + box.height / 2));
    UnderTale(out.layer);
    // The font, alignment and anchors have changed since the layer was made, so its bounds are
    // recomputed.
    out.layer->InvalidateContentBounds();
    return QN_OK;
}

QNResultEnum UpgradeDialog::BuildTexts() {
    struct Text {
        const wchar_t* entry;
        std::wstring text;
        int font;
        Placing placing;
        BuiltLayer<layer::TextLayer>* out;
    };
    // Entries with empty text are filled later by SelectUpgrade and UpdateCrystals.
    const Text texts[] = {
        {L"menu_title", GetGuiText(L"LevelSelectUpgrades"), game::FONT_LARGE, Placing::Centred, &mHeading},
        {L"bonus_title_txt", std::wstring(), game::FONT_MEDIUM, Placing::Wrapped, &mTitle},
        {L"bonus_txt", std::wstring(), game::FONT_SMALL, Placing::Wrapped, &mDescription},
        {L"player_coins_txt", GetGuiText(L"PlayerCoinsText"), game::FONT_MEDIUM, Placing::Centred, &mCrystalsLabel},
        {L"player_coins", std::wstring(), game::FONT_MEDIUM, Placing::Centred, &mCrystals},
        {L"bonus_cost", std::wstring(), game::FONT_MEDIUM, Placing::LeftMiddle, &mPrice},
        {L"bonus_price_txt", GetGuiText(L"BonusPriceText"), game::FONT_SMALL, Placing::Wrapped, &mPriceLabel},
    };
    for (const Text& text : texts) {
        // The first failure stops the loop. Texts already built stay, and the destructor destroys
        // them.
        if (QNResultEnum r = AddText(text.entry, text.text, text.font, text.placing, *text.out)) return r;
    }
    return QN_OK;
}

// Uses the same ownership hand-over as the carousel. The dialog listens to the button's clicks in
// OnClick.
QNResultEnum UpgradeDialog::LoadButton(const std::wstring& inactive, const std::wstring& active,
                                       const std::wstring& shadow, ZorvekButton** out) {
    auto button = std::make_unique<ZorvekButton>();
    if (QNResultEnum r = button->Load(mPicture.get(), inactive, active, shadow)) return r;
    button->SetButtonListener(this);
    if (QNResultEnum r = AddChild(button.get())) return r;
    *out = button.release();
    return QN_OK;
}

QNResultEnum UpgradeDialog::BuildButtons() {
    if (QNResultEnum r = LoadButton(L"done/in", L"done/ac", L"done/sh", &mDone)) return r;
    return LoadButton(L"level/plus_in", L"level/plus_ac", L"level/plus_sh", &mPlus);
}

void UpgradeDialog::BuildLevelDots() {
    // The plate sits under the tale and the dots sit under the plate, so dot positions are taken
    // relative to the plate's entry.
    mDotPlate = ::CreateImageLayer(mPicture.get(), L"level/level_back", mTale.layer);
    UnderTale(mDotPlate.layer);
    const math::IntRect plate = mDotPlate.info->rect;
    for (int i = 0; i < kLevelDots; ++i) {
        BuiltLayer<layer::ImageLayer> dot = ::CreateImageLayer(mPicture.get(), L"level/full", mDotPlate.layer);
        // Dot i stands kLevelDotStep * i from its entry: with an entry at x 600 and the plate at x
        // 580, dot 3 lands at 20 + 87 = 107.
        dot.layer->SetX(static_cast<float>(dot.info->rect.x + kLevelDotStep * i - plate.x));
        dot.layer->SetY(static_cast<float>(dot.info->rect.y - plate.y));
        dot.layer->SetHitTestable(false);
        // All dots start hidden. Refresh shows the first ones, as many as the selected kind's
        // level.
        dot.layer->SetVisible(false);
        mDots.push_back(std::move(dot));
    }
}

QNResultEnum UpgradeDialog::OnShown() {
    // If the base dialog fails to show, the tutorial is not opened.
    if (QNResultEnum r = ZorvekDialog::OnShown()) return r;
    ShowUpgradeTutorial();
    return QN_OK;
}

QNResultEnum UpgradeDialog::OnUpdate(float) {
    // Refreshed every frame, so crystals changed anywhere show at once. SetText skips unchanged
    // values.
    UpdateCrystals();
    return QN_OK;
}

QNResultEnum UpgradeDialog::OnClick(widget::Button* button) {
    // A button reports its clicks with itself.
    assert(button);
    if (button == static_cast<widget::Button*>(mPlus)) {
        Buy();
        return QN_OK;
    }
    if (button == static_cast<widget::Button*>(mDone))
        return mReturn ? mLinks->OpenLevelStart(mReturnLevel, this) : mLinks->OpenLevelSelect(this);
    return QN_OK;
}

int UpgradeDialog::LevelOf(int kind) const {
    // With no profile the level is 0.
    const int level = game::gProfile ? game::gProfile->GetUpgradeLevel(kind) : 0;
    // The profile keeps levels within the table; a level past it is the top.
    return std::clamp(level, 0, kUpgradeMaxLevel);
}

int UpgradeDialog::NextPrice(int kind, int level) const {
    // Both the top level and a missing configuration give 0.
    if (!game::gConfig || level >= kUpgradeMaxLevel) return 0;
    return game::gConfig->upgrades.Get(kind).GetNextPrice(level);
}

int UpgradeDialog::Crystals() const { return game::gProfile ? game::gProfile->GetCrystals() : 0; }

// Runs every frame from the carousel's Layout. For a value outside the kinds, the texts are
// cleared and the price label, price icon, dots and plus button keep their last state.
void UpgradeDialog::SelectUpgrade(int kind) {
    mSelected = kind;
    std::wstring title;
    std::wstring description;
    std::wstring price;
    if (IsKind(kind)) {
        const int level = LevelOf(kind);
        const std::wstring number = std::to_wstring(kind);
        title = GetGuiText(L"LevelSelectBonusTitle" + number);
        // The description depends on the level: kind 3 at level 2 reads "LevelSelectBonus3_2".
        description = GetGuiText(L"LevelSelectBonus" + number + L"_" + std::to_wstring(level));
        const int next = NextPrice(kind, level);
        // The price stays empty at the top level and when the configured price is 0.
        if (level < kUpgradeMaxLevel && next != 0) price = std::to_wstring(next);
        const bool top = level >= kUpgradeMaxLevel;
        SetText(mPriceLabel.layer, GetGuiText(top ? L"FullBonusPriceText" : L"BonusPriceText"));
        SetShown(mPriceIcon.layer, !top);
        Refresh();
    }
    if (mPages) mPages->SetPage(kind);
    SetText(mTitle.layer, title);
    SetText(mDescription.layer, description);
    SetText(mPrice.layer, price);
    UpdateCrystals();
}

void UpgradeDialog::Refresh() {
    if (!IsKind(mSelected)) return;
    const int level = LevelOf(mSelected);
    for (std::size_t i = 0; i < mDots.size(); ++i) SetShown(mDots[i].layer, static_cast<int>(i) < level);
    // Without a configuration the price is 0, so the button shows below the top level. For
    // example, level 2 with a price of 150 and 120 crystals hides it.
    const bool affordable = level < kUpgradeMaxLevel && Crystals() >= NextPrice(mSelected, level);
    if (mPlus) mPlus->gui::GameControl::SetVisible(affordable);
}

void UpgradeDialog::Buy() {
    // At the player's sound volume, as every sound of the shop.
    if (game::gUiSounds) game::gUiSounds->Play(L"upgrade_increase");
    if (IsKind(mSelected) && game::gProfile) {
        const int level = LevelOf(mSelected);
        const int price = NextPrice(mSelected, level);
        const int crystals = Crystals();
        // This re-checks what Refresh checked, because the crystals may have changed since the
        // button was shown.
        if (level < kUpgradeMaxLevel && crystals >= price) {
            // The batch groups the level and crystal writes until the end of this block. For
            // example, level 1, price 100 and 250 crystals become level 2 and 150 crystals.
            GameProfile::Batch batch(*game::gProfile);
            game::gProfile->SetUpgradeLevel(mSelected, level + 1);
            game::gProfile->SetCrystals(crystals - price);
        }
    }
    // Refresh updates the dots and plus button at once. The texts follow on the next frame's
    // SelectUpgrade.
    Refresh();
}

void UpgradeDialog::UpdateCrystals() { SetText(mCrystals.layer, std::to_wstring(Crystals())); }
