/*
 * Runs the slot machine as a three-state cycle driven by AddChips and Update. Filling every colour
 * cell starts a spin: stop values are drawn, each reel and its prize icon are prepared, and the
 * cells are emptied. The reels' stop callbacks are counted, and the last one moves the machine to
 * paying. The first prize icon to arrive pays the listener and returns the machine to idle. A spin
 * asked for in between waits in mSpinPending until Update starts it.
 */
#include "Game/Play/slot/SlotMachine.h"

#include <algorithm>

#include "Core/Base/Log.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/data/SlotRewards.h"
#include "Game/Play/slot/ShuffleListener.h"
#include "Game/Play/slot/SlotMachineLayers.h"
#include "Game/Play/slot/SlotRandom.h"

namespace {

#ifndef NDEBUG
const wchar_t* StateName(SlotMachine::State state) {
    switch (state) {
        case SlotMachine::State::Idle:
            return L"idle";
        case SlotMachine::State::Spinning:
            return L"spinning";
        case SlotMachine::State::Paying:
            return L"paying";
    }
    return L"?";
}
#endif

}  // namespace

// The purchase is made before the layers because the layers' buy dialog takes it. The layers come
// before the reels because AddReel builds each reel's layers and uses the picture's geometry,
// which replaces the geometry given here.
SlotMachine::SlotMachine(ShuffleListener* listener, layer::Layer* parent, int level, const GameConfig& config,
                         GameProfile& profile, SoundSink* sounds, SlotRandom* random,
                         const ShuffleAnimator::Geometry& reelGeometry, const SlotIconGeometry& iconGeometry)
    : mListener(listener),
      mConfig(&config),
      mProfile(&profile),
      mSounds(sounds),
      mRandom(random ? random : &SlotRandom::Shared()),
      mReelGeometry(reelGeometry),
      mIconGeometry(iconGeometry) {
    for (int colour : kCellColours) mCells.emplace_back(colour);
    mPurchase =
        std::make_unique<SlotPurchase>(profile, level, config.GetSlotReelPrice(level), [this]() { OnReelBought(); });
    if (parent) {
        mLayers = std::make_unique<SlotMachineLayers>(parent, *this);
        mReelGeometry = mLayers->GetReelGeometry();
        mIconGeometry = mLayers->GetIconGeometry();
    }
    for (int colour : kCellColours) AddReel(colour);
    // A fifth reel bought earlier is restored at once.
    if (mPurchase->IsBought()) AddReel(kPurpleColour);
    const uint32_t capacity = GetCapacity();
    for (SlotColourCell& cell : mCells) cell.SetCapacity(capacity);
    if (mLayers) mLayers->Sync();
}

SlotMachine::~SlotMachine() {
    // The layers go first: the dialog leaves the frame manager while the
    // purchase it points at still exists.
    mLayers.reset();
}

void SlotMachine::AddReel(int colour) {
    const std::size_t index = mReels.size();
    mReels.push_back(
        std::make_unique<ShuffleAnimator>(mReelGeometry, [this](ShuffleAnimator& reel) { OnReelStopped(reel); }));
    mIcons.push_back(
        std::make_unique<SlotPrizeIcon>(colour, mIconGeometry.starts[index], [this]() { OnPrizeArrived(); }));
    if (mLayers) mLayers->AddReel(colour);
}

// Reads the slot-machine upgrade's integer at the player's level of that upgrade. A value below 1
// is logged and taken as 1.
uint32_t SlotMachine::GetCapacity() const {
    const UpgradeInfo& upgrade = mConfig->upgrades.Get(UPGRADE_SLOT_MACHINE);
    const int capacity = upgrade.GetInt(mProfile->GetUpgradeLevel(upgrade.kind));
    if (capacity < 1) {
        QN_LOG_ERROR(L"Slot machine capacity %s at upgrade level %s counts as 1\n") % std::to_wstring(capacity) %
            mProfile->GetUpgradeLevel(upgrade.kind);
        return 1;
    }
    return static_cast<uint32_t>(capacity);
}

void SlotMachine::AddChips(int colour, uint32_t count) {
    for (SlotColourCell& cell : mCells)
        if (cell.GetColour() == colour) cell.Add(count);
    // Every cell must be full, not only the one that took chips. While a spin runs, the new spin
    // waits; Spin empties the cells, so only chips collected after it started can fill them again.
    const bool allFull =
        std::all_of(mCells.begin(), mCells.end(), [](const SlotColourCell& cell) { return cell.IsFull(); });
    if (allFull) {
        if (mState == State::Idle)
            Spin();
        else
            mSpinPending = true;
    }
    if (mLayers) mLayers->Sync();
}

