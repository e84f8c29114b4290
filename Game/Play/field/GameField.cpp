#include "Game/Play/field/GameField.h"

#include <algorithm>
#include <utility>

#include "Core/Base/Log.h"
#include "Core/Math/Random.h"
#include "Core/Widget/Widget.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/data/SlotRewards.h"
#include "Game/Play/field/FieldEffects.h"
#include "Game/Play/field/FieldLinks.h"
#include "Game/Play/field/FieldStage.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "Game/Play/hud/TimeLine.h"
#include "Game/Play/slot/SlotMachine.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"

namespace {

// A field without the game around it (tools, some tests): no dialogs open,
// and the way back to the menu takes the published routes if there are any.
class NoLinks : public FieldLinks {
public:
    QNResultEnum OpenIngameMenu(IngameDialogListener*) override { return QN_FAIL; }
    QNResultEnum OpenLevelSummary(int, LevelResult*, LevelSummaryDialogListener*) override { return QN_FAIL; }
    void ShowLevelTutorial(int) override {}
    void ShowMainMenu() override {
        // A refused move is logged by the routes.
        if (game::gScreenRoutes) static_cast<void>(game::gScreenRoutes->ShowMainMenu(true, true));
    }
};

FieldLinks& DefaultLinks() {
    static NoLinks links;
    return links;
}

#ifndef NDEBUG
void LogState(GameField::State from, GameField::State to) {
    QN_LOG(L"Game field: %s -> %s\n") % GameField::GetStateName(from) % GameField::GetStateName(to);
}
#endif

}  // namespace

// ---------------------------------------------------------------------------
// The field

GameField::GameField(SoundSink* sounds, FieldLinks* links)
    : mSounds(sounds),
      mLinks(links ? links : &DefaultLinks()),
      mStage(std::make_unique<FieldStage>()),
      mHud(&mStage->GetLeftPanel(), &mStage->GetRightPanel(), &mStage->GetEffects(), sounds) {}

GameField::~GameField() {
    // The screen goes (the summary's way on, the program's end) while the
    // reels may still turn, or before the summary has opened: the spin's
    // crystals and the level's result are paid while the player's profile
    // still stands.
    Leave();
    // The scenes call back into this field: they stop before it goes. The
    // stage takes its own layers and effects down when it goes, after the
    // HUD, the board and the slot machine have left its panels.
    mStage->StopScenes();
    RemoveMessage();
    mHud.Destroy();
    DeleteBoard();
    mSlotMachine.reset();
}

void GameField::DeleteBoard() {
    if (!mBoard) return;
    // The board goes whatever the frame answers: it is deleted below.
    if (mScreen && mBoard->widget::Widget::GetParent())
        static_cast<void>(mScreen->GetScreenWidget()->RemoveChild(mBoard, true));
    mBoard->StopChipEffects();
    delete mBoard;
    mBoard = nullptr;
}

QNResultEnum GameField::Init(FieldScreen* screen) {
    mScreen = screen;
    if (QNResultEnum r = mStage->Build(screen)) return r;
    if (QNResultEnum r = mHud.CreateMenuButton(screen->GetInterfacePicture(), screen->GetScreenWidget(), this))
        return r;
    return mStage->Load();
}

