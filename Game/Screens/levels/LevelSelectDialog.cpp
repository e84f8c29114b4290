/*
 * Builds and runs the level map. Init opens the map's picture and draws the frame and chapter info
 * into one cached layer, then makes the four navigation buttons, the lock veil and the first page
 * of level buttons. Paging changes mSelectedCluster at once and rebuilds the page. OnUpdate then
 * fades the chapter out, swaps in mShownCluster's picture, title, stars and lock state, saves the
 * cluster and fades back in. Replaced level buttons stay children until the next OnUpdate removes
 * and deletes them. mLock must be set before BuildLevelButtons, which lays the grid out on the
 * veil's image.
 */
#include "Game/Screens/levels/LevelSelectDialog.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Core/Animation/Easing.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/CachedLayer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextLayout.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/dialogs/DialogRoutes.h"
#include "Game/Screens/levels/ClusterLock.h"

namespace {

// Looks up a named place in the map's picture. A null picture and a missing entry both give null
// and an error line, so callers only need to test the result.
const base::ImageInfo* FindPlace(file::ImageContainer* picture, const wchar_t* entry) {
    const base::ImageInfo* info = picture ? picture->GetImageInfo(entry) : nullptr;
    if (!info) QN_LOG_ERROR(L"No text entry \"%s\"\n") % entry;
    return info;
}

// Gives a newly made button to the dialog. On success the raw pointer goes to *out and the
// unique_ptr lets go of it. On failure the unique_ptr still owns the button and frees it when the
// caller returns.
template <class Button>
QNResultEnum Adopt(std::unique_ptr<Button>& button, LevelSelectDialog* dialog, Button** out) {
    button->SetButtonListener(dialog);
    if (QNResultEnum r = dialog->AddChild(button.get())) return r;
    *out = button.release();
    return QN_OK;
}

// Every level of a cluster at three stars.
constexpr int kMaxClusterStars = GameProfile::kClusterSize * GameProfile::kMaxStars;

}  // namespace

LevelSelectDialog::LevelSelectDialog() { SetName("LevelSelect"); }

LevelSelectDialog::~LevelSelectDialog() {
    // The buttons of every page, flagged ones included.
    static_cast<void>(RemoveAllChildren(true, true));
    // Its entries pointed at the children just removed; nothing is deleted through them.
    mPage.clear();
}

// For example, a saved 5 with clusters 5 and 4 locked opens cluster 3. Cluster 0 is returned even
// when locked, so the loop always ends.
int LevelSelectDialog::OpeningCluster(const GameProfile& profile, const GameConfig& config) {
    // The saved value comes from an editable file.
    int cluster = std::clamp(profile.GetLastCluster(), 0, GameProfile::kClusterCount - 1);
    while (cluster != 0 && profile.IsClusterLocked(cluster, config)) --cluster;
    return cluster;
}

// With a level count of 4, levels up to 4 are open and 5 onward are locked. A level with no row in
// the configuration is locked whatever the progress.
bool LevelSelectDialog::IsLevelLocked(const GameProfile& profile, const GameConfig& config, int level,
                                      bool clusterLocked) {
    // The level right after the last one with stars is the one to play next.
    return clusterLocked || level > profile.GetLevelCount() || !config.FindLevel(level);
}

