#pragma once

#include <functional>

// One reel of the slot machine: a strip of prize icons that fades in,
// scrolls until the icon of its stop value sits in the middle of its window,
// and fades out once every reel has stopped. Icon k of the strip shows kind
// k mod 4.
class ShuffleAnimator {
public:
    static constexpr int kIconCount = 33;
    static constexpr int kIconPitch = 35;
    // Icon 0's top before the scroll; icons are shown from y 0 to here.
    static constexpr int kStripTop = 106;
    static constexpr float kFadeTime = 1.0f;
    // The scroll clock never runs past this, whatever the stop value.
    static constexpr float kMaxScrollTime = 2.0f;

    enum class Phase { Hidden, FadeIn, Scrolling, Stopped, FadeOut, FadedOut };

    // Sizes of the window and of a strip icon, from the picture; the art is
    // made so that the window is an icon plus the strip's travel high.
    struct Geometry {
        int windowWidth = 35;
        int windowHeight = kIconPitch + kStripTop;
        int iconWidth = 35;
        int iconHeight = kIconPitch;
    };

    using StopCallback = std::function<void(ShuffleAnimator&)>;

    ShuffleAnimator(const Geometry& geometry, StopCallback onStopped);

    // Lays the strip out for the stop value, shows the window and starts the
    // fade-in.
    void Start(int stopValue);
    // Every reel has stopped.
    void StartFadeOut();
    // The payout: the window goes and the reel rests.
    void Hide();
    void Update(float dt);

    Phase GetPhase() const { return mPhase; }
    bool IsSpinning() const { return mPhase == Phase::FadeIn || mPhase == Phase::Scrolling; }
    // The kind shown in the middle once stopped.
    int GetKind() const { return mStopValue % 4; }
    // Seconds of scrolling: stop value x 2 / 33.
    float GetRunTime() const;
    int GetDistance() const { return mDistance; }
    int GetOffset() const { return mOffset; }
    bool IsWindowVisible() const { return mPhase != Phase::Hidden; }
    float GetOpacity() const { return mOpacity; }
    // Strip icon k in the window's space.
    int GetIconX() const { return (mGeometry.windowWidth - mGeometry.iconWidth) / 2; }
    int GetIconY(int k) const { return kStripTop + mOffset - kIconPitch * k; }
    bool IsIconVisible(int k) const;

private:
    void SetPhase(Phase phase);

    Geometry mGeometry;
    StopCallback mOnStopped;
    Phase mPhase = Phase::Hidden;
    int mStopValue = 0;
    int mDistance = 0;
    int mOffset = 0;
    float mTimer = 0.0f;
    float mElapsed = 0.0f;
    float mOpacity = 0.0f;
};
