/*
 * Runs one level of play on a field screen and moves it through a chain of states. Init builds the
 * parts that last across levels: the panels, chessboard, particle and movie layers, menu button,
 * fly effects and the three slide scenes. StartLevel rebuilds the board, shape panel, HUD and slot
 * machine, then starts this chain: slide in, drop in, start text, playing, an optional shuffle,
 * then the quests-done or limit message, optional meteors and leftovers, slide out and summary.
 * Messages and slides play on scene players whose completion callbacks advance the state. Each
 * callback first checks the state it expects, so a late or repeated callback does nothing. Update
 * drives all of this each frame, including callbacks queued in mPendingDone.
 */
#include "Game/Play/GameField.h"

#include <algorithm>
#include <utility>

#include "Core/Animation/AnimData.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/Random.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/Widget.h"
#include "Game/Play/GameConfig.h"
#include "Game/Play/GameProfile.h"
#include "Game/Play/GameShared.h"
#include "Game/Play/LayerBuilders.h"
#include "Game/Play/ScorePanel.h"
#include "Game/Play/ShapePanel.h"
#include "Game/Play/SlotMachine.h"
#include "Game/Play/ZorvekBoard.h"
#include "Game/Play/ZorvekChip.h"
#include "Game/Screens/DialogNavigator.h"
#include "Game/Screens/TutorialDialog.h"
#include "Game/Screens/ZorvekButton.h"

namespace {

// Indices into mPlayers and mScenes; kScenes is ordered the same way.
enum Player { PLAYER_LEFT = 0, PLAYER_RIGHT = 1, PLAYER_MESSAGE = 2 };

const wchar_t* const kScenes[3] = {L"data/scene/l_move.scn", L"data/scene/r_move.scn", L"data/scene/text_move.scn"};

void LogError(const std::wstring& message) { QN_LOG_ERROR(L"%s\n") % message; }

// A null pointer is a no-op, and the pointer is cleared, so a second call does nothing.
template <class T>
void DeleteLayer(T*& layer) {
    if (!layer) return;
    layer::Layer::RemoveFromParent(layer);
    delete layer;
    layer = nullptr;
}

// Used when the constructor is given no links; every such field shares this one static object.
FieldLinks& DefaultLinks() {
    static FieldLinks links;
    return links;
}

}  // namespace

// ---------------------------------------------------------------------------
// The game's own links

QNResultEnum FieldLinks::OpenIngameMenu(IngameDialogListener* listener) {
    DialogNavigator* navigator = DialogNavigator::Instance();
    return navigator ? navigator->OpenIngameMenu(listener, nullptr) : QN_FAIL;
}

QNResultEnum FieldLinks::OpenLevelSummary(int level, LevelResult* result, LevelSummaryDialogListener* listener) {
    DialogNavigator* navigator = DialogNavigator::Instance();
    return navigator ? navigator->OpenLevelSummary(level, result, listener, nullptr) : QN_FAIL;
}

void FieldLinks::ShowLevelTutorial(int level) { ::ShowLevelTutorial(level); }

void FieldLinks::ShowMainMenu() {
    // The menu comes up running the play road, which opens the level map.
    if (game::gRoutes) static_cast<void>(game::gRoutes->ShowMainMenu(true, true));
}

// ---------------------------------------------------------------------------
// The field

GameField::GameField(SoundSink* sounds, FieldLinks* links)
    : mSounds(sounds), mLinks(links ? links : &DefaultLinks()) {
    // The effects draw into the two particle layers and the movie layer. Init hangs mParticlesA
    // under the right panel and mParticlesB and mMovies under the root.
    mEffects = std::make_unique<FieldEffects>(&mParticlesA, &mParticlesB, &mMovies);
}

