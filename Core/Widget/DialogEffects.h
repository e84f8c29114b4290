#pragma once

#include "Core/Base/Result.h"
#include "Core/Base/Task.h"

namespace widget {

class Dialog;

// The show and hide effects of one dialog: a task under the frame manager,
// owned by the task tree, that tells the dialog when it is shown and when it
// is hidden. The dialog only points at it; whichever goes first clears the
// other's pointer.
class DialogEffects : public base::Task {
public:
    DialogEffects();
    // Clears the dialog's pointer to these effects.
    ~DialogEffects() override;

    virtual QNResultEnum SetDialog(Dialog* dialog);
    virtual QNResultEnum Show() = 0;
    virtual QNResultEnum Hide() = 0;
    // Finishes the task, so that its parent drops it, and forgets the
    // dialog.
    virtual void Detach();

    Dialog* GetDialog() const { return mDialog; }

protected:
    Dialog* mDialog = nullptr;
};

}  // namespace widget
