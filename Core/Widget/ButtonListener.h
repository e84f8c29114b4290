#pragma once

#include "Core/Base/Result.h"

namespace widget {

class Button;

// Hears a button's clicks; game screens implement it.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual QNResultEnum OnClick(Button* button) {
        // Heard only by a listener that overrides it.
        (void)button;
        return QN_OK;
    }
};

}  // namespace widget
