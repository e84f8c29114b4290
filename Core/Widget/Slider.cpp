/*
 * Stores a slider value and reports each change to a listener, which is the slider itself unless
 * another is set; the slider then forwards to its delegates. SetValueChanging and SetValueChanged
 * tell the listener before storing, so an error leaves the old value in place. SetValueSilently
 * only stores and optionally calls UpdateView, which does nothing here.
 */
#include "Core/Widget/Slider.h"

namespace widget {

Slider::Slider() : mSliderListener(this) { SetCaptureOnPress(true); }

const WidgetTypeId& Slider::GetTypeId() const { return ClassTypeId(); }

WidgetTypeId& Slider::ClassTypeId() {
    static WidgetTypeId id = WidgetTypeId::DerivedFrom(Widget::ClassTypeId());
    return id;
}

QNResultEnum Slider::UpdateView() { return QN_OK; }

QNResultEnum Slider::SetValueSilently(float value, bool update) {
    mValue = value;
    return update ? UpdateView() : QN_OK;
}

QNResultEnum Slider::SetValueChanged(float value, bool update) {
    if (QNResultEnum r = mSliderListener->OnValueChanged(this, value)) return r;
    return SetValueSilently(value, update);
}

QNResultEnum Slider::SetValueChanging(float value, bool update) {
    if (QNResultEnum r = mSliderListener->OnValueChanging(this, value)) return r;
    return SetValueSilently(value, update);
}

QNResultEnum Slider::OnValueChanged(Slider* slider, float value) {
    return mChanged ? mChanged->Invoke(slider, value) : QN_OK;
}

QNResultEnum Slider::OnValueChanging(Slider* slider, float value) {
    return mChanging ? mChanging->Invoke(slider, value) : QN_OK;
}

}  // namespace widget