GameField::~GameField() {
    // The scene players are stopped before the layers they move are deleted.
    for (LayerScenePlayer& player : mPlayers) player.Stop();
    RemoveMessage();
    if (mMenuButton) {
        if (mScreen) static_cast<void>(mScreen->GetScreenWidget()->RemoveChild(mMenuButton, true));
        delete mMenuButton;
        mMenuButton = nullptr;
    }
    DeleteHud();
    DeleteLayer(mShapePanel);
    DeleteLayer(mChessboard);
    // mParticlesA and the other member layers are only detached; the field holds them by value, so
    // they are not deleted.
    layer::Layer::RemoveFromParent(&mParticlesA);
    DeleteBoard();
    mSlotMachine.reset();
    // The fly effects are stopped while mEffects still exists; it is destroyed with the members
    // afterwards.
    for (EffectId& fly : mFly) {
        if (fly != kNoEffect) mEffects->Stop(fly);
        fly = kNoEffect;
    }
    for (layer::Layer* member : {static_cast<layer::Layer*>(&mMovies), static_cast<layer::Layer*>(&mParticlesB),
                                 &mLeftPanel, &mRightPanel})
        layer::Layer::RemoveFromParent(member);
}

void GameField::DeleteHud() {
    DeleteLayer(mQuestPanel);
    DeleteLayer(mScorePanel);
    DeleteLayer(mTimeLine);
}

void GameField::DeleteBoard() {
    if (!mBoard) return;
    // The board is removed from the screen widget only if it has a widget parent, which it gains
    // only when AddChild in StartLevel succeeds.
    if (mScreen && mBoard->widget::Widget::GetParent()) static_cast<void>(mScreen->GetScreenWidget()->RemoveChild(mBoard, true));
    mBoard->StopChipEffects();
    delete mBoard;
    mBoard = nullptr;
}

// screen must not be null. An early failure return leaves whatever was built so far, for the
// destructor to tear down.
QNResultEnum GameField::Init(FieldScreen* screen) {
    mScreen = screen;
    layer::Layer* root = screen->GetRootLayer();
    root->AddChild(&mRightPanel);
    root->AddChild(&mLeftPanel);
    root->AddChild(&mParticlesB);
    root->AddChild(&mMovies);

    file::ImageContainer* picture = screen->GetInterfacePicture();
    mChessboard = CreateRequiredImageLayer(picture, L"field/chess/chees");
    if (!mChessboard) return QN_FAIL;
    mChessboard->SetHitTestable(false);
    mRightPanel.AddChild(mChessboard);
    mRightPanel.AddChild(&mParticlesA);

    mMenuButton = new ZorvekButton();
    if (QNResultEnum r = mMenuButton->Load(picture, L"menu/in", L"menu/ac", L"menu/sh")) return r;
    mMenuButton->SetButtonListener(this);
    layer::TextLayer* text = nullptr;
    if (QNResultEnum r = mMenuButton->CreateTextLayer(game::PublishedFont(game::FONT_MEDIUM),
                                                      GetGuiText(L"InGameMenu"), 1, nullptr, &text))
        return r;
    text->GetLayout().letterSpacing = 2.0f;
    text->InvalidateContentBounds();
    text->SnapToPixel();
    if (QNResultEnum r = screen->GetScreenWidget()->AddChild(mMenuButton, &mLeftPanel)) return r;
    // Only a level being played can be paused from its button.
    static_cast<void>(mMenuButton->SetDisabled(true));

    const math::Vector3 flies[3] = {{300.0f, 300.0f, 0.0f}, {800.0f, 350.0f, 0.0f}, {500.0f, 650.0f, 0.0f}};
    EffectOptions looping;
    looping.loop = true;
    looping.randomMode = true;
    for (int i = 0; i < 3; ++i) {
        // A fly that cannot spawn stays kNoEffect, so the destructor skips it.
        if (mEffects->Spawn("fly", EffectLayer::Upper, flies[i], looping, &mFly[i]) != QN_OK) mFly[i] = kNoEffect;
    }
    for (int i = 0; i < 3; ++i) {
        if (QNResultEnum r = ::LoadScene(kScenes[i], mScenes[i])) return r;
    }
    return QN_OK;
}

