#pragma once

#include <memory>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Resource/ResourcePtr.h"

namespace animation {
class AnimController;
class AnimData;
class TimeController;
}  // namespace animation

namespace layer {

// Plays a key-frame scene: one child layer per scene object (a mesh layer,
// or a plain layer that only carries a transform), linked as the scene's
// hierarchy and driven by its curves. Its draw is flat: every object's
// content, nearest last, without the objects' own draw hooks.
class SceneLWLayer : public Layer {
public:
    SceneLWLayer();
    // Deletes the object layers it made that are still below it.
    ~SceneLWLayer() override;

    // Makes the object layers and anims for the scene and shows its time 0.
    // Meant to be called once; a second call replaces the first scene's
    // objects. 1 for an empty handle.
    QNResultEnum SetAnimData(const resource::ResourcePtr<animation::AnimData>& scene);
    // Shows the scene at that time.
    QNResultEnum SetTime(float time);
    float GetTime() const;
    // The scene's; 0 without a scene.
    float GetStartTime() const;
    float GetEndTime() const;
    // While playing, moves the time on by dt and shows it; otherwise nothing.
    QNResultEnum Update(float dt);

    void SetPlaying(bool playing) { mPlaying = playing; }

    // Arrange, then each object's content in that order (DrawObject). An
    // invisible scene layer draws nothing.
    QNResultEnum Draw(render::Graphics* graphics) override;
    // Brings the transforms and opacities up to date and sorts the objects
    // by the depth of their origin (stably): the order Draw draws them in.
    void Arrange();
    // One object's content, as Draw draws it: nothing when it is hidden,
    // fully transparent or lies beyond the screen (z > 0).
    static QNResultEnum DrawObject(render::Graphics* graphics, Layer* object);
    // The object layers go with the scene's handle: they draw the meshes
    // of its libraries. The layer stays, an empty scene.
    void ReleasePictures() override;

    const resource::ResourcePtr<animation::AnimData>& GetAnimData() const { return mScene; }
    // One per scene record; in record order until the first draw sorts them.
    const std::vector<Layer*>& GetObjectLayers() const { return mObjects; }

private:
    void DeleteObjects();

    resource::ResourcePtr<animation::AnimData> mScene;
    std::unique_ptr<animation::TimeController> mTime;
    std::unique_ptr<animation::AnimController> mAnims;
    bool mPlaying = false;
    std::vector<Layer*> mObjects;
};

}  // namespace layer
