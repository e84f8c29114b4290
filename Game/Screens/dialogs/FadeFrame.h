#pragma once

#include "Core/Base/Result.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

// The dimming backdrop behind open dialogs: it fades in over 0.8 s, takes
// every mouse event over the board rectangle, fades out again and then
// removes and deletes itself.
class FadeFrame : public widget::Frame, public widget::WidgetListener {
public:
    FadeFrame();
    ~FadeFrame() override;

    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) override;

    void SetShowing(bool showing) { mShowing = showing; }
    bool IsShowing() const { return mShowing; }
    float GetValue() const { return mValue; }
    // The alpha of the dimming at the present fade value.
    float GetAlpha() const;

private:
    widget::WidgetHitTestListener mHitListener{this};
    bool mShowing = false;
    float mDuration = 0.8f;
    float mValue = 0.0f;
};
