#include "Game/Play/ui/LayerScenePlayer.h"

#include <utility>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"

LayerScenePlayer::LayerScenePlayer() = default;
LayerScenePlayer::~LayerScenePlayer() = default;

QNResultEnum LayerScenePlayer::Start(const resource::ResourcePtr<animation::AnimData>& scene, layer::Layer* layer,
                                     bool reverse, std::function<void()> onDone) {
    // A refused start leaves a running scene with its own callback.
    if (!scene || !layer || scene->GetRecordCount() == 0) return QN_FAIL;
    animation::AnimRecord* record = scene->GetRecord(0);
    if (!record) return QN_FAIL;
    mOnDone = std::move(onDone);
    mAnim = std::make_unique<animation::LayerAnim>(layer, record);
    mReverse = reverse;
    const float start = scene->GetStartTime();
    const float end = scene->GetEndTime();
    mCurrent = reverse ? end : start;
    mEnd = reverse ? start : end;
    // An anim without its layer or record has nothing to move; time goes on.
    static_cast<void>(mAnim->Apply(mCurrent));
    return QN_OK;
}

void LayerScenePlayer::Stop() {
    mAnim.reset();
    mOnDone = nullptr;
}

void LayerScenePlayer::Update(float dt) {
    if (!mAnim) return;
    bool done = false;
    if (mReverse) {
        mCurrent -= dt;
        done = mCurrent <= mEnd;
    } else {
        mCurrent += dt;
        done = mCurrent >= mEnd;
    }
    if (done) mCurrent = mEnd;
    // As at the start: nothing to move, and time goes on.
    static_cast<void>(mAnim->Apply(mCurrent));
    if (!done) return;
    // The anim goes first, so a callback may start this player again.
    mAnim.reset();
    std::function<void()> onDone = std::move(mOnDone);
    mOnDone = nullptr;
    if (onDone) onDone();
}
