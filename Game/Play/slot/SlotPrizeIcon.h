#pragma once

#include <functional>

// The prize icon of one reel: once every reel has stopped it grows at the
// machine and flies to the panel its kind rewards, where a flash marks its
// arrival.
class SlotPrizeIcon {
public:
    static constexpr float kScaleTime = 0.5f;
    static constexpr float kMaxScale = 1.4f;
    static constexpr float kFlyTime = 1.0f;

    enum class Phase { Idle, Scaling, Flying, Arrived };

    struct Point {
        int x = 0;
        int y = 0;
    };

    // colour: the reel's cell (0 for the bought fifth reel). start: where
    // the icon grows, in the machine frame's space.
    SlotPrizeIcon(int colour, Point start, std::function<void()> onArrived);

    // A new spin: the icon of the kind, hidden, to fly to target.
    void Prepare(int kind, Point target);
    // The reels have stopped: the icon shows at the start and grows.
    void StartScaling();
    // The payout: the flash stops and the icon hides and rests.
    void Deactivate();
    // Only an active icon moves.
    void Update(float dt);

    int GetColour() const { return mColour; }
    int GetKind() const { return mKind; }
    Phase GetPhase() const { return mPhase; }
    bool HasArrived() const { return mArrived; }
    bool IsIconVisible() const { return mIconVisible; }
    bool IsFlashPlaying() const { return mFlashPlaying; }
    float GetScale() const { return mScale; }
    // The holder's position in the frame's space.
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    Point GetTarget() const { return mTarget; }

private:
    int mColour;
    Point mStart;
    std::function<void()> mOnArrived;
    Point mTarget;
    int mKind = 0;
    Phase mPhase = Phase::Idle;
    float mTimer = 0.0f;
    float mScale = 1.0f;
    float mX;
    float mY;
    bool mActive = false;
    bool mArrived = false;
    bool mIconVisible = false;
    bool mFlashPlaying = false;
};
