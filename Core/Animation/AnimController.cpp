/*
 * Runs the added anims in list order at the time controller's time, and deletes them on request.
 */
#include "Core/Animation/AnimController.h"

#include "Core/Animation/Anim.h"
#include "Core/Animation/TimeController.h"

namespace animation {

QNResultEnum AnimController::Apply() {
    if (!mTimeController) return QN_FAIL;
    // Read once, so every anim in one call sees the same time.
    const float time = mTimeController->GetTime();
    for (Anim* anim : mAnims)
        if (QNResultEnum r = anim->Apply(time)) return r;
    return QN_OK;
}

void AnimController::DeleteAnims() {
    for (Anim* anim : mAnims) delete anim;
    mAnims.clear();
}

}  // namespace animation
