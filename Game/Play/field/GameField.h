#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Widget/ButtonListener.h"
#include "Game/Play/board/CellCoord.h"
#include "Game/Play/data/LevelResult.h"
#include "Game/Play/field/BoardDump.h"
#include "Game/Play/field/FieldBoardHost.h"
#include "Game/Play/field/FieldScreen.h"
#include "Game/Play/field/LeftoverBonusTrigger.h"
#include "Game/Play/field/LevelScoring.h"
#include "Game/Play/field/MoviesToBonuses.h"
#include "Game/Play/hud/FieldHud.h"
#include "Game/Play/slot/ShuffleListener.h"
#include "Game/Play/ui/DialogListeners.h"

namespace support {
class GameFieldPeer;
}

class FieldLinks;
class FieldStage;
class SlotMachine;
class SoundSink;
class ZorvekBoard;

// Runs one level on the game screen: the panels sliding in, the chips
// dropping in, play with its messages, shuffles and slot payouts, the
// finale, the panels sliding out and the summary, one state after another.
// Its HUD shows the level and its scoring keeps the count the board reports
// through FieldBoardHost; its stage (FieldStage) holds what the level is shown
// on: the panels, the effect layers, the slides and the message.
class GameField : public ShuffleListener,
                  public widget::ButtonListener,
                  public IngameDialogListener,
                  public LevelSummaryDialogListener {
public:
    // The level's flow, in the order a level passes through it.
    enum class State {
        None,
        // The panels slide in.
        SlideIn,
        // The chips drop into the board.
        DropIn,
        StartText,
        // Moves are made; a level whose limit ran out mid-spin stays here,
        // its board blocked, until the payout decides (IsEndPending).
        Playing,
        // A board without a path: the message, then the shuffle wave.
        ShuffleMessage,
        Shuffling,
        // Every quest is done: the message, then the finale's meteors and the
        // bonuses they leave (only in a level with figures).
        QuestsDone,
        Meteors,
        Leftovers,
        // The moves or the time ran out.
        LimitMessage,
        SlideOut,
        Summary,
        // The in-game menu's restart: the panels slide out, then the level
        // starts again at the next update.
        Restart,
        RestartDue,
    };
    static const wchar_t* GetStateName(State state);

    // sounds (may be null) plays the level's sounds; links (null: the game's
    // own) opens its dialogs.
    explicit GameField(SoundSink* sounds, FieldLinks* links = nullptr);
    ~GameField() override;

    QNResultEnum Init(FieldScreen* screen);
    // 1 for a level past the table or without chip colours.
    QNResultEnum StartLevel(int level);
    QNResultEnum Update(float dt);

    // What the board reports, through FieldBoardHost: the events of a move.
    void OnMoveMade();
    void OnChipCollected(int32_t colour);
    void OnBonusCollected(int32_t bonusType);
    void OnFigureCollected(int32_t figureKind);
    // Sets *blocked when the board must accept no path now.
    QNResultEnum OnMoveFinished(bool* blocked);
    void ShowStartText();
    void OnShuffleDone();
    // A meteor of the finale has landed on cell: its chip turns into a random
    // bonus.
    void PlaceRandomBonus(const match3::CellCoord& cell);

    // The slot payout.
    void OnShuffleFinished(const std::vector<int>& icons) override;
    // The menu button.
    QNResultEnum OnClick(widget::Button* button) override;
    // The in-game menu (IngameDialogListener::OnRestart) and the summary
    // (LevelSummaryDialogListener::OnRestart) restart differently.
    QNResultEnum OnRestart() override;
    // The summary has paid the level's result.
    void OnAwarded() override { mAwarded = true; }
    QNResultEnum OnMainMenu() override;
    QNResultEnum OnResume() override;
    // The limit bar's seconds have run out.
    void OnTimeOut();
    // The player leaves the level: through its menu, by starting it again,
    // with its screen, or with a game that ends at once. Pays a running
    // spin's crystals and, for a level whose end has begun and whose summary
    // has not paid, its stars and their crystals, once and with one save.
    void Leave();

    bool IsInputLocked() const { return mInputLocked; }
    State GetState() const { return mState; }
    int GetLevel() const { return mLevel; }
    bool IsTimeMode() const { return mTimeMode; }
    // Play is over: the level is on its way to its summary or its restart.
    bool IsEnding() const;
    bool IsEndPending() const { return mEndPending; }
    // From the menu button's click to the menu's answer: the level stands
    // still meanwhile (its screen stops updating it and freezes the board).
    bool IsMenuOpen() const { return mMenuOpen; }
    ZorvekBoard* GetBoard() const { return mBoard; }
    SlotMachine* GetSlotMachine() const { return mSlotMachine.get(); }
    // The level's panels and menu button.
    const FieldHud& GetHud() const { return mHud; }

private:
    // Tests look at the message, the panels and the effects through it.
    friend class support::GameFieldPeer;

    void SetInputLocked(bool locked);
    // Every change of the flow goes through here (and is logged in a debug
    // build).
    void SetState(State state);
    // Moves can be made, or the board is being shuffled for them.
    bool IsInPlay() const;
    QNResultEnum SlidePanelsIn();
    void SlidePanelsOut();
    // Play is over: the board looks disabled and the panels slide out to the
    // summary.
    void SlideOutToSummary();
    QNResultEnum EndLevel();
    // Shows the text of the language key over the board and calls onDone
    // when its scene has played (through the stage).
    void ShowMessage(const wchar_t* key, void (GameField::*onDone)());
    void RemoveMessage();
    void EnterQuestsDone();
    bool LimitUsedUp() const;
    // Play goes on: the board is unblocked, and shuffled first when it holds
    // no path.
    void ResumePlay();
    // A board without a group of three is shuffled; true when it was.
    bool ShuffleIfStuck();
    // The level's end has begun and nothing can take it back: the quests
    // done so far stand as its result.
    bool HasEnded() const;
    void BlockBoard(bool blocked);
    void DeleteBoard();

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
    // The panels, the effect layers, the scenes and the message; the HUD
    // builds on its panels, so it comes first.
    std::unique_ptr<FieldStage> mStage;
    MoviesToBonuses mMeteors;
    LeftoverBonusTrigger mLeftovers;
    FieldHud mHud;
    LevelScoring mScoring{mHud};
    ZorvekBoard* mBoard = nullptr;
    std::unique_ptr<SlotMachine> mSlotMachine;
    int mLevel = 0;
    bool mInputLocked = true;
    State mState = State::None;
    // The limit ran out while the reels spin: play waits for the payout.
    bool mEndPending = false;
    bool mMenuOpen = false;
    // The player left the level: no payout reaches it any more.
    bool mLeft = false;
    // The level's stars and their crystals are paid: by its summary, or as
    // the level was left before the summary could.
    bool mAwarded = false;
    // The update right after a restart is skipped.
    bool mSkipUpdate = false;
    std::vector<int32_t> mFigureKinds;
    std::vector<int32_t> mColours;
    // What the board and the finale see of the level.
    FieldBoardHost mHost{*this, mHud, mColours, mFigureKinds};
    LevelResult mResult;
    BoardDump mBoardDump;
};