QNResultEnum LevelSelectDialog::Init() {
    // OpeningCluster and BuildLevelButtons both read these globals; failing here keeps them from
    // reading through null.
    if (!game::gProfile || !game::gConfig) {
        QN_LOG_ERROR(L"The level map needs the player's progress and the game's configuration\n");
        return QN_FAIL;
    }
    // Every later image and place lookup reads the picture opened here.
    if (QNResultEnum r = OpenPsd(L"data/gui/level_select", this, nullptr, nullptr, true)) return r;
    // The frame and the chapter's picture, title and stars change only when
    // the chapter does: drawn once into one picture, drawn again when they
    // change. The buttons, arrows and lock change on their own, so they stay
    // out of it.
    mStill = new layer::CachedLayer(false);
    // No hit mode, so the cached frame never takes clicks meant for the buttons.
    AddLayer(mStill, gui::HIT_MODE_NONE, nullptr);
    layer::ImageLayer* back = nullptr;
    if (QNResultEnum r = CreateImageLayer(L"back", gui::HIT_MODE_NONE, mStill, &back)) return r;

    // Shown and selected start equal, so OnUpdate begins with no chapter fade.
    const int cluster = OpeningCluster(*game::gProfile, *game::gConfig);
    mShownCluster = cluster;
    mSelectedCluster = cluster;

    mPicture = new layer::ImageLayer();
    AddLayer(mPicture, gui::HIT_MODE_NONE, mStill);
    if (QNResultEnum r = CreateImageLayer(L"title", gui::HIT_MODE_NONE, mStill, &mTitlePlate)) return r;
    const base::ImageInfo* titlePlace = FindPlace(GetPicture(), L"chapter_title");
    if (!titlePlace) return QN_FAIL;
    if (QNResultEnum r =
            CreateTextLayer(game::PublishedFont(game::FONT_LARGE), std::wstring(), gui::HIT_MODE_NONE, mStill, &mTitle))
        return r;
    // Centred on the place and resting on its bottom edge. A rect at x 100, width 300, y 20,
    // height 40 gives x 250 (integer halving) and y 60, matching the centre and bottom anchors set
    // next.
    mTitle->SetX(static_cast<float>(titlePlace->rect.width / 2 + titlePlace->rect.x));
    mTitle->SetY(static_cast<float>(titlePlace->rect.y + titlePlace->rect.height));
    mTitle->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    mTitle->SetVerticalAnchor(render::TEXT_ANCHOR_BOTTOM);
    mTitle->GetLayout().letterSpacing = 3.0f;
    mTitle->SnapToPixel();

    if (QNResultEnum r = CreateImageLayer(L"stars", gui::HIT_MODE_NONE, mStill, &mStarsPlate)) return r;
    // The star count starts at this place's left edge, vertically centred on it. With left
    // alignment and no horizontal anchor, longer counts grow to the right.
    const base::ImageInfo* starsPlace = FindPlace(GetPicture(), L"1_60");
    if (!starsPlace) return QN_FAIL;
    if (QNResultEnum r = CreateTextLayer(game::PublishedFont(game::FONT_MEDIUM), std::wstring(), gui::HIT_MODE_NONE,
                                         mStill, &mStars))
        return r;
    mStars->SetX(static_cast<float>(starsPlace->rect.x));
    mStars->SetY(static_cast<float>(starsPlace->rect.height / 2 + starsPlace->rect.y));
    mStars->SetHorizontalAnchor(render::TEXT_ANCHOR_NONE);
    mStars->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    mStars->GetLayout().alignment = render::TEXT_ALIGN_LEFT;
    mStars->GetLayout().letterSpacing = 2.0f;
    mStars->SnapToPixel();
    // Fills in the picture, title and stars for the opening cluster.
    if (QNResultEnum r = UpdateChapterInfo()) return r;

    auto menu = std::make_unique<ZorvekButton>();
    if (QNResultEnum r = LoadButton(menu.get(), L"menu", L"LevelSelectMainMenu")) return r;
    if (QNResultEnum r = Adopt(menu, this, &mMenu)) return r;
    auto upgrades = std::make_unique<ZorvekButton>();
    if (QNResultEnum r = LoadButton(upgrades.get(), L"upgrades", L"LevelSelectUpgrades")) return r;
    if (QNResultEnum r = Adopt(upgrades, this, &mUpgrades)) return r;
    // The flag matches the edge test Page uses to hide this arrow: true only on the first cluster.
    // The next arrow's flag is likewise true only on the last.
    auto previous = std::make_unique<ButtonWithHide>(kArrowFade, cluster == 0);
    if (QNResultEnum r = LoadButton(previous.get(), L"arrow_left", std::wstring())) return r;
    if (QNResultEnum r = Adopt(previous, this, &mPrevious)) return r;
    auto next = std::make_unique<ButtonWithHide>(kArrowFade, cluster + 1 >= GameProfile::kClusterCount);
    if (QNResultEnum r = LoadButton(next.get(), L"arrow_right", std::wstring())) return r;
    if (QNResultEnum r = Adopt(next, this, &mNext)) return r;

    auto lock = std::make_unique<ClusterLock>(kLockFade);
    // The lock stays owned by the unique_ptr until the page is built, so a failure on the way
    // frees it.
    if (QNResultEnum r = lock->Init(GetPicture(), this, nullptr, cluster)) return r;
    if (QNResultEnum r = mButtonImages.Load(GetPicture())) return r;
    mButtons = new layer::Layer();
    AddLayer(mButtons, gui::HIT_MODE_NORMAL, nullptr);
    // One slot per level of a cluster; BuildLevelButtons puts the button for each index in its
    // slot.
    mPage.assign(GameProfile::kClusterSize, nullptr);
    // The grid is laid out against the veil's image.
    mLock = lock.get();
    // On failure the lock is freed with its unique_ptr, so the raw pointer is cleared to leave no
    // dangling mLock for Page or OnUpdate.
    if (QNResultEnum r = BuildLevelButtons(cluster, false, false)) {
        mLock = nullptr;
        return r;
    }
    // Over the buttons, but never in the way of their clicks.
    AddLayer(lock.release(), gui::HIT_MODE_NONE, nullptr);
    return QN_OK;
}

