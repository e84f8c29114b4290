#pragma once

#include <string>

#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

class DialogEffects;

// A frame with a name, shown and hidden through the show and hide effects
// configured for that name, and removed from the frame manager once hidden.
// It is its own widget listener (with the draw hooks) and its hit layer's
// listener is a widget hit-test listener of the dialog, as a board's.
//
// Life: made, Init, added as a modal frame; entering the manager starts the
// show effect (or calls OnShown at once); Close plays the hide effect, whose
// end calls OnHidden, which queues the removal (and deletion when asked).
class Dialog : public Frame, public WidgetListener {
public:
    Dialog();
    // Detaches the effects.
    ~Dialog() override;

    // Builds the content.
    virtual QNResultEnum Init();
    // The show effect ended (or there was none).
    virtual QNResultEnum OnShown();
    // The hide effect ended: the dialog's removal is queued, with deletion
    // when Close asked for it.
    virtual QNResultEnum OnHidden();
    virtual QNResultEnum Close(bool destroy);
    // The current effects are detached. New effects become a child task of
    // the frame manager and are shown; without effects OnShown runs at once.
    virtual QNResultEnum SetEffects(DialogEffects* effects);

    // Makes the effects configured for the dialog's name (none for an empty
    // or unlisted name). Game dialogs that override it call it first.
    QNResultEnum OnAttachManager() override;
    // Detaches the effects.
    QNResultEnum OnDetachFrame() override;

    // The key of the dialog's effects.
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    DialogEffects* GetEffects() const { return mEffects; }
    bool IsDestroyOnHide() const { return mDestroyOnHide; }
    // For effects going away on their own.
    void ForgetEffects(const DialogEffects* effects) {
        if (mEffects == effects) mEffects = nullptr;
    }

private:
    void DetachEffects();

    std::string mName;
    DialogEffects* mEffects = nullptr;  // owned by the task tree
    bool mDestroyOnHide = false;
    WidgetHitTestListener mHitListener;
};

}  // namespace widget
