#pragma once

#include <functional>
#include <memory>

#include "Core/Base/Result.h"
#include "Core/Resource/ResourcePtr.h"

namespace animation {
class AnimData;
class LayerAnim;
}  // namespace animation
namespace layer {
class Layer;
}

// Drives a layer from record 0 of a key-frame scene, forwards or backwards,
// and says when it has arrived.
class LayerScenePlayer {
public:
    LayerScenePlayer();
    ~LayerScenePlayer();

    // 1 for an empty scene or one without record 0, or without a layer; the
    // player is then left as it was.
    QNResultEnum Start(const resource::ResourcePtr<animation::AnimData>& scene, layer::Layer* layer, bool reverse,
                       std::function<void()> onDone);
    void Update(float dt);
    // Forgets the layer without calling back.
    void Stop();
    bool IsRunning() const { return mAnim != nullptr; }

private:
    std::function<void()> mOnDone;
    std::unique_ptr<animation::LayerAnim> mAnim;
    bool mReverse = false;
    float mEnd = 0.0f;
    float mCurrent = 0.0f;
};
