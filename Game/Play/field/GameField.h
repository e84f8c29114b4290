#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/Layer.h"
#include "Core/Resource/ResourcePtr.h"
#include "Core/Widget/ButtonListener.h"
#include "Game/Play/board/BoardDump.h"
#include "Game/Play/board/BoardHost.h"
#include "Game/Play/board/BonusExecutor.h"
#include "Game/Play/field/FieldEffects.h"
#include "Game/Play/field/FieldLinks.h"
#include "Game/Play/ui/LayerScenePlayer.h"
#include "Game/Play/field/MoviesToBonuses.h"
#include "Game/Play/field/ParticlesController.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/slot/SlotReelListener.h"
#include "Game/Play/ui/DialogListeners.h"

namespace animation {
class AnimData;
}
namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
}
namespace widget {
class Widget;
}

class ScorePanel;
class ShapePanel;
class SlotMachine;
class SoundSink;
class TimeLine;
class ZorvekBoard;
class ZorvekButton;

// What the level needs of its screen: the layer it builds under, the widget
// its board and button join, and the two layered pictures.
class FieldScreen {
public:
    virtual ~FieldScreen() = default;
    virtual layer::Layer* GetRootLayer() = 0;
    virtual widget::Widget* GetScreenWidget() = 0;
    virtual file::ImageContainer* GetInterfacePicture() = 0;
    virtual file::ImageContainer* GetQuestIcons() = 0;
};

