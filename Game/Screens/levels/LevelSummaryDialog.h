#pragma once

#include <memory>
#include <vector>

#include "Core/Widget/ButtonListener.h"
#include "Game/Play/data/LevelResult.h"
#include "Game/Play/ui/DialogListeners.h"
#include "Game/Screens/controls/QuestCell.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"

class CounterAnimator;
class LayerAnimator;
class NumberAnimator;
class ProgressLayer;
class ZorvekButton;

namespace layer {
class ParticlesLayer;
}

// A quest cell of the summary: the done count on the taller tile
// "end/cells", with the done sign in its lower right corner once the quest
// was completed.
class SummaryQuestCell : public QuestCell {
public:
    SummaryQuestCell(layer::Layer* parent, const LevelResult::Quest& record);
    ~SummaryQuestCell() override;

    bool IsComplete() const { return mComplete; }
    // Null when not complete.
    layer::ImageLayer* GetCompleteSign() const { return mSign.layer; }

private:
    BuiltLayer<layer::ImageLayer> mSign;
    bool mComplete;
};

// One of the summary's three stars (number 1 to 3): its socket, a gold
// fill that rises from the bottom as the quests' counts run, and a sparkle
// ("star", looping, and "btn_over_2", played as the particle file says) that
// starts once the fill is full.
class SummaryStar {
public:
    SummaryStar(layer::Layer* parent, int number, unsigned minimum, unsigned maximum);
    ~SummaryStar();
    SummaryStar(const SummaryStar&) = delete;
    SummaryStar& operator=(const SummaryStar&) = delete;

    // The fill held at the maximum; what lies above it is returned.
    unsigned Fill(unsigned value);
    void Sparkle();
    void Advance(float dt);

    ProgressLayer* GetFill() const { return mFill.layer; }
    unsigned GetMax() const;
    bool IsSparkling() const { return mSparkling; }
    layer::ParticlesLayer* GetEffect(int index) const { return mEffects[index].get(); }

private:
    std::unique_ptr<file::ImageContainer> mPicture;
    BuiltLayer<layer::ImageLayer> mSocket;
    BuiltLayer<ProgressLayer> mFill;
    // "btn_over_2" first, then "star".
    std::unique_ptr<layer::ParticlesLayer> mEffects[2];
    bool mSparkling = false;
};

// Closes a level: a winner or loser title, the quests as cells counting
// what was done, three stars filling with the counts, the score counting up
// and the crystals earned, which it pays into the player's progress once,
// as it is set up. Its buttons go back to the menu, restart the level or go
// on to the next one.
class LevelSummaryDialog : public ZorvekDialog, public widget::ButtonListener {
public:
    enum Choice { kNoChoice = 0, kRestart = 1, kMainMenu = 2 };
    static constexpr int kStars = 3;
    static constexpr unsigned kStarFill = 7;

    // level: 0-based; the result is copied.
    LevelSummaryDialog(int level, const LevelResult* result);
    ~LevelSummaryDialog() override;

    // Not owned; null, or a listener that has gone, hears nothing.
    void SetListener(LevelSummaryDialogListener* listener) {
        mListener = ListenerHandle<LevelSummaryDialogListener>(listener);
    }

    // The units of the three stars' fill for a sum of the quests' star
    // shares: the whole 21 from 3.0 on, else in proportion, truncated.
    static unsigned FillForShares(float shares, unsigned total);
    // That fill held within the band of the stars awarded: at least their
    // whole, short of the next one.
    static unsigned FillForStars(unsigned fill, int stars, unsigned total);

    QNResultEnum Init() override;
    QNResultEnum OnShown() override;
    QNResultEnum OnHidden() override;
    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnClick(widget::Button* button) override;

    int GetEarned() const { return mEarned; }
    const LevelResult& GetResult() const { return mResult; }
    const std::vector<std::unique_ptr<SummaryQuestCell>>& GetCells() const { return mCells; }
    SummaryStar* GetStar(int index) const { return mStars[index].get(); }
    ZorvekButton* GetMenuButton() const { return mMenu; }
    ZorvekButton* GetRestartButton() const { return mRestart; }
    // Null for a lost level.
    ZorvekButton* GetNextButton() const { return mNext; }
    layer::TextLayer* GetTitleText() const { return mTitleText; }
    layer::TextLayer* GetCrystalsText() const { return mCrystalsText; }
    layer::TextLayer* GetScoreText() const { return mScoreText; }

    static const CellChoreography& Choreography();

private:
    void MakeCells();
    void Award();
    QNResultEnum GoOn();

    int mChoice = kNoChoice;
    ListenerHandle<LevelSummaryDialogListener> mListener;
    int mLevel;
    LevelResult mResult;
    std::vector<std::unique_ptr<SummaryQuestCell>> mCells;
    std::unique_ptr<SummaryStar> mStars[kStars];
    std::vector<std::unique_ptr<LayerAnimator>> mAnimators;
    std::vector<std::unique_ptr<CounterAnimator>> mCounters;
    std::unique_ptr<NumberAnimator> mScoreCounter;
    ZorvekButton* mMenu = nullptr;
    ZorvekButton* mRestart = nullptr;
    ZorvekButton* mNext = nullptr;
    layer::TextLayer* mTitleText = nullptr;
    layer::TextLayer* mCrystalsText = nullptr;
    layer::TextLayer* mScoreText = nullptr;
    CellPositions mPositions;
    bool mAwarded = false;
    int mEarned = 0;
};
