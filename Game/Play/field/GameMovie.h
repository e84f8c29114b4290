#pragma once

#include <cstddef>
#include <string>

#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetListener.h"

namespace animation {
class AnimData;
}
namespace layer {
class CachedLayer;
class SceneLWLayer;
}  // namespace layer

// The cluster's animated background behind a level, playing at the design
// centre.
class GameMovie : public widget::Widget, public widget::WidgetListener, public widget::ButtonListener {
public:
    GameMovie();
    ~GameMovie() override;

    // The background of the cluster (0-based): "data/scene/<cluster + 1>_bg.scn".
    QNResultEnum Load(int cluster);
    QNResultEnum OnUpdate(float dt) override;
    void SetFrozen(bool frozen) { mFrozen = frozen; }
    layer::SceneLWLayer* GetScene() const { return mSceneLayer; }

    static std::wstring ScenePath(int cluster);
    // Every curve of the record and of its parents holds one value.
    static bool IsStillRecord(const animation::AnimData& scene, std::size_t index);

private:
    // The objects that never move, drawn once into one picture under the
    // moving ones; the playing scene shows only those that move.
    layer::CachedLayer* mStill = nullptr;
    layer::SceneLWLayer* mSceneLayer = nullptr;
    bool mFrozen = false;
};
