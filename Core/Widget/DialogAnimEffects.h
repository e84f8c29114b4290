#pragma once

#include <memory>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"
#include "Core/Resource/ResourcePtr.h"
#include "Core/Widget/DialogEffects.h"

namespace widget {

class DialogAnimEffectsData;

// Plays a dialog's show and hide scenes on the dialog's layer: the scene's
// only object drives its position, rotation, scale, opacity (and colour
// when the object has colour) from the scene's start time to its end time.
// A hide asked for while showing waits for the show to end.
class DialogAnimEffects : public DialogEffects {
public:
    enum class State { Idle = 0, Showing = 1, Shown = 2, Hiding = 3, Hidden = 4 };

    DialogAnimEffects();
    ~DialogAnimEffects() override;

    // Effects of this kind are made through Init only: 1.
    QNResultEnum SetDialog(Dialog* dialog) override;
    // Takes the data's preloaded scenes or loads them; 1 unless the show and
    // the hide scene each hold exactly one object.
    virtual QNResultEnum Init(Dialog* dialog, DialogAnimEffectsData* data);

    // Starts the show scene, applied at its start time at once.
    QNResultEnum Show() override;
    // Starts the hide scene; while showing, only after the show ended. A
    // dialog hiding or hidden already is left alone.
    QNResultEnum Hide() override;
    void Detach() override;
    // Advances the running scene; at its end the dialog hears OnShown (then
    // a waiting hide starts) or OnHidden (then the task finishes).
    QNResultEnum OnUpdate(float dt) override;

    State GetState() const { return mState; }
    const resource::ResourcePtr<animation::AnimData>& GetShowScene() const { return mShowScene; }
    const resource::ResourcePtr<animation::AnimData>& GetHideScene() const { return mHideScene; }

private:
    QNResultEnum Play(const resource::ResourcePtr<animation::AnimData>& scene, State state);

    resource::ResourcePtr<animation::AnimData> mShowScene;
    resource::ResourcePtr<animation::AnimData> mHideScene;
    State mState = State::Idle;
    std::unique_ptr<animation::LayerAnim> mAnim;
    float mTime = 0.0f;
    float mEndTime = 0.0f;
    bool mHideRequested = false;
};

}  // namespace widget
