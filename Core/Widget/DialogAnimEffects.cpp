/*
 * Plays a dialog's show and hide scenes on its layer as a task. Play binds a LayerAnim built from
 * the scene's first object and applies the start pose at once. OnUpdate advances time each tick
 * and, at the scene's end, moves Showing to Shown or Hiding to Hidden and calls OnShown or
 * OnHidden on the dialog. A hide asked for during the show waits in a flag until OnShown returns.
 */
#include "Core/Widget/DialogAnimEffects.h"

#include "Core/Base/Log.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogAnimEffectsData.h"

namespace widget {

namespace {

// A dialog effect scene drives one layer: it must hold one object exactly.
QNResultEnum CheckOneObject(const resource::ResourcePtr<animation::AnimData>& scene) {
    const std::size_t count = scene->GetRecordCount();
    if (count == 1) return QN_OK;
    QN_LOG_ERROR(L"%s: a dialog effect scene needs one object, it has %d\n") % scene->GetName() % count;
    return QN_FAIL;
}

}  // namespace

DialogAnimEffects::DialogAnimEffects() = default;

DialogAnimEffects::~DialogAnimEffects() = default;

QNResultEnum DialogAnimEffects::SetDialog(Dialog*) { return QN_FAIL; }

QNResultEnum DialogAnimEffects::Init(Dialog* dialog, DialogAnimEffectsData* data) {
    if (!dialog || !data) return QN_FAIL;
    mDialog = dialog;
    if (data->IsPreload()) {
        mShowScene = data->GetShowScene();
        mHideScene = data->GetHideScene();
    } else {
        if (QNResultEnum r = DialogAnimEffectsData::LoadScene(data->GetShowPath(), mShowScene)) return r;
        if (QNResultEnum r = DialogAnimEffectsData::LoadScene(data->GetHidePath(), mHideScene)) return r;
    }
    if (!mShowScene || !mHideScene) return QN_FAIL;
    if (QNResultEnum r = CheckOneObject(mShowScene)) return r;
    return CheckOneObject(mHideScene);
}

QNResultEnum DialogAnimEffects::Play(const resource::ResourcePtr<animation::AnimData>& scene, State state) {
    if (!mDialog || !scene || scene->GetRecordCount() == 0) return QN_FAIL;
    // Any running anim is replaced, so each scene starts from its own first object.
    mAnim = std::make_unique<animation::LayerAnim>(mDialog->GetLayer(), scene->GetRecord(0));
    mTime = scene->GetStartTime();
    mEndTime = scene->GetEndTime();
    mState = state;
    // Applying the start time now puts the layer in the scene's first pose before any update runs.
    return mAnim->Apply(mTime);
}

QNResultEnum DialogAnimEffects::Show() { return Play(mShowScene, State::Showing); }

QNResultEnum DialogAnimEffects::Hide() {
    switch (mState) {
        case State::Showing:
            mHideRequested = true;
            return QN_OK;
        // Hiding again would replay the hide and queue a second removal of a
        // dialog that may be gone by then.
        case State::Hiding:
        case State::Hidden:
            return QN_OK;
        case State::Idle:
        case State::Shown:
            break;
    }
    return Play(mHideScene, State::Hiding);
}

void DialogAnimEffects::Detach() {
    // The anim points at the dialog's layer.
    mAnim.reset();
    DialogEffects::Detach();
}

QNResultEnum DialogAnimEffects::OnUpdate(float dt) {
    if ((mState != State::Showing && mState != State::Hiding) || !mAnim) return QN_OK;
    // With start 0, end 0.5 and two ticks of 0.3, time goes to 0.3 and then to 0.6, which is
    // clamped to 0.5; the second tick applies the last pose and ends the scene.
    mTime += dt;
    const bool ended = mTime >= mEndTime;
    if (ended) mTime = mEndTime;
    if (QNResultEnum r = mAnim->Apply(mTime)) return r;
    if (!ended) return QN_OK;
    mAnim.reset();
    // Kept locally because OnShown or OnHidden may detach these effects, which clears mDialog.
    Dialog* dialog = mDialog;
    if (mState == State::Showing) {
        mState = State::Shown;
        if (dialog) {
            if (QNResultEnum r = dialog->OnShown()) return r;
        }
        // The dialog may have gone, and detached these effects, in OnShown.
        if (!mHideRequested || !mDialog) return QN_OK;
        mHideRequested = false;
        return Hide();
    }
    mState = State::Hidden;
    // The task finishes before OnHidden is called, so its parent drops it even when OnHidden
    // fails.
    FinishAll();
    return dialog ? dialog->OnHidden() : QN_OK;
}

}  // namespace widget