QNResultEnum GameField::StartLevel(int level) {
    const GameConfig* config = game::gConfig;
    const LevelConfig* found = config ? config->FindLevel(level) : nullptr;
    if (!found || !mScreen) {
        QN_LOG_ERROR(L"There is no level %s\n") % LevelConfig::Number(level);
        return QN_FAIL;
    }
    const LevelConfig& row = *found;
    // The level played so far is left (the summary's restart reaches here
    // while its reels may still turn): its spin's crystals are paid, and its
    // machine goes with it, so that no payout of it reaches the new level.
    Leave();
    mSlotMachine.reset();
    RemoveMessage();
    mStage->StopScenes();
    // A finale still running would go on flying meteors over the new level.
    mMeteors.Stop();
    mLeftovers.Stop();
    mLevel = level;
    mEndPending = false;
    mMenuOpen = false;
    mLeft = false;
    mAwarded = false;
    mScoring.StartLevel();
    mSkipUpdate = false;
    // The row logs a level without colours itself.
    if (QNResultEnum r = row.GetChipColours(&mColours)) return r;
    mFigureKinds.assign(row.figureKinds, row.figureKinds + std::max(0, std::min(row.figureCount, 4)));
    file::ImageContainer* picture = mScreen->GetInterfacePicture();

    if (QNResultEnum r = mHud.StartFigurePanel(picture, mFigureKinds)) return r;

    DeleteBoard();
    mBoard = new ZorvekBoard(mSounds, &mStage->GetEffects());
    if (QNResultEnum r = mBoard->Load(&mHost, 8, 8, mColours, picture)) return r;
    if (QNResultEnum r = mScreen->GetScreenWidget()->AddChild(mBoard, &mStage->GetRightPanel())) return r;

    mTimeMode = row.moves == 0;
    const int upgrade = game::gProfile ? game::gProfile->GetUpgradeLevel(UPGRADE_TIME) : 0;
    const UpgradeInfo& bonus = config->upgrades.Get(UPGRADE_TIME);
    // The time upgrade lengthens the limit: seconds or moves.
    const float seconds = mTimeMode ? row.time + bonus.GetFloat(upgrade) : 0.0f;
    const int moves = mTimeMode ? 0 : row.moves + bonus.GetInt(upgrade);
    if (QNResultEnum r = mHud.StartPanels(picture, mScreen->GetQuestIcons(), row.quests, mTimeMode, seconds, moves,
                                          [this] { OnTimeOut(); }))
        return r;

    if (mColours.size() == 4 && game::gProfile)
        mSlotMachine =
            std::make_unique<SlotMachine>(this, &mStage->GetLeftPanel(), level, *config, *game::gProfile, mSounds);

    mHud.SetMenuListener(this);
    mHud.SetMenuEnabled(false);
    SetInputLocked(true);
    SetState(State::SlideIn);
    if (QNResultEnum r = SlidePanelsIn()) return r;
    // Logged here, where every try begins (the restarts of the in-game menu
    // and of the summary too), so that the log holds one start for each.
    QN_LOG(L"Level %s started\n").SetStyle(base::LogStyle::Default()) % LevelConfig::NumberAndLabel(level);
    return QN_OK;
}

void GameField::SetInputLocked(bool locked) {
    mInputLocked = locked;
    mHud.SetLimitPaused(locked);
    if (mBoard) {
        mBoard->SetPaused(locked);
        // Only the look of the board's children follows; the lock itself holds.
        static_cast<void>(mBoard->SetDisabled(locked));
    }
}

void GameField::BlockBoard(bool blocked) {
    if (mBoard) mBoard->SetBlocked(blocked);
}

// ---------------------------------------------------------------------------
// The board's events

void GameField::OnChipCollected(int32_t colour) {
    // Only chips of a move being played fill the slot machine; a bonus chip
    // (colour 0) never does.
    if (mSlotMachine && colour != 0 && colour != 5 && mState == State::Playing) mSlotMachine->AddChips(colour, 1);
    mScoring.OnChipCollected(colour);
}

void GameField::OnFigureCollected(int32_t figureKind) { mScoring.OnFigureCollected(figureKind); }

void GameField::OnBonusCollected(int32_t bonusType) { mScoring.OnBonusCollected(bonusType); }

void GameField::OnMoveMade() { mScoring.OnMoveMade(); }

void GameField::PlaceRandomBonus(const match3::CellCoord& cell) {
    const int32_t kind = static_cast<int32_t>(math::RandomHash(++math::RandomSeed()) & 3u) + 1;
    if (mBoard) mBoard->PlaceBonus(cell, kind, true);
}

void GameField::EnterQuestsDone() {
    mHud.SetMenuListener(nullptr);
    mHud.SetMenuEnabled(false);
    SetState(State::QuestsDone);
    ShowMessage(L"QuestsDone", &GameField::OnQuestsDoneMessageDone);
}

QNResultEnum GameField::OnMoveFinished(bool* blocked) {
    if (mState != State::Playing) return QN_OK;
    QuestPanel* quests = mHud.GetQuestPanel();
    TimeLine* limit = mHud.GetLimitBar();
    if (!mTimeMode && quests && quests->AreAllDone()) {
        EnterQuestsDone();
        if (blocked) *blocked = true;
        return QN_OK;
    }
    if (!mTimeMode && limit && limit->IsOutOfMoves()) {
        if (mSlotMachine && !mSlotMachine->IsIdle()) {
            mEndPending = true;
            if (blocked) *blocked = true;
            return QN_OK;
        }
        if (blocked) *blocked = true;
        return EndLevel();
    }
    if (ShuffleIfStuck() && blocked) *blocked = true;
    return QN_OK;
}