QNResultEnum GameField::StartLevel(int level) {
    const GameConfig* config = game::gConfig;
    // Rejects a missing config, a field without Init, or a level outside config->levels.
    if (!config || !mScreen || level < 0 || level >= static_cast<int>(config->levels.size())) {
        LogError(L"There is no level " + std::to_wstring(level));
        return QN_FAIL;
    }
    const LevelConfig& row = config->levels[static_cast<std::size_t>(level)];
    // Clears everything left from an earlier level before the new one is built.
    RemoveMessage();
    for (LayerScenePlayer& player : mPlayers) player.Stop();
    // A finale still running would go on flying meteors over the new level.
    mMeteors.Stop();
    mLeftovers.Stop();
    mLevel = level;
    mEnding = false;
    mEndPending = false;
    mMenuOpen = false;
    mMoveChips = 0;
    mSkipUpdate = false;
    if (QNResultEnum r = row.GetChipColours(&mColours)) {
        LogError(L"Level " + std::to_wstring(level) + L" has no chip colours");
        return r;
    }
    // At most four figure kinds are copied: a count of 6 copies 4, and a negative count copies
    // none.
    mFigureKinds.assign(row.figureKinds, row.figureKinds + std::max(0, std::min(row.figureCount, 4)));
    file::ImageContainer* picture = mScreen->GetInterfacePicture();

    DeleteLayer(mShapePanel);
    mShapePanel = new ShapePanel();
    mRightPanel.AddChild(mShapePanel);
    if (QNResultEnum r = mShapePanel->Init(picture, mFigureKinds, mEffects.get())) return r;

    DeleteBoard();
    mBoard = new ZorvekBoard(mSounds, mEffects.get());
    if (QNResultEnum r = mBoard->Load(this, 8, 8, mColours, picture)) return r;
    if (QNResultEnum r = mScreen->GetScreenWidget()->AddChild(mBoard, &mRightPanel)) return r;

    DeleteHud();
    // A level with zero moves is a time level. The time upgrade's bonus is added to the row's
    // limit, e.g. 60 seconds plus the bonus for the profile's upgrade level, or zero upgrade level
    // without a profile.
    mTimeMode = row.moves == 0;
    const int upgrade = game::gProfile ? game::gProfile->GetUpgradeLevel(UPGRADE_TIME) : 0;
    const UpgradeInfo& bonus = config->upgrades.Get(UPGRADE_TIME);
    mTimeLine = new TimeLine();
    mTimeLine->SetEffects(mEffects.get());
    mTimeLine->SetTimeOutListener([this] { OnTimeOut(); });
    mRightPanel.AddChild(mTimeLine);
    if (QNResultEnum r = mTimeMode ? mTimeLine->InitTime(picture, row.time + bonus.GetFloat(upgrade))
                                   : mTimeLine->InitMoves(picture, row.moves + bonus.GetInt(upgrade)))
        return r;

    mQuestPanel = new QuestPanel(mSounds);
    mLeftPanel.AddChild(mQuestPanel);
    if (QNResultEnum r = mQuestPanel->Init(picture, mScreen->GetQuestIcons(), row.quests)) return r;
    mScorePanel = new ScorePanel();
    mLeftPanel.AddChild(mScorePanel);
    if (QNResultEnum r = mScorePanel->Init(picture)) return r;

    mSlotMachine.reset();
    // The slot machine exists only for a level with exactly four chip colours and only with a
    // profile.
    if (mColours.size() == 4 && game::gProfile)
        mSlotMachine = std::make_unique<SlotMachine>(this, &mLeftPanel, level, *config, *game::gProfile, mSounds);

    if (mMenuButton) {
        mMenuButton->SetButtonListener(this);
        static_cast<void>(mMenuButton->SetDisabled(true));
    }
    // Input stays locked until the start text is done.
    SetInputLocked(true);
    mState = STATE_SLIDE_IN;
    return SlidePanelsIn();
}