void SlotMachine::Spin() {
    for (int& stop : mStopValues) stop = mRandom->NextStop();
    SetState(State::Spinning);
    mSpinPending = false;
    mStoppedReels = 0;
    mArrivals = 0;
    mPurchase->SetButtonEnabled(false);

    mKinds.clear();
    // Each reel's kind is its stop value modulo the icon kinds. AddReel grows mIcons and mReels
    // together, so index i is valid in both loops.
    for (std::size_t i = 0; i < mReels.size(); ++i) mKinds.push_back(mStopValues[i] % kSlotIconKinds);
    for (std::size_t i = 0; i < mIcons.size(); ++i)
        mIcons[i]->Prepare(mKinds[i], mIconGeometry.targets[static_cast<std::size_t>(mKinds[i])]);
    for (std::size_t i = 0; i < mReels.size(); ++i) mReels[i]->Start(mStopValues[i]);
    if (mSounds) mSounds->Play(L"shuffle_start");

    // The cells are hidden before SetCapacity empties them, and that keeps their hidden flag.
    // Chips added during the spin therefore bring up no number.
    for (SlotColourCell& cell : mCells) cell.Hide();
    mMiddleFrameVisible = true;
    mMiddleFrameOpacity = 1.0f;
    mFading = false;
    const uint32_t capacity = GetCapacity();
    for (SlotColourCell& cell : mCells) cell.SetCapacity(capacity);
}

// Runs inside a reel's Update. Only the last reel's stop pays: every reel fades out, the icons
// start growing, the cells reappear and the middle frame starts to fade.
void SlotMachine::OnReelStopped(ShuffleAnimator&) {
    ++mStoppedReels;
    if (mSounds) mSounds->Play(L"shuffle_end");
    if (mStoppedReels < static_cast<int>(mReels.size())) return;
    mStoppedReels = 0;
    SetState(State::Paying);
    mFading = true;
    mFadeTime = 0.0f;
    mSlotEffectPlaying = true;
    for (auto& reel : mReels) reel->StartFadeOut();
    for (auto& icon : mIcons) icon->StartScaling();
    for (SlotColourCell& cell : mCells) cell.Show();
}

void SlotMachine::OnPrizeArrived() {
    // Only the first arrival pays, and Spin resets the count.
    if (++mArrivals != 1) return;
    for (SlotColourCell& cell : mCells) cell.Show();
    mMiddleFrameVisible = false;
    for (auto& reel : mReels) reel->Hide();
    for (auto& icon : mIcons) icon->Deactivate();
    if (mListener) mListener->OnShuffleFinished(mKinds);
    mSlotEffectPlaying = false;
    mPurchase->SetButtonEnabled(true);
    SetState(State::Idle);
    // A waiting spin starts at the end of this update, so the machine never
    // looks idle in between.
}

void SlotMachine::OnReelBought() {
    // The purchase refuses while the machine is busy, so the new reel joins
    // the next spin; it is never added twice.
    if (static_cast<int>(mReels.size()) >= kMaxReels) return;
    AddReel(kPurpleColour);
    if (mLayers) mLayers->Sync();
}

// Reel and icon updates can run the stop and arrival callbacks, which may set Idle. The pending
// check after them then starts the waiting spin in this same update. For the fade, 0.5 s and a dt
// of 0.1 leave an opacity of 0.8 after one update.
void SlotMachine::Update(float dt) {
    for (auto& reel : mReels) reel->Update(dt);
    for (auto& icon : mIcons) icon->Update(dt);
    if (mFading) {
        mFadeTime = std::min(mFadeTime + dt, kMiddleFrameFadeTime);
        mMiddleFrameOpacity = 1.0f - mFadeTime / kMiddleFrameFadeTime;
        if (mFadeTime >= kMiddleFrameFadeTime) {
            mFading = false;
            mFadeTime = 0.0f;
        }
    }
    if (mSpinPending && mState == State::Idle) Spin();
    if (mLayers) {
        mLayers->Update(dt);
        mLayers->Sync();
    }
}

void SlotMachine::SetState(State state) {
    // Calls with the current state are ignored, so the debug log shows only real changes.
    if (state == mState) return;
#ifndef NDEBUG
    QN_LOG(L"Slot machine: %s -> %s\n") % StateName(mState) % StateName(state);
#endif
    mState = state;
}