bool GameField::ShuffleIfStuck() {
    if (!mBoard || mBoard->HasGroupOfThree()) return false;
    SetState(State::ShuffleMessage);
    BlockBoard(true);
    ShowMessage(L"ShuffleMessage", &GameField::OnShuffleMessageDone);
    return true;
}

void GameField::ResumePlay() {
    if (!ShuffleIfStuck()) BlockBoard(false);
}

void GameField::OnTimeOut() {
    // The time runs only while the level is played (or shuffled).
    if (!IsInPlay()) return;
    if (mBoard) mBoard->DiscardPath();
    BlockBoard(true);
    if (mSlotMachine && !mSlotMachine->IsIdle()) {
        mEndPending = true;
        return;
    }
    // EndLevel always succeeds; its result is for the end of a move, which
    // passes it on.
    static_cast<void>(EndLevel());
}

QNResultEnum GameField::EndLevel() {
    if (IsEnding()) return QN_OK;
    BlockBoard(true);
    // The board is blocked above; its disabled look is all that could fail.
    if (mBoard) static_cast<void>(mBoard->SetDisabled(true));
    mHud.SetMenuEnabled(false);
    SetState(State::LimitMessage);
    ShowMessage(mTimeMode ? L"TimeGone" : L"MovesGone", &GameField::OnLimitMessageDone);
    return QN_OK;
}

void GameField::ShowStartText() {
    if (mState != State::DropIn) return;
    SetState(State::StartText);
    ShowMessage(L"StartText", &GameField::OnStartTextDone);
}

void GameField::OnShuffleDone() {
    if (mState != State::Shuffling) return;
    SetState(State::Playing);
    // The time ran out during the shuffle while the reels spin: the board
    // stays blocked, and the payout decides at the update whether play goes
    // on.
    if (mEndPending) return;
    // A shuffle can deal a board without a path as well.
    ResumePlay();
}

bool GameField::LimitUsedUp() const {
    const TimeLine* limit = mHud.GetLimitBar();
    if (!limit) return true;
    return mTimeMode ? limit->GetTimeLeft() <= 0.0f : limit->IsOutOfMoves();
}

void GameField::OnShuffleFinished(const std::vector<int>& icons) {
    QuestPanel* quests = mHud.GetQuestPanel();
    // A level the player has left was paid, as it was left, what outlives it.
    if (!quests || !game::gConfig || mLeft) return;
    // Time given back reopens a board the time-out blocked, but only while
    // the level is played.
    const bool clock = std::find(icons.begin(), icons.end(), static_cast<int>(SLOT_ICON_CLOCK)) != icons.end();
    if (mTimeMode && clock && mState == State::Playing) BlockBoard(false);
    mScoring.PayOut(icons, game::gConfig->slotRewards, mTimeMode, game::gProfile);
    // A payout that completes the quests ends a moves level, but only from
    // play: never again once its finale has begun.
    if (!mTimeMode && mState == State::Playing && quests->AreAllDone()) {
        EnterQuestsDone();
        BlockBoard(true);
        if (mBoard) mBoard->DiscardPath();
    }
}

// ---------------------------------------------------------------------------
// Messages and slides

void GameField::ShowMessage(const wchar_t* key, void (GameField::*onDone)()) {
    mStage->ShowMessage(key, [this, onDone] { (this->*onDone)(); });
}

void GameField::RemoveMessage() { mStage->RemoveMessage(); }

QNResultEnum GameField::SlidePanelsIn() {
    return mStage->SlideIn([this] { OnPanelsIn(); });
}

void GameField::SlidePanelsOut() {
    if (mBoard) mBoard->StopChipEffects();
    if (TimeLine* limit = mHud.GetLimitBar()) limit->StopEffect();
    RemoveMessage();
    mStage->SlideOut([this] { OnPanelsOut(); });
}

void GameField::OnPanelsIn() {
    if (mState != State::SlideIn) return;
    if (mBoard) mBoard->StartAppearWave();
    SetState(State::DropIn);
}