QNResultEnum LevelSelectDialog::LoadButton(ZorvekButton* button, const std::wstring& name,
                                           const std::wstring& labelKey) {
    // Each button takes its images from the entries name/in, name/ac and name/sh. The arrows pass
    // no label key and get no text.
    if (QNResultEnum r = button->Load(GetPicture(), name + L"/in", name + L"/ac", name + L"/sh")) return r;
    if (labelKey.empty()) return QN_OK;
    layer::TextLayer* label = nullptr;
    return button->CreateTextLayer(game::PublishedFont(game::FONT_MEDIUM), GetGuiText(labelKey), gui::HIT_MODE_NONE,
                                   nullptr, &label);
}

QNResultEnum LevelSelectDialog::LoadImage(layer::ImageLayer* image, const std::wstring& entry) {
    render::Render* render = game::gRender;
    // A missing renderer or a null layer fails before the picture is read.
    if (!render || !image) return QN_FAIL;
    base::ImageInfo info;
    render::Image* loaded = nullptr;
    if (QNResultEnum r = render->CreateImage(entry, GetPicture(), loaded, &info)) return r;
    // The true hands the image to the layer. The layer is placed at the entry's top-left, so it
    // lands where the entry sits in the picture.
    image->SetImage(loaded, true);
    image->SetPosition(math::Vector3{static_cast<float>(info.rect.x), static_cast<float>(info.rect.y), 0.0f});
    return QN_OK;
}

QNResultEnum LevelSelectDialog::UpdateChapterInfo() {
    // Clusters count from 0 but chapters from 1: cluster 2 loads pictures/chapter_3 and the text
    // LevelSelectChapter3.
    const int chapter = mShownCluster + 1;
    if (QNResultEnum r = LoadImage(mPicture, L"pictures/chapter_" + std::to_wstring(chapter))) return r;
    mTitle->SetText(GetGuiText(L"LevelSelectChapter" + std::to_wstring(chapter)));
    mTitle->SnapToPixel();
    const int stars = game::gProfile ? game::gProfile->GetClusterStars(mShownCluster) : 0;
    // Shown as earned over maximum, the maximum being cluster size times the stars a level can
    // give.
    mStars->SetText(std::to_wstring(stars) + L"/" + std::to_wstring(kMaxClusterStars));
    mStars->SnapToPixel();
    // These layers are drawn into the cached picture, which must be told to redraw or the old
    // chapter would keep showing.
    if (mStill) mStill->Invalidate();
    return QN_OK;
}

