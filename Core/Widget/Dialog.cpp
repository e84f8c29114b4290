/*
 * Shows and hides a dialog, through effects when it has them. On attaching to a frame manager, a
 * named dialog gets effects from DialogEffectsManager, which run as a child task of the manager;
 * an unnamed one is shown at once. Close records whether to destroy the dialog, and OnHidden then
 * removes the frame from its manager on that basis.
 */
#include "Core/Widget/Dialog.h"

#include <memory>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"

namespace widget {

Dialog::Dialog() : mHitListener(this) {
    SetListener(this, true);
    GetLayer()->SetListener(&mHitListener);
}

Dialog::~Dialog() { DetachEffects(); }

void Dialog::DetachEffects() {
    // mEffects is cleared before Detach, so anything Detach reaches sees a dialog with no effects.
    DialogEffects* effects = mEffects;
    mEffects = nullptr;
    if (effects) effects->Detach();
}

QNResultEnum Dialog::Init() { return QN_OK; }

QNResultEnum Dialog::OnShown() { return QN_OK; }

QNResultEnum Dialog::OnHidden() {
    FrameManager* manager = GetFrameManager();
    return manager ? manager->RemoveFrame(this, mDestroyOnHide, true) : QN_OK;
}

QNResultEnum Dialog::Close(bool destroy) {
    mDestroyOnHide = destroy;
    // With effects, OnHidden is expected to follow their hide; without them, the frame is removed
    // at once.
    return mEffects ? mEffects->Hide() : OnHidden();
}

QNResultEnum Dialog::SetEffects(DialogEffects* effects) {
    DetachEffects();
    if (!effects) return OnShown();
    FrameManager* manager = GetFrameManager();
    if (!manager) {
        // Effects run as a task of the frame manager; without one nothing
        // would ever update or delete them.
        QN_LOG_ERROR(L"Dialog \"%s\" has effects but is not in the frame manager\n") %
            base::ToWide(mName, base::ENCODING_UTF8);
        // Taking ownership deletes the effects once they are detached; mEffects stays null on this
        // failure.
        std::unique_ptr<DialogEffects> unused(effects);
        unused->Detach();
        return QN_FAIL;
    }
    mEffects = effects;
    manager->AddChild(effects);
    return effects->Show();
}

QNResultEnum Dialog::OnAttachManager() {
    // An empty name means no effects, so the dialog is shown at once.
    if (mName.empty()) return SetEffects(nullptr);
    std::unique_ptr<DialogEffects> effects;
    if (QNResultEnum r = DialogEffectsManager::Instance()->CreateEffects(this, effects)) return r;
    return SetEffects(effects.release());
}

QNResultEnum Dialog::OnDetachFrame() {
    // The effects are detached when the frame leaves, so none outlives its place in the manager.
    DetachEffects();
    return QN_OK;
}

}  // namespace widget
