#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Game/Play/slot/ShuffleAnimator.h"
#include "Game/Play/slot/SlotColourCell.h"
#include "Game/Play/slot/SlotPrizeIcon.h"
#include "Game/Play/slot/SlotPurchase.h"

namespace layer {
class Layer;
}

class GameConfig;
class GameProfile;
class ShuffleListener;
class SlotMachineLayers;
class SlotRandom;
class SoundSink;

// Where the slot machine's prize icons grow, per reel, and where each kind
// flies to, in the machine frame's space; from the picture, zero without one.
struct SlotIconGeometry {
    std::array<SlotPrizeIcon::Point, 5> starts{};
    std::array<SlotPrizeIcon::Point, 4> targets{};
};

// The slot machine of a four-colour level. Collected chips fill its colour
// cells; when all are full its reels spin and stop, the prize icons grow and
// fly to their panels, and the first arrival pays out through the listener.
// A spin asked for while one runs starts right after its payout, so no prize
// is lost, and the machine is not idle until then.
class SlotMachine : base::NoCopy {
public:
    static constexpr int kCellCount = 4;
    static constexpr int kMaxReels = kCellCount + 1;
    // Cell order, by chip colour: green, yellow, blue, red.
    static constexpr std::array<int, kCellCount> kCellColours = {3, 4, 2, 1};
    // The colour of the bought fifth reel.
    static constexpr int kPurpleColour = 0;
    static constexpr float kMiddleFrameFadeTime = 0.5f;

    enum class State {
        Idle,
        // Reels fading in and scrolling.
        Spinning,
        // Every reel stopped: icons grow and fly until the first arrives.
        Paying,
    };

    // The cells' capacity is the slot-machine upgrade at the player's level;
    // the reel price is the configuration's. Stop values come from random
    // (the shared generator when null); sounds may be null. With a parent
    // (the field's left panel) the machine shows itself in layers built from
    // the interface picture, whose geometry replaces the one given; without
    // one it runs unseen.
    SlotMachine(ShuffleListener* listener, layer::Layer* parent, int level, const GameConfig& config,
                GameProfile& profile, SoundSink* sounds, SlotRandom* random = nullptr,
                const ShuffleAnimator::Geometry& reelGeometry = ShuffleAnimator::Geometry(),
                const SlotIconGeometry& iconGeometry = SlotIconGeometry());
    ~SlotMachine();

    // Every cell of the colour takes count chips; when all cells are full a
    // spin starts, or waits for the payout of the running one.
    void AddChips(int colour, uint32_t count);
    void Update(float dt);
    // False from a spin to its payout and while a spin waits.
    bool IsIdle() const { return mState == State::Idle && !mSpinPending; }

    State GetState() const { return mState; }
    bool IsSpinPending() const { return mSpinPending; }
    // The stop values of the last spin; five are drawn even for four reels.
    const std::array<int, kMaxReels>& GetStopValues() const { return mStopValues; }
    // The kinds of the last spin, in reel order.
    const std::vector<int>& GetStoppedKinds() const { return mKinds; }
    const std::vector<SlotColourCell>& GetCells() const { return mCells; }
    const std::vector<std::unique_ptr<ShuffleAnimator>>& GetReels() const { return mReels; }
    const std::vector<std::unique_ptr<SlotPrizeIcon>>& GetPrizeIcons() const { return mIcons; }
    SlotPurchase& GetPurchase() { return *mPurchase; }
    const SlotPurchase& GetPurchase() const { return *mPurchase; }
    bool IsMiddleFrameVisible() const { return mMiddleFrameVisible; }
    float GetMiddleFrameOpacity() const { return mMiddleFrameOpacity; }
    // The "slot" effect over the middle frame.
    bool IsSlotEffectPlaying() const { return mSlotEffectPlaying; }
    // Null without a parent.
    SlotMachineLayers* GetLayers() const { return mLayers.get(); }

private:
    void AddReel(int colour);
    void Spin();
    void OnReelStopped(ShuffleAnimator& reel);
    void OnPrizeArrived();
    void OnReelBought();
    uint32_t GetCapacity() const;
    void SetState(State state);

    ShuffleListener* mListener;
    const GameConfig* mConfig;
    GameProfile* mProfile;
    SoundSink* mSounds;
    SlotRandom* mRandom;
    ShuffleAnimator::Geometry mReelGeometry;
    SlotIconGeometry mIconGeometry;

    State mState = State::Idle;
    bool mSpinPending = false;
    int mStoppedReels = 0;
    int mArrivals = 0;
    std::array<int, kMaxReels> mStopValues{};
    std::vector<int> mKinds;
    std::vector<SlotColourCell> mCells;
    std::unique_ptr<SlotPurchase> mPurchase;
    std::vector<std::unique_ptr<ShuffleAnimator>> mReels;
    std::vector<std::unique_ptr<SlotPrizeIcon>> mIcons;

    bool mMiddleFrameVisible = false;
    float mMiddleFrameOpacity = 1.0f;
    bool mFading = false;
    float mFadeTime = 0.0f;
    bool mSlotEffectPlaying = false;
    // Last: it reads the machine's parts when it goes.
    std::unique_ptr<SlotMachineLayers> mLayers;
};
