#pragma once

#include <memory>
#include <vector>

#include "Core/Widget/ButtonListener.h"
#include "Game/Play/data/LevelConfig.h"
#include "Game/Screens/controls/QuestCell.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"

class CounterAnimator;
class LayerAnimator;
class ZorvekButton;

namespace layer {
class ParticlesLayer;
}

// Shown before a level: its number and description, its quests sliding in
// as cells that count up what is required, and the buttons to start, to go
// back to the menu or the level map, and to the upgrade shop. A sparkle
// starts on the start button once the cells have settled.
class LevelStartDialog : public ZorvekDialog, public widget::ButtonListener {
public:
    // level: 0-based, a row of the level table (the navigator opens no
    // other).
    explicit LevelStartDialog(int level);
    ~LevelStartDialog() override;

    // "Level_<cluster>_<number>_Description", both counted from 1.
    static std::wstring DescriptionKey(int level);

    // A missing picture entry leaves its layer or button without image;
    // Init goes on and returns 0.
    QNResultEnum Init() override;
    QNResultEnum OnShown() override;
    QNResultEnum OnHidden() override;
    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnClick(widget::Button* button) override;

    int GetLevel() const { return mLevel; }
    const std::vector<std::unique_ptr<QuestCell>>& GetCells() const { return mCells; }
    const CellPositions& GetCellPositions() const { return mPositions; }
    ZorvekButton* GetMenuButton() const { return mMenu; }
    ZorvekButton* GetStartButton() const { return mStart; }
    // Null while the player has no stars at all.
    ZorvekButton* GetUpgradesButton() const { return mUpgrades; }
    layer::TextLayer* GetTitleText() const { return mTitleText; }
    layer::TextLayer* GetDescriptionText() const { return mDescriptionText; }
    layer::TextLayer* GetUpgradesCaption() const { return mUpgradesCaption; }
    // Null when the particle file lacks the effect.
    layer::ParticlesLayer* GetStartEffect() const { return mStartEffect.get(); }
    bool IsStartEffectPlaying() const;

    // The cells' entrances by number of quests.
    static const CellChoreography& Choreography();

private:
    void MakeCells();

    int mLevel;
    std::vector<LevelQuest> mQuests;
    std::vector<std::unique_ptr<QuestCell>> mCells;
    std::vector<std::unique_ptr<LayerAnimator>> mAnimators;
    std::vector<std::unique_ptr<CounterAnimator>> mCounters;
    ZorvekButton* mMenu = nullptr;
    ZorvekButton* mStart = nullptr;
    ZorvekButton* mUpgrades = nullptr;
    layer::TextLayer* mTitleText = nullptr;
    layer::TextLayer* mDescriptionText = nullptr;
    layer::TextLayer* mQuestsHeading = nullptr;
    layer::TextLayer* mUpgradesCaption = nullptr;
    std::unique_ptr<layer::ParticlesLayer> mStartEffect;
    CellPositions mPositions;
    bool mBackToMenu = false;
};
