#pragma once

#include "Core/Base/Result.h"

namespace widget {

class Slider;

// Hears a slider's value before it is stored, so the slider still holds the
// previous one: while dragging (changing) and at the release (changed).
class SliderListener {
public:
    virtual ~SliderListener() = default;
    virtual QNResultEnum OnValueChanged(Slider* slider, float value) {
        // Heard only by a listener that overrides it.
        (void)slider;
        (void)value;
        return QN_OK;
    }
    virtual QNResultEnum OnValueChanging(Slider* slider, float value) {
        // Heard only by a listener that overrides it.
        (void)slider;
        (void)value;
        return QN_OK;
    }
};

}  // namespace widget
