#include "Core/Widget/DialogEffects.h"

#include "Core/Widget/Dialog.h"

namespace widget {

// Owned: the parent deletes it once it has finished.
DialogEffects::DialogEffects() : base::Task(true, false, false, false) {}

DialogEffects::~DialogEffects() {
    if (mDialog) mDialog->ForgetEffects(this);
}

QNResultEnum DialogEffects::SetDialog(Dialog* dialog) {
    mDialog = dialog;
    return QN_OK;
}

void DialogEffects::Detach() {
    FinishAll();
    mDialog = nullptr;
}

}  // namespace widget
