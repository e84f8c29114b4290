#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Widget/ButtonListener.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"
#include "Game/Screens/levels/LevelButton.h"

class ButtonWithHide;
class ClusterLock;
class GameConfig;
class GameProfile;
class ZorvekButton;

namespace layer {
class CachedLayer;
class ImageLayer;
class TextLayer;
}  // namespace layer

// The level map: one cluster of twenty levels at a time, its chapter
// picture, title and stars, arrows to the clusters either side, the way back
// to the main menu and to the upgrade shop. A locked cluster lies under the
// lock veil and all its buttons are locked. Paging swaps the buttons at once
// (the new ones slide in column by column) while the chapter cross-fades;
// the player's last cluster is written when the new chapter appears.
class LevelSelectDialog : public ZorvekDialog, public widget::ButtonListener {
public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 3;
    // Per second: the chapter fades out and back in within 0.25 s each way.
    static constexpr float kChapterFadeSpeed = 4.0f;
    static constexpr float kLockFade = 0.25f;
    static constexpr float kArrowFade = 0.5f;
    static constexpr float kButtonShow = 0.2f;
    // Between two columns of buttons sliding in.
    static constexpr float kColumnDelay = 0.3f / 7.0f;

    LevelSelectDialog();
    ~LevelSelectDialog() override;

    QNResultEnum Init() override;
    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnClick(widget::Button* button) override;
    QNResultEnum OnHidden() override;

    // The level's start dialog in place of the map.
    virtual QNResultEnum OpenLevelStart(int level);

    // The player's last cluster held to 0..7, then the nearest one below it
    // that is open.
    static int OpeningCluster(const GameProfile& profile, const GameConfig& config);
    // A level is locked in a locked cluster, beyond the first level without
    // stars and beyond the level table.
    static bool IsLevelLocked(const GameProfile& profile, const GameConfig& config, int level, bool clusterLocked);

    int GetShownCluster() const { return mShownCluster; }
    int GetSelectedCluster() const { return mSelectedCluster; }
    float GetChapterFade() const { return mChapterFade; }
    // Index: the level within the cluster.
    const std::vector<LevelButton*>& GetPage() const { return mPage; }
    ZorvekButton* GetMenuButton() const { return mMenu; }
    ZorvekButton* GetUpgradesButton() const { return mUpgrades; }
    ButtonWithHide* GetPreviousArrow() const { return mPrevious; }
    ButtonWithHide* GetNextArrow() const { return mNext; }
    ClusterLock* GetLock() const { return mLock; }
    layer::ImageLayer* GetChapterPicture() const { return mPicture; }
    layer::TextLayer* GetChapterTitle() const { return mTitle; }
    layer::TextLayer* GetStarCount() const { return mStars; }
    const LevelButtonImages& GetButtonImages() const { return mButtonImages; }

protected:
    // The upgrade shop in place of the map.
    virtual QNResultEnum OpenUpgrades();

private:
    QNResultEnum UpdateChapterInfo();
    QNResultEnum BuildLevelButtons(int cluster, bool animate, bool forward);
    // The entry's image, owned by the layer, and the layer at the entry.
    QNResultEnum LoadImage(layer::ImageLayer* image, const std::wstring& entry);
    QNResultEnum LoadButton(ZorvekButton* button, const std::wstring& name, const std::wstring& labelKey);
    QNResultEnum Page(int step);
    void SetChapterOpacity(float value);
    QNResultEnum RemoveFlaggedButtons();

    LevelButtonImages mButtonImages;
    ZorvekButton* mMenu = nullptr;
    ZorvekButton* mUpgrades = nullptr;
    ButtonWithHide* mPrevious = nullptr;
    ButtonWithHide* mNext = nullptr;
    // Owns the frame and the chapter's picture, title and stars.
    layer::CachedLayer* mStill = nullptr;
    layer::ImageLayer* mPicture = nullptr;
    layer::ImageLayer* mTitlePlate = nullptr;
    layer::ImageLayer* mStarsPlate = nullptr;
    layer::TextLayer* mTitle = nullptr;
    layer::TextLayer* mStars = nullptr;
    ClusterLock* mLock = nullptr;
    int mShownCluster = 0;
    int mSelectedCluster = 0;
    float mChapterFade = 1.0f;
    layer::Layer* mButtons = nullptr;
    std::vector<LevelButton*> mPage;
    // The menu button was pressed while no main menu stood behind the map.
    bool mBackToMenu = false;
};
