#pragma once

#include "Core/Base/Result.h"

class FadeFrame;

namespace widget {
class Dialog;
}

// What keeps count of the open dialogs hears from them: a game dialog as it
// starts to close and once it is hidden, the backdrop as it is deleted. The
// game's navigator keeps them.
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

namespace screens {

// The keeper the dialogs and the backdrop are handed: the game's navigator
// publishes itself while it exists. Read at each use, as a dialog may
// outlive it. Null: nobody is told.
DialogKeeper* GetDialogKeeper();
void SetDialogKeeper(DialogKeeper* keeper);

}  // namespace screens