int32_t GameField::GetUpgradeValue(UpgradeKind kind) const {
    if (!game::gConfig) return 0;
    const int level = game::gProfile ? game::gProfile->GetUpgradeLevel(kind) : 0;
    return game::gConfig->upgrades.Get(kind).GetInt(level);
}

std::vector<int32_t> GameField::GetUpgradeList(UpgradeKind kind) const {
    if (!game::gConfig) return {};
    const int level = game::gProfile ? game::gProfile->GetUpgradeLevel(kind) : 0;
    return game::gConfig->upgrades.Get(kind).GetList(level);
}

// Locking input also pauses the time line and the board, and disables the board widget.
void GameField::SetInputLocked(bool locked) {
    mInputLocked = locked;
    if (mTimeLine) mTimeLine->SetPaused(locked);
    if (mBoard) {
        mBoard->SetPaused(locked);
        static_cast<void>(mBoard->SetDisabled(locked));
    }
}

void GameField::BlockBoard(bool blocked) {
    if (mBoard) mBoard->SetBlocked(blocked);
}

// ---------------------------------------------------------------------------
// The board's events

void GameField::AddPoints(int points) {
    if (mScorePanel) mScorePanel->AddPoints(points);
    if (mQuestPanel) static_cast<void>(mQuestPanel->AddScore(points));
}

// Colours 0 and 5 never feed the slot machine, and chips feed it only while playing.
void GameField::OnChipCollected(int32_t colour) {
    // Only chips of a move being played fill the slot machine; a bonus chip
    // (colour 0) never does.
    if (mSlotMachine && colour != 0 && colour != 5 && mState == STATE_PLAYING)
        mSlotMachine->AddChips(colour, 1);
    ++mMoveChips;
    // Points grow with the chips of one move: the first three give 50 each, the fourth 60, the
    // fifth 70 (10 × n + 20). OnMoveMade resets the count.
    AddPoints(mMoveChips <= 3 ? 50 : 10 * mMoveChips + 20);
    if (mQuestPanel) static_cast<void>(mQuestPanel->OnChipCollected(colour));
}

void GameField::OnFigureCollected(int32_t figureKind) {
    if (mQuestPanel) mQuestPanel->OnFigureCollected(figureKind);
}

void GameField::OnBonusCollected(int32_t bonusType) {
    if (mQuestPanel) static_cast<void>(mQuestPanel->OnBonusCollected(bonusType));
}

void GameField::OnMoveMade() {
    if (mTimeLine) mTimeLine->CountMove();
    mMoveChips = 0;
}

void GameField::PlaceRandomBonus(const match3::CellCoord& cell) {
    // The low two bits of a fresh hash pick a bonus kind from 1 to 4.
    const int32_t kind = static_cast<int32_t>(math::RandomHash(++math::RandomSeed()) & 3u) + 1;
    if (mBoard) mBoard->PlaceBonus(cell, kind, true);
}

math::Vector3 GameField::GetLimitPlateCentre() const {
    return mTimeLine ? mTimeLine->GetPlateCentre() : math::Vector3{0.0f, 0.0f, 0.0f};
}

void GameField::TakeMoveFromBar() {
    if (mTimeLine) mTimeLine->CountMove();
}

void GameField::EnterQuestsDone() {
    if (mMenuButton) {
        mMenuButton->SetButtonListener(nullptr);
        static_cast<void>(mMenuButton->SetDisabled(true));
    }
    mState = STATE_QUESTS_DONE;
    ShowMessage(L"QuestsDone", &GameField::OnQuestsDoneMessageDone);
}

