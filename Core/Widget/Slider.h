#pragma once

#include "Core/Base/Delegate.h"
#include "Core/Base/SharedPtr.h"
#include "Core/Widget/SliderListener.h"
#include "Core/Widget/Widget.h"

namespace widget {

// A value between a minimum and a maximum, reported while dragging and at
// the release. By default the slider hears its own changes and passes them
// to its two delegates. A press takes the mouse capture; the game's slider
// does the dragging and moves its thumb in UpdateView.
class Slider : public Widget, public SliderListener {
public:
    using ValueDelegate = base::Delegate2<Slider*, float, QNResultEnum>;
    using ValueDelegatePtr = base::SharedPtr<ValueDelegate>;

    Slider();

    const WidgetTypeId& GetTypeId() const override;
    static WidgetTypeId& ClassTypeId();

    // Shows the value.
    virtual QNResultEnum UpdateView();

    // Stores the value; with update, UpdateView.
    QNResultEnum SetValueSilently(float value, bool update);
    // The listener hears the new value first (an error stops), then it is
    // stored, then with update UpdateView. Used at the release.
    QNResultEnum SetValueChanged(float value, bool update);
    // The same while dragging.
    QNResultEnum SetValueChanging(float value, bool update);

    // Forward to the delegates (0 without one).
    QNResultEnum OnValueChanged(Slider* slider, float value) override;
    QNResultEnum OnValueChanging(Slider* slider, float value) override;

    // Null is taken as the slider itself.
    void SetSliderListener(SliderListener* listener) { mSliderListener = listener ? listener : this; }
    void SetValueChangedDelegate(const ValueDelegatePtr& delegate) { mChanged = delegate; }
    void SetValueChangingDelegate(const ValueDelegatePtr& delegate) { mChanging = delegate; }

    float GetMinimum() const { return mMinimum; }
    void SetMinimum(float minimum) { mMinimum = minimum; }
    float GetMaximum() const { return mMaximum; }
    float GetValue() const { return mValue; }

private:
    SliderListener* mSliderListener;
    ValueDelegatePtr mChanged;
    ValueDelegatePtr mChanging;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    float mValue = 0.0f;
};

}  // namespace widget