QNResultEnum LevelSelectDialog::BuildLevelButtons(int cluster, bool animate, bool forward) {
    // The old page goes at the next update; this one's clicks already land
    // on the new buttons.
    for (LevelButton*& button : mPage) {
        // Slots are cleared as they are flagged, so even an early return below leaves no slot
        // pointing at a button due for removal.
        if (button) button->MarkForRemoval();
        button = nullptr;
    }
    if (!game::gProfile || !game::gConfig) return QN_FAIL;
    const GameProfile& profile = *game::gProfile;
    const GameConfig& config = *game::gConfig;
    const bool clusterLocked = profile.IsClusterLocked(cluster, config);

    layer::ImageLayer* veil = mLock ? mLock->GetImage() : nullptr;
    const LevelButtonImage& face = mButtonImages.Get(LevelButtonImages::IN);
    const LevelButtonImage& plate = mButtonImages.Get(LevelButtonImages::STAR_BACK);
    // The layout reads the sizes of all three images; without any of them no page is built.
    if (!veil || !veil->GetImage() || !face.GetImage() || !plate.GetImage()) return QN_FAIL;
    // Seven columns span the veil with equal side margins, three rows with
    // equal top and bottom margins.
    const float left = veil->GetPosition().x, top = veil->GetPosition().y;
    const float width = static_cast<float>(veil->GetImage()->GetWidth());
    const float height = static_cast<float>(veil->GetImage()->GetHeight());
    const math::Vector3& centre = mButtonImages.GetCentre();
    // The first column's distance from the veil's left edge is kept on the right too. A veil at x
    // 0 with width 700 and a centre x of 50 gives margin 50 and dx = 600 / 6 = 100.
    const float margin = centre.x - left;
    const float dx = (width - 2.0f * margin) / static_cast<float>(kColumns - 1);
    const float faceTop = centre.y + face.GetOffset().y;
    const float topMargin = faceTop - top;
    const float buttonHeight =
        plate.GetOffset().y + static_cast<float>(plate.GetImage()->GetHeight()) - face.GetOffset().y;
    // The last row's face top sits topMargin plus one button height above the veil's bottom, and
    // the span from the first row is split over the gaps. Veil top 0, height 400, faceTop 40 and
    // button height 100 give dy = (400 - 40 - 100 - 40) / 2 = 110.
    const float dy = (top + height - topMargin - buttonHeight - faceTop) / static_cast<float>(kRows - 1);

    const layer::TextLayer::FontPtr& font = game::PublishedFont(game::FONT_LARGE);
    float ox = 0.0f, oy = 0.0f;
    // Row k / kColumns, column k % kColumns: twenty levels fill two full rows and six places of
    // the third.
    for (int k = 0; k < GameProfile::kClusterSize; ++k) {
        const int level = cluster * GameProfile::kClusterSize + k;
        const int column = k % kColumns;
        const bool locked = IsLevelLocked(profile, config, level, clusterLocked);
        const int stars = locked ? 0 : profile.GetLevelStars(level);
        auto button = std::make_unique<LevelButton>(this);
        const std::wstring text = GetGuiText(L"LevelSelectLevel" + std::to_wstring(k + 1));
        if (QNResultEnum r = button->Init(&mButtonImages, font, text, locked, stars, level)) return r;
        // Offsets are rounded up to whole pixels, and the GameControl base's SetPosition is called
        // by name.
        button->gui::GameControl::SetPosition(
            math::Vector3{centre.x + std::ceil(ox), centre.y + std::ceil(oy), centre.z});
        ox += dx;
        // After the seventh column, x restarts and y moves one row down.
        if (column == kColumns - 1) {
            ox = 0.0f;
            oy += dy;
        }
        // Once added, the dialog holds the button and the unique_ptr lets go; on failure the
        // unique_ptr frees it.
        if (QNResultEnum r = AddChild(button.get(), mButtons)) return r;
        LevelButton* added = button.release();
        mPage[static_cast<std::size_t>(k)] = added;
        if (animate) {
            // Column by column from the side the player pages towards.
            const int order = forward ? column : kColumns - 1 - column;
            if (QNResultEnum r =
                    added->StartShowAnimation(static_cast<float>(order) * kColumnDelay, kButtonShow, forward))
                return r;
        }
    }
    return QN_OK;
}

QNResultEnum LevelSelectDialog::OnClick(widget::Button* button) {
    // A button reports its clicks with itself.
    assert(button);
    // Each button is compared through its widget::Button base, the pointer it reports clicks with.
    if (button == static_cast<widget::Button*>(mMenu)) {
        // Over a level there is no main menu to come back to by closing.
        mBackToMenu = !game::gMainMenuCurrent;
        return Close(true);
    }
    if (button == static_cast<widget::Button*>(mUpgrades)) return OpenUpgrades();
    if (button == static_cast<widget::Button*>(mNext)) return Page(1);
    if (button == static_cast<widget::Button*>(mPrevious)) return Page(-1);
    return QN_OK;
}

QNResultEnum LevelSelectDialog::Page(int step) {
    const int cluster = mSelectedCluster + step;
    // Paging past either end, or before Init has set the lock and arrows, does nothing and reports
    // success.
    if (cluster < 0 || cluster >= GameProfile::kClusterCount || !mLock || !mNext || !mPrevious) return QN_OK;
    // Only the selected cluster changes now; mShownCluster follows once OnUpdate has faded the
    // chapter out.
    mSelectedCluster = cluster;
    mLock->SetCluster(cluster);
    // Moving right always brings back the left arrow and hides the right one only on the last
    // cluster; moving left mirrors this.
    if (step > 0) {
        if (cluster + 1 >= GameProfile::kClusterCount) {
            if (QNResultEnum r = mNext->Hide()) return r;
        }
        if (QNResultEnum r = mPrevious->Show()) return r;
    } else {
        if (cluster == 0) {
            if (QNResultEnum r = mPrevious->Hide()) return r;
        }
        if (QNResultEnum r = mNext->Show()) return r;
    }
    return BuildLevelButtons(cluster, true, step > 0);
}