void GameField::OnStartTextDone() {
    if (mState != State::StartText) return;
    RemoveMessage();
    // Without its effect the limit bar still counts down.
    if (TimeLine* limit = mHud.GetLimitBar()) static_cast<void>(limit->StartEffect());
    mLinks->ShowLevelTutorial(mLevel);
    SetInputLocked(false);
    mHud.SetMenuEnabled(true);
    SetState(State::Playing);
    // The board dealt at the start may hold no path.
    ShuffleIfStuck();
}

void GameField::OnShuffleMessageDone() {
    if (mState != State::ShuffleMessage) return;
    if (mBoard) mBoard->PrepareShuffle();
    RemoveMessage();
    SetState(State::Shuffling);
}

void GameField::OnQuestsDoneMessageDone() {
    if (mState != State::QuestsDone) return;
    RemoveMessage();
    if (!mFigureKinds.empty()) {
        const TimeLine* limit = mHud.GetLimitBar();
        const int moves = mTimeMode || !limit ? 0 : static_cast<int>(limit->GetMovesLeft());
        mMeteors.Start(&mHost, mBoard, &mStage->GetEffects(), moves);
        SetState(State::Meteors);
        return;
    }
    SlideOutToSummary();
}

void GameField::OnLimitMessageDone() {
    if (mState != State::LimitMessage) return;
    SlideOutToSummary();
}

void GameField::SlideOutToSummary() {
    // Past play the board takes no input anyway; only its disabled look could fail.
    if (mBoard) static_cast<void>(mBoard->SetDisabled(true));
    SlidePanelsOut();
    SetState(State::SlideOut);
}

void GameField::OnPanelsOut() {
    if (mState == State::Restart) {
        SetState(State::RestartDue);
        return;
    }
    if (mState != State::SlideOut) return;
    SetState(State::Summary);
    ShowLevelSummary();
}

void GameField::ShowLevelSummary() {
    mResult = mScoring.MakeResult();
    QN_LOG(L"Level %s ended: score %d, %d stars\n").SetStyle(base::LogStyle::Default()) %
        LevelConfig::NumberAndLabel(mLevel) % mResult.GetScore() % mResult.GetStars();
    if (mLinks->OpenLevelSummary(mLevel, &mResult, this) != QN_OK) {
        QN_LOG_ERROR(L"The level summary cannot open; back to the main menu\n");
        mLinks->ShowMainMenu();
    }
}

// ---------------------------------------------------------------------------
// The menu and the dialogs' answers

QNResultEnum GameField::OnClick(widget::Button* button) {
    ZorvekButton* menu = mHud.GetMenuButton();
    if (!menu || button != static_cast<widget::Button*>(menu) || mState != State::Playing) return QN_OK;
    SetInputLocked(true);
    if (mLinks->OpenIngameMenu(this) != QN_OK) {
        QN_LOG_ERROR(L"The in-game menu cannot open\n");
        SetInputLocked(false);
        return QN_OK;
    }
    mMenuOpen = true;
    return QN_OK;
}

QNResultEnum GameField::OnRestart() {
    // The summary restarts at once; the in-game menu after the slide-out.
    if (mState == State::Summary) return StartLevel(mLevel);
    mMenuOpen = false;
    if (mState == State::Restart || mState == State::RestartDue) return QN_OK;
    Leave();
    if (TimeLine* limit = mHud.GetLimitBar()) limit->StopEffect();
    SetState(State::Restart);
    SlidePanelsOut();
    return QN_OK;
}

QNResultEnum GameField::OnMainMenu() {
    Leave();
    // The level stays still until its screen is replaced.
    mLinks->ShowMainMenu();
    return QN_OK;
}

