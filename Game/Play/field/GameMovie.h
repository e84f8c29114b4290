#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetListener.h"

namespace animation {
class AnimData;
}
namespace layer {
class Layer;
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
    // Splits the drawing order into its runs again when it changed.
    QNResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) override;
    void SetFrozen(bool frozen) { mFrozen = frozen; }
    layer::SceneLWLayer* GetScene() const { return mSceneLayer; }

    static std::wstring ScenePath(int cluster);
    // Every curve of the record and of its parents holds one value.
    static bool IsStillRecord(const animation::AnimData& scene, std::size_t index);

private:
    void ArrangeRuns();
    void DeleteRuns();

    layer::SceneLWLayer* mSceneLayer = nullptr;
    // The scene's objects that never move and are not additive. With any of
    // them the scene draws nothing itself: its drawing order is drawn in runs
    // of still and of moving objects, each run of still objects from a
    // picture of its own.
    std::unordered_set<const layer::Layer*> mStillObjects;
    // The runs' layers, in drawing order below the scene's, and the objects
    // of each run.
    std::vector<layer::Layer*> mRuns;
    std::vector<std::vector<layer::Layer*>> mRunObjects;
    bool mFrozen = false;
};