// Runs one level on the game screen: the panels sliding in, the chips
// dropping in, play with its messages, shuffles and slot payouts, the
// finale, the panels sliding out and the summary, through a state word.
class GameField : public ShuffleListener,
                  public widget::ButtonListener,
                  public IngameDialogListener,
                  public LevelSummaryDialogListener,
                  public BoardHost {
public:
    enum State : int {
        STATE_NONE = 0,
        STATE_SLIDE_IN = 1,
        STATE_DROP_IN = 2,
        STATE_START_TEXT = 3,
        STATE_LIMIT_MESSAGE = 4,
        STATE_SLIDE_OUT = 5,
        STATE_SUMMARY = 6,
        STATE_QUESTS_DONE = 7,
        STATE_METEORS = 8,
        STATE_LEFTOVERS = 9,
        STATE_RESTART = 10,
        STATE_RESTART_DUE = 11,
        STATE_SHUFFLE_MESSAGE = 12,
        STATE_SHUFFLING = 13,
        STATE_PLAYING = 14,
    };

    // sounds (may be null) plays the level's sounds; links (null: the game's
    // own) opens its dialogs.
    explicit GameField(SoundSink* sounds, FieldLinks* links = nullptr);
    ~GameField() override;

    QNResultEnum Init(FieldScreen* screen);
    // 1 for a level past the table or without chip colours.
    QNResultEnum StartLevel(int level);
    QNResultEnum Update(float dt);

    // BoardHost
    void OnMoveMade() override;
    void OnChipCollected(int32_t colour) override;
    void OnBonusCollected(int32_t bonusType) override;
    void OnFigureCollected(int32_t figureKind) override;
    QNResultEnum OnMoveFinished(bool* blocked) override;
    void ShowStartText() override;
    void OnShuffleDone() override;
    void PlaceRandomBonus(const match3::CellCoord& cell) override;
    math::Vector3 GetLimitPlateCentre() const override;
    void TakeMoveFromBar() override;
    ShapePanel* GetShapePanel() override { return mShapePanel; }
    std::vector<int32_t> GetFigureKinds() const override { return mFigureKinds; }
    std::vector<int32_t> GetLevelColours() const override { return mColours; }
    int32_t GetUpgradeValue(UpgradeKind kind) const override;
    std::vector<int32_t> GetUpgradeList(UpgradeKind kind) const override;

    // The slot payout.
    void OnShuffleFinished(const std::vector<int>& icons) override;
    // The menu button.
    QNResultEnum OnClick(widget::Button* button) override;
    // The in-game menu (IngameDialogListener::OnRestart) and the summary
    // (LevelSummaryDialogListener::OnRestart) restart differently.
    QNResultEnum OnRestart() override;
    QNResultEnum OnMainMenu() override;
    QNResultEnum OnResume() override;
    void OnTimeOut();

    void SetInputLocked(bool locked);
    bool IsInputLocked() const { return mInputLocked; }
    int GetState() const { return mState; }
    int GetLevel() const { return mLevel; }
    bool IsTimeMode() const { return mTimeMode; }
    bool IsEnding() const { return mEnding; }
    bool IsEndPending() const { return mEndPending; }
    // From the menu button's click to the menu's answer: the level stands
    // still meanwhile (its screen stops updating it and freezes the board).
    bool IsMenuOpen() const { return mMenuOpen; }
    int GetMoveChips() const { return mMoveChips; }
    ZorvekBoard* GetBoard() const { return mBoard; }
    TimeLine* GetTimeLine() const { return mTimeLine; }
    ScorePanel* GetScorePanel() const { return mScorePanel; }
    QuestPanel* GetQuestPanel() const { return mQuestPanel; }
    SlotMachine* GetSlotMachine() const { return mSlotMachine.get(); }
    ZorvekButton* GetMenuButton() const { return mMenuButton; }
    layer::Layer* GetMessage() const { return mMessage; }
    const std::wstring& GetMessageText() const { return mMessageText; }
    layer::Layer& GetLeftPanel() { return mLeftPanel; }
    layer::Layer& GetRightPanel() { return mRightPanel; }
    const LevelResult& GetResult() const { return mResult; }
    FieldEffects& GetEffects() { return *mEffects; }
    ParticlesController& GetParticlesB() { return mParticlesB; }

private:
    QNResultEnum SlidePanelsIn();
    void SlidePanelsOut();
    QNResultEnum EndLevel();
    // Shows the text of the language key over the board and calls onDone
    // when its scene has played.
    void ShowMessage(const wchar_t* key, void (GameField::*onDone)());
    void RemoveMessage();
    void AddPoints(int points);
    void EnterQuestsDone();
    bool LimitUsedUp() const;
    // Play goes on: the board is unblocked, and shuffled first when it holds
    // no path.
    void ResumePlay();
    // A board without a group of three is shuffled; true when it was.
    bool ShuffleIfStuck();
    void BlockBoard(bool blocked);
    void DeleteBoard();
    void DeleteHud();

    void OnPanelsIn();
    void OnPanelsOut();
    void OnStartTextDone();
    void OnLimitMessageDone();
    void OnShuffleMessageDone();
    void OnQuestsDoneMessageDone();
    void ShowLevelSummary();

    SoundSink* mSounds;
    FieldLinks* mLinks;
    FieldScreen* mScreen = nullptr;
    bool mTimeMode = false;
    layer::Layer mLeftPanel;
    layer::Layer mRightPanel;
    ParticlesController mParticlesA;
    ParticlesController mParticlesB;
    MoviesController mMovies;
    std::unique_ptr<FieldEffects> mEffects;
    MoviesToBonuses mMeteors;
    LeftoverBonusTrigger mLeftovers;
    layer::ImageLayer* mChessboard = nullptr;
    ShapePanel* mShapePanel = nullptr;
    ZorvekBoard* mBoard = nullptr;
    TimeLine* mTimeLine = nullptr;
    ScorePanel* mScorePanel = nullptr;
    QuestPanel* mQuestPanel = nullptr;
    std::unique_ptr<SlotMachine> mSlotMachine;
    ZorvekButton* mMenuButton = nullptr;
    int mLevel = 0;
    bool mInputLocked = true;
    bool mEnding = false;
    bool mEndPending = false;
    bool mMenuOpen = false;
    int mState = STATE_NONE;
    bool mSkipUpdate = false;
    int mMoveChips = 0;
    resource::ResourcePtr<animation::AnimData> mScenes[3];
    LayerScenePlayer mPlayers[3];
    layer::Layer* mMessage = nullptr;
    std::wstring mMessageText;
    EffectId mMessageEffect = kNoEffect;
    EffectId mFly[3] = {kNoEffect, kNoEffect, kNoEffect};
    // Callbacks whose scene could not play, run at the next update.
    std::vector<std::function<void()>> mPendingDone;
    std::vector<int32_t> mFigureKinds;
    std::vector<int32_t> mColours;
    LevelResult mResult;
    BoardDump mBoardDump;
};