void GameField::Leave() {
    if (mLeft) return;
    mLeft = true;
    const GameConfig* config = game::gConfig;
    GameProfile* profile = game::gProfile;
    if (!config || !profile) return;
    // The spin's prize and the level's result reach the file together.
    GameProfile::Batch batch(*profile);
    // A spin's reels stand still under the menu, and the level may go before
    // they pay (the summary may be up while they still turn): its crystals
    // outlive the level and are paid now; its time, luck and points go with
    // the level. A spin that waits has drawn nothing yet.
    if (mSlotMachine && mSlotMachine->GetState() != SlotMachine::State::Idle)
        LevelScoring::PayCrystals(mSlotMachine->GetStoppedKinds(), config->slotRewards, profile);
    // The program may end between the level's end and its summary (the
    // message, the finale and the slide-out take seconds), or the summary
    // may not open: the result is paid here then, as the summary pays it.
    // Paid only now, so that a summary that opens shows what it earned.
    if (mAwarded || !HasEnded()) return;
    mAwarded = true;
    const int stars = mScoring.MakeResult().GetStars();
    const int earned = config->RecordLevelStars(*profile, mLevel, stars);
    if (earned > 0) profile->AddCrystals(earned);
    QN_LOG(L"Level %s left without its summary: %d stars, %d crystals earned\n").SetStyle(base::LogStyle::Default()) %
        LevelConfig::NumberAndLabel(mLevel) % stars % earned;
}

QNResultEnum GameField::OnResume() {
    mMenuOpen = false;
    if (mState == State::Playing) SetInputLocked(false);
    return QN_OK;
}

// ---------------------------------------------------------------------------
// The frame

QNResultEnum GameField::Update(float dt) {
    if (mSkipUpdate) {
        mSkipUpdate = false;
        return QN_OK;
    }
    if (QNResultEnum r = mStage->UpdateEffects(dt)) return r;
    mHud.Update(dt);

    if (mSlotMachine) {
        mSlotMachine->Update(dt);
        if (mState == State::Playing && mEndPending && mSlotMachine->IsIdle()) {
            mEndPending = false;
            if (LimitUsedUp()) {
                if (QNResultEnum r = EndLevel()) return r;
            } else {
                // The payout gave moves or time back: play goes on from a
                // board whose path nobody checked after the last move.
                ResumePlay();
            }
        }
    }

    mStage->UpdateScenes(dt);

    if (mState == State::RestartDue) {
        if (QNResultEnum r = StartLevel(mLevel)) return r;
        mSkipUpdate = true;
        return QN_OK;
    }
    if (mState == State::Meteors) {
        mMeteors.Update(dt);
        if (mMeteors.IsFinished()) {
            mLeftovers.Init(mBoard);
            SetState(State::Leftovers);
        }
    } else if (mState == State::Leftovers) {
        mLeftovers.Update(dt);
        if (mLeftovers.IsDone()) SlideOutToSummary();
    }
    mBoardDump.Update(*this);
    return QN_OK;
}

// ---------------------------------------------------------------------------
// The flow

void GameField::SetState(State state) {
    if (state == mState) return;
#ifndef NDEBUG
    LogState(mState, state);
#endif
    mState = state;
}

bool GameField::IsInPlay() const {
    return mState == State::Playing || mState == State::ShuffleMessage || mState == State::Shuffling;
}

bool GameField::HasEnded() const {
    switch (mState) {
        case State::QuestsDone:
        case State::Meteors:
        case State::Leftovers:
        case State::LimitMessage:
        case State::SlideOut:
        case State::Summary:
            return true;
        // Still played (a spin may yet give moves or time back), or given up
        // from the in-game menu.
        case State::None:
        case State::SlideIn:
        case State::DropIn:
        case State::StartText:
        case State::Playing:
        case State::ShuffleMessage:
        case State::Shuffling:
        case State::Restart:
        case State::RestartDue:
            return false;
    }
    return false;
}

bool GameField::IsEnding() const {
    // The in-game menu's restart ends play as well, without a result.
    return HasEnded() || mState == State::Restart || mState == State::RestartDue;
}

const wchar_t* GameField::GetStateName(State state) {
    switch (state) {
        case State::None:
            return L"none";
        case State::SlideIn:
            return L"slide in";
        case State::DropIn:
            return L"drop in";
        case State::StartText:
            return L"start text";
        case State::Playing:
            return L"playing";
        case State::ShuffleMessage:
            return L"shuffle message";
        case State::Shuffling:
            return L"shuffling";
        case State::QuestsDone:
            return L"quests done";
        case State::Meteors:
            return L"meteors";
        case State::Leftovers:
            return L"leftovers";
        case State::LimitMessage:
            return L"limit message";
        case State::SlideOut:
            return L"slide out";
        case State::Summary:
            return L"summary";
        case State::Restart:
            return L"restart";
        case State::RestartDue:
            return L"restart due";
    }
    return L"?";
}