// Only acts while playing. In a moves level, finished quests come first, then running out of
// moves. While the slot machine is still busy, the end waits in mEndPending for Update. Otherwise
// the board is checked for a path. blocked is set whenever the board must not continue, and may be
// null.
QNResultEnum GameField::OnMoveFinished(bool* blocked) {
    if (mState != STATE_PLAYING) return QN_OK;
    if (!mTimeMode && mQuestPanel && mQuestPanel->AreAllDone()) {
        EnterQuestsDone();
        if (blocked) *blocked = true;
        return QN_OK;
    }
    if (!mTimeMode && mTimeLine && mTimeLine->IsOutOfMoves()) {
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

// With no group of three, play stops for the shuffle message. OnShuffleMessageDone prepares the
// shuffle and OnShuffleDone returns to play.
bool GameField::ShuffleIfStuck() {
    if (!mBoard || mBoard->HasGroupOfThree()) return false;
    mState = STATE_SHUFFLE_MESSAGE;
    BlockBoard(true);
    ShowMessage(L"ShuffleMessage", &GameField::OnShuffleMessageDone);
    return true;
}

void GameField::ResumePlay() {
    if (!ShuffleIfStuck()) BlockBoard(false);
}

void GameField::OnTimeOut() {
    // The time runs only while the level is played (or shuffled).
    if (mEnding || (mState != STATE_PLAYING && mState != STATE_SHUFFLE_MESSAGE && mState != STATE_SHUFFLING)) return;
    // A path being drawn is dropped so no move finishes after the time is up.
    if (mBoard) mBoard->DiscardPath();
    BlockBoard(true);
    if (mSlotMachine && !mSlotMachine->IsIdle()) {
        mEndPending = true;
        return;
    }
    static_cast<void>(EndLevel());
}

QNResultEnum GameField::EndLevel() {
    // mEnding makes a second call a no-op, whichever of the time-out, the last move or Update
    // calls first.
    if (mEnding) return QN_OK;
    mEnding = true;
    BlockBoard(true);
    if (mBoard) static_cast<void>(mBoard->SetDisabled(true));
    if (mMenuButton) static_cast<void>(mMenuButton->SetDisabled(true));
    mState = STATE_LIMIT_MESSAGE;
    ShowMessage(mTimeMode ? L"TimeGone" : L"MovesGone", &GameField::OnLimitMessageDone);
    return QN_OK;
}

void GameField::ShowStartText() {
    // Only the drop-in state leads to the start text; a call at any other time does nothing.
    if (mState != STATE_DROP_IN) return;
    mState = STATE_START_TEXT;
    ShowMessage(L"StartText", &GameField::OnStartTextDone);
}

void GameField::OnShuffleDone() {
    if (mState != STATE_SHUFFLING) return;
    // A shuffle can deal a board without a path as well.
    mState = STATE_PLAYING;
    ResumePlay();
}

bool GameField::LimitUsedUp() const {
    // Without a time line the limit counts as used up.
    if (!mTimeLine) return true;
    return mTimeMode ? mTimeLine->GetTimeLeft() <= 0.0f : mTimeLine->IsOutOfMoves();
}

// Icons are counted by value; values outside 0..3 are ignored. Icons {0, 0, 3} pay the time or
// moves reward for a count of 2 and the crystal reward for a count of 1.
void GameField::OnShuffleFinished(const std::vector<int>& icons) {
    if (!mQuestPanel || !game::gConfig) return;
    mQuestPanel->OnSlotWin();
    int counts[4] = {};
    for (int icon : icons)
        if (icon >= 0 && icon < 4) ++counts[icon];
    const SlotRewards& rewards = game::gConfig->slotRewards;
    for (int value = 0; value < 4; ++value) {
        const int n = counts[value];
        if (n == 0) continue;
        switch (value) {
            case 0:
                if (mTimeMode) {
                    // Time given back reopens a board the time-out blocked,
                    // but only while the level is played.
                    if (mState == STATE_PLAYING) BlockBoard(false);
                    if (mTimeLine) mTimeLine->AddTime(static_cast<float>(rewards.Get(L"time", n)));
                } else if (mTimeLine) {
                    mTimeLine->AddMoves(rewards.Get(L"moves", n));
                }
                break;
            case 1:
                // Once only the score quest remains, luck is paid as points instead.
                if (mQuestPanel->IsOnlyScoreLeft())
                    AddPoints(rewards.Get(L"luck_score", n));
                else
                    mQuestPanel->AddLuck(rewards.Get(L"luck", n));
                break;
            case 2:
                AddPoints(rewards.Get(L"score", n));
                break;
            default:
                if (game::gProfile) game::gProfile->AddCrystals(rewards.Get(L"crystall", n));
                break;
        }
    }
    // A payout that completes the quests ends a moves level, but only from
    // play: never again once its finale has begun.
    if (!mTimeMode && !mEnding && mState == STATE_PLAYING && mQuestPanel->AreAllDone()) {
        EnterQuestsDone();
        BlockBoard(true);
        if (mBoard) mBoard->DiscardPath();
    }
}

// ---------------------------------------------------------------------------
// Messages and slides

void GameField::ShowMessage(const wchar_t* key, void (GameField::*onDone)()) {
    // Any earlier message is removed first, so only one message and its sparkle exist at a time.
    // onDone runs when the message scene ends.
    RemoveMessage();
    mMessageText = key;
    mMessage = new layer::Layer();
    render::Image* image = nullptr;
    if (game::gRender && game::gRender->CreateImage(L"start_end/start_txt_back", mScreen->GetInterfacePicture(), image,
                                                    nullptr) == QN_OK) {
        auto* plate = new layer::ImageLayer();
        plate->SetImage(image, true);
        plate->SetPosition(math::Vector3{-static_cast<float>(image->GetWidth()) / 2.0f,
                                         -static_cast<float>(image->GetHeight()) / 2.0f, 0.0f});
        mMessage->AddChild(plate);
    } else {
        // The text shows without its plate.
        LogError(L"No picture entry \"start_end/start_txt_back\"");
    }
    auto* text = new layer::TextLayer(game::PublishedFont(game::FONT_LARGE), GetGuiText(key));
    text->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    text->SetHorizontalAnchor(2);
    text->SetVerticalAnchor(2);
    text->InvalidateContentBounds();
    text->SetY(-5.0f);
    mMessage->AddChild(text);
    EffectOptions looping;
    looping.loop = true;
    looping.randomMode = true;
    // The sparkle is a decoration: the message shows without it.
    if (mEffects->Spawn("sshh", EffectLayer::Upper, math::Vector3{0.0f, 0.0f, 0.0f}, looping, &mMessageEffect) != QN_OK)
        mMessageEffect = kNoEffect;
    mScreen->GetRootLayer()->AddChild(mMessage);
    std::function<void()> done = [this, onDone] { (this->*onDone)(); };
    // The scene player is stopped in RemoveMessage, so replacing a message also drops the old
    // one's callback.
    if (mPlayers[PLAYER_MESSAGE].Start(mScenes[PLAYER_MESSAGE], mMessage, false, done) != QN_OK) {
        // Without its scene the message is taken as shown at the next update.
        LogError(L"The message scene cannot play");
        mPendingDone.push_back(done);
    }
}

void GameField::RemoveMessage() {
    mPlayers[PLAYER_MESSAGE].Stop();
    if (mMessage) {
        mMessage->RemoveAllChildren(false, true);
        DeleteLayer(mMessage);
    }
    mMessageText.clear();
    if (mMessageEffect != kNoEffect) mEffects->Stop(mMessageEffect);
    mMessageEffect = kNoEffect;
}

QNResultEnum GameField::SlidePanelsIn() {
    // Only the left panel's scene calls back; both scenes are started together.
    if (QNResultEnum r = mPlayers[PLAYER_LEFT].Start(mScenes[PLAYER_LEFT], &mLeftPanel, false, [this] { OnPanelsIn(); }))
        return r;
    return mPlayers[PLAYER_RIGHT].Start(mScenes[PLAYER_RIGHT], &mRightPanel, false, nullptr);
}

void GameField::SlidePanelsOut() {
    if (mBoard) mBoard->StopChipEffects();
    if (mTimeLine) mTimeLine->StopEffect();
    RemoveMessage();
    // The right scene's result is ignored. If the left one cannot start, OnPanelsOut is still
    // queued for the next Update, so the level always moves on.
    const bool left = mPlayers[PLAYER_LEFT].Start(mScenes[PLAYER_LEFT], &mLeftPanel, true, [this] { OnPanelsOut(); }) == QN_OK;
    static_cast<void>(mPlayers[PLAYER_RIGHT].Start(mScenes[PLAYER_RIGHT], &mRightPanel, true, nullptr));
    if (!left) mPendingDone.push_back([this] { OnPanelsOut(); });
}

void GameField::OnPanelsIn() {
    if (mState != STATE_SLIDE_IN) return;
    if (mBoard) mBoard->StartAppearWave();
    mState = STATE_DROP_IN;
}

void GameField::OnStartTextDone() {
    if (mState != STATE_START_TEXT) return;
    RemoveMessage();
    if (mTimeLine) static_cast<void>(mTimeLine->StartEffect());
    // The tutorial is offered before play unlocks.
    mLinks->ShowLevelTutorial(mLevel);
    SetInputLocked(false);
    if (mMenuButton) static_cast<void>(mMenuButton->SetDisabled(false));
    mState = STATE_PLAYING;
    // The board dealt at the start may hold no path.
    static_cast<void>(ShuffleIfStuck());
}

void GameField::OnShuffleMessageDone() {
    if (mState != STATE_SHUFFLE_MESSAGE) return;
    if (mBoard) mBoard->PrepareShuffle();
    RemoveMessage();
    mState = STATE_SHUFFLING;
}

void GameField::OnQuestsDoneMessageDone() {
    if (mState != STATE_QUESTS_DONE) return;
    RemoveMessage();
    // A level with figure kinds first runs the meteor finale, with the moves left in a moves level
    // and 0 in a time level. Update then takes it to the leftovers and the slide-out.
    if (!mFigureKinds.empty()) {
        const int moves = mTimeMode || !mTimeLine ? 0 : static_cast<int>(mTimeLine->GetMovesLeft());
        mMeteors.Start(this, mBoard, mEffects.get(), moves);
        mState = STATE_METEORS;
        return;
    }
    if (mBoard) static_cast<void>(mBoard->SetDisabled(true));
    SlidePanelsOut();
    mState = STATE_SLIDE_OUT;
}

void GameField::OnLimitMessageDone() {
    if (mState != STATE_LIMIT_MESSAGE) return;
    RemoveMessage();
    if (mBoard) static_cast<void>(mBoard->SetDisabled(true));
    SlidePanelsOut();
    mState = STATE_SLIDE_OUT;
}

void GameField::OnPanelsOut() {
    // A restart from the in-game menu slides out too. Here it is only marked due, and Update
    // starts the level again.
    if (mState == STATE_RESTART) {
        mState = STATE_RESTART_DUE;
        return;
    }
    if (mState != STATE_SLIDE_OUT) return;
    mState = STATE_SUMMARY;
    ShowLevelSummary();
}

void GameField::ShowLevelSummary() {
    // The result is rebuilt from the score panel, or from 0 without one, then filled with quest
    // results before the stars are computed.
    mResult = LevelResult(mScorePanel ? static_cast<int>(mScorePanel->GetScore()) : 0);
    if (mQuestPanel) mQuestPanel->FillResult(&mResult);
    mResult.ComputeStars();
    QN_LOG(L"Level %d ended: score %d, %d stars\n").SetStyle(base::LogStyle::Default()) % mLevel %
        mResult.GetScore() % mResult.GetStars();
    // If the summary cannot open, the player is sent to the main menu rather than left on a
    // finished level.
    if (mLinks->OpenLevelSummary(mLevel, &mResult, this) != QN_OK) {
        LogError(L"The level summary cannot open; back to the main menu");
        mLinks->ShowMainMenu();
    }
}

// ---------------------------------------------------------------------------
// The menu and the dialogs' answers

QNResultEnum GameField::OnClick(widget::Button* button) {
    // Only the menu button and only during play open the menu. Input is locked while it is open
    // and unlocked again if it fails to open.
    if (!mMenuButton || button != static_cast<widget::Button*>(mMenuButton) || mState != STATE_PLAYING) return QN_OK;
    SetInputLocked(true);
    if (mLinks->OpenIngameMenu(this) != QN_OK) {
        LogError(L"The in-game menu cannot open");
        SetInputLocked(false);
        return QN_OK;
    }
    mMenuOpen = true;
    return QN_OK;
}

QNResultEnum GameField::OnRestart() {
    // The summary restarts at once; the in-game menu after the slide-out.
    if (mState == STATE_SUMMARY) return StartLevel(mLevel);
    mMenuOpen = false;
    if (mState == STATE_RESTART || mState == STATE_RESTART_DUE) return QN_OK;
    if (mTimeLine) mTimeLine->StopEffect();
    mState = STATE_RESTART;
    SlidePanelsOut();
    return QN_OK;
}

QNResultEnum GameField::OnMainMenu() {
    // The level stays still until its screen is replaced.
    mLinks->ShowMainMenu();
    return QN_OK;
}

QNResultEnum GameField::OnResume() {
    mMenuOpen = false;
    // Input is unlocked only when the level is still being played.
    if (mState == STATE_PLAYING) SetInputLocked(false);
    return QN_OK;
}

// ---------------------------------------------------------------------------
// The frame

QNResultEnum GameField::Update(float dt) {
    // Exactly one Update is skipped after a restart, the one following the frame that rebuilt the
    // level.
    if (mSkipUpdate) {
        mSkipUpdate = false;
        return QN_OK;
    }
    if (QNResultEnum r = mParticlesB.Update(dt)) return r;
    if (QNResultEnum r = mParticlesA.Update(dt)) return r;
    if (QNResultEnum r = mMovies.Update(dt)) return r;
    if (mShapePanel) mShapePanel->UpdateMeters(dt);
    if (mTimeLine) mTimeLine->Update(dt);
    if (mQuestPanel) mQuestPanel->Update(dt);

    if (mSlotMachine) {
        mSlotMachine->Update(dt);
        // A deferred end is settled once the slot machine is idle. It ends the level if the limit
        // is still used up, otherwise play resumes.
        if (mState == STATE_PLAYING && mEndPending && mSlotMachine->IsIdle()) {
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

    for (LayerScenePlayer& player : mPlayers) player.Update(dt);
    if (mMessage && mMessageEffect != kNoEffect) mEffects->Move(mMessageEffect, mMessage->GetPosition(), true);
    if (!mPendingDone.empty()) {
        // The queue is swapped out first, so callbacks that queue new ones run at the next Update
        // instead of this one.
        std::vector<std::function<void()>> due;
        due.swap(mPendingDone);
        for (auto& done : due) done();
    }

    if (mState == STATE_RESTART_DUE) {
        // The restart happens after the players and callbacks of this frame, and the rest of this
        // Update is skipped.
        if (QNResultEnum r = StartLevel(mLevel)) return r;
        mSkipUpdate = true;
        return QN_OK;
    }
    if (mState == STATE_METEORS) {
        mMeteors.Update(dt);
        if (mMeteors.IsFinished()) {
            mLeftovers.Init(mBoard);
            mState = STATE_LEFTOVERS;
        }
    } else if (mState == STATE_LEFTOVERS) {
        mLeftovers.Update(dt);
        if (mLeftovers.IsDone()) {
            if (mBoard) static_cast<void>(mBoard->SetDisabled(true));
            SlidePanelsOut();
            mState = STATE_SLIDE_OUT;
        }
    }
    // mBoardDump is updated every frame, after the state changes.
    mBoardDump.Update(*this);
    return QN_OK;
}
