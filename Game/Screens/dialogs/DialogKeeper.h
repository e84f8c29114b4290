#pragma once

#include "Core/Base/Result.h"

class FadeFrame;

namespace widget {
class Dialog;
}

// What keeps count of the open dialogs hears from them: a game dialog as it
// starts to close and once it is hidden, the backdrop as it is deleted. The
// game's navigator keeps them and publishes itself as game::gDialogKeeper.
class DialogKeeper {
public:
    virtual ~DialogKeeper() = default;
    // Before the dialog hides: without a hide effect it is hidden (and its
    // successor shown) within its Close.
    virtual QNResultEnum OnDialogClosing(widget::Dialog* dialog) = 0;
    virtual QNResultEnum OnDialogRemoved(widget::Dialog* dialog) = 0;
    // Any backdrop as it goes; only the keeper's own one matters.
    virtual void OnBackdropDestroyed(FadeFrame* backdrop) = 0;
};
