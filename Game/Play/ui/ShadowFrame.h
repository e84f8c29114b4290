#pragma once

#include "Core/Layer/HitTestListener.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetListener.h"

namespace layer {
class TextLayer;
}
namespace widget {
class FrameManager;
}

// The darkening over the visible screen, hit anywhere inside it.
class PauseShadow : public layer::RectHitLayer {
public:
    explicit PauseShadow(layer::Layer* parent);
    ~PauseShadow() override;

    QNResultEnum DrawContent(render::Graphics* graphics) override;
};

// The pause overlay: darkens the game with "Pause" and its hint while the
// window is away; a click fades it out, and at the end it leaves the frame
// manager (its screen keeps it for the next pause) and clears the pause
// request.
class ShadowFrame : public widget::Frame, public widget::WidgetListener, public layer::HitTestListener {
public:
    ShadowFrame();
    ~ShadowFrame() override;

    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnMouseDown(const math::Vector3& point, const layer::OnMouseDown& event) override;
    QNResultEnum OnMouseUp(const math::Vector3& point, const layer::OnMouseUp& event) override;

    // Set by the screen that shows it; the shadow is laid over the visible
    // area as it is now (a screen-mode switch may have changed it).
    void SetShown(bool shown);
    // Called by its screen in every update of a pause: an overlay that is
    // neither in the manager nor queued for it is added and fades in. The
    // manager is asked, not a flag of the screen's: the overlay leaves at the
    // end of its fade-out, and a pause asked for again before the screen's
    // next update must bring it back.
    QNResultEnum ShowIn(widget::FrameManager* manager);
    bool IsIn(const widget::FrameManager* manager) const;
    bool IsShown() const { return mShown; }
    PauseShadow* GetShadow() const { return mShadow; }
    layer::TextLayer* GetPauseText() const { return mPause; }

private:
    PauseShadow* mShadow = nullptr;
    layer::TextLayer* mPause = nullptr;
    layer::TextLayer* mHint = nullptr;
    bool mShown = false;
    float mDuration = 0.8f;
    float mValue = 0.0f;
    bool mPressed = false;
};