void LevelSelectDialog::SetChapterOpacity(float value) {
    // These five are the chapter's parts drawn into mStill; the frame behind them keeps its
    // opacity.
    for (layer::Layer* part : {static_cast<layer::Layer*>(mPicture), static_cast<layer::Layer*>(mTitlePlate),
                               static_cast<layer::Layer*>(mTitle), static_cast<layer::Layer*>(mStarsPlate),
                               static_cast<layer::Layer*>(mStars)}) {
        if (part) part->SetOpacity(value);
    }
    if (mStill) mStill->Invalidate();
    if (mLock) mLock->SetTextOpacity(value);
}

QNResultEnum LevelSelectDialog::OnUpdate(float dt) {
    if (QNResultEnum r = ZorvekDialog::OnUpdate(dt)) return r;
    // At 4 per second with dt 0.05, each step is 0.2, so a full fade-out takes five updates.
    const float step = kChapterFadeSpeed * dt;
    // Paging back to the shown cluster before the fade reaches 0 lands in the branch below, which
    // fades back in with no swap.
    if (mSelectedCluster != mShownCluster) {
        math::StepTowards(mChapterFade, step, 0.0f);
        if (mChapterFade == 0.0f) {
            // Unseen now: the new chapter takes its place, and the player
            // finds it again next time.
            mShownCluster = mSelectedCluster;
            if (QNResultEnum r = UpdateChapterInfo()) return r;
            if (mLock) mLock->ApplyCluster(mShownCluster);
            if (game::gProfile) game::gProfile->SetLastCluster(mShownCluster);
        }
        // The fade value goes through an ease curve before it becomes the opacity.
        SetChapterOpacity(animation::EaseInSine(mChapterFade));
    } else if (mChapterFade != 1.0f) {
        math::StepTowards(mChapterFade, step, 1.0f);
        SetChapterOpacity(animation::EaseOutSine(mChapterFade));
    }
    if (mLock) {
        if (QNResultEnum r = mLock->Update(dt)) return r;
    }
    // Buttons flagged by a BuildLevelButtons call are taken away here, after the lock's update.
    return RemoveFlaggedButtons();
}

QNResultEnum LevelSelectDialog::RemoveFlaggedButtons() {
    // Flagged buttons are gathered first, so the child list is not changed while it is walked.
    std::vector<LevelButton*> flagged;
    for (widget::Widget* child : GetChildren()) {
        // Only LevelButtons carry the removal flag; the type check makes the static_cast below
        // match the object.
        if (!child->GetTypeId().IsKindOf(LevelButton::ClassTypeId())) continue;
        auto* button = static_cast<LevelButton*>(child);
        if (button->IsMarkedForRemoval()) flagged.push_back(button);
    }
    for (LevelButton* button : flagged) {
        // The button leaves the dialog before it is deleted. A failed removal stops the loop and
        // leaves that button and the later ones in place.
        if (QNResultEnum r = RemoveChild(button, true)) return r;
        delete button;
    }
    return QN_OK;
}

QNResultEnum LevelSelectDialog::OnHidden() {
    if (QNResultEnum r = ZorvekDialog::OnHidden()) return r;
    // Cleared before routing, so the move back to the main menu happens once per press.
    if (!mBackToMenu) return QN_OK;
    mBackToMenu = false;
    ScreenRoutes* moves = game::gScreenRoutes;
    return moves ? moves->ShowMainMenu(false, true) : game::Unrouted(L"go back to the main menu");
}

QNResultEnum LevelSelectDialog::OpenLevelStart(int level) {
    DialogRoutes* routes = game::gDialogRoutes;
    // Without routes, game::Unrouted is returned with a description of the move.
    return routes ? routes->OpenLevelStart(level, this) : game::Unrouted(L"open a level's start dialog");
}

QNResultEnum LevelSelectDialog::OpenUpgrades() {
    DialogRoutes* routes = game::gDialogRoutes;
    return routes ? routes->OpenUpgrades(this) : game::Unrouted(L"open the upgrade shop");
}
