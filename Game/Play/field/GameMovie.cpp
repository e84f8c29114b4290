#include "Game/Play/field/GameMovie.h"

#include <utility>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/AnimRecord.h"
#include "Core/Layer/CachedLayer.h"
#include "Core/Layer/SceneLWLayer.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourcePtr.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace {

constexpr auto kDesignWidth = static_cast<float>(game::kDesignWidth);
constexpr auto kDesignHeight = static_cast<float>(game::kDesignHeight);

// Draws the objects of one run of a scene's drawing order, as the scene
// draws them; the scene has put them in order and brought them up to date.
class SceneRun : public layer::Layer {
public:
    explicit SceneRun(std::vector<layer::Layer*> objects) : mObjects(std::move(objects)) {}

    QNResultEnum DrawContent(render::Graphics* graphics) override {
        for (layer::Layer* object : mObjects)
            if (QNResultEnum r = layer::SceneLWLayer::DrawObject(graphics, object)) return r;
        return QN_OK;
    }

private:
    std::vector<layer::Layer*> mObjects;
};

}  // namespace

GameMovie::GameMovie() {
    CreateLayer();
    SetListener(this, true);
}

GameMovie::~GameMovie() {
    DeleteRuns();
    if (mSceneLayer) {
        layer::Layer::RemoveFromParent(mSceneLayer);
        delete mSceneLayer;
    }
}

std::wstring GameMovie::ScenePath(int cluster) { return L"data/scene/" + std::to_wstring(cluster + 1) + L"_bg.scn"; }

QNResultEnum GameMovie::Load(int cluster) {
    // Only the scene layer holds the scene: it lets go of it with the
    // screen's pictures.
    resource::ResourcePtr<animation::AnimData> scene;
    if (QNResultEnum r = LoadScene(ScenePath(cluster), scene)) return r;
    mSceneLayer = new layer::SceneLWLayer();
    GetLayer()->AddChild(mSceneLayer);
    if (QNResultEnum r = mSceneLayer->SetAnimData(scene)) return r;
    mSceneLayer->SetPlaying(true);
    mSceneLayer->SetPosition(math::Vector3{kDesignWidth / 2.0f, kDesignHeight / 2.0f, 0.0f});
    if (!layer::CachedLayer::IsCaching()) return QN_OK;
    // In record order until the first arrangement. An additive object adds
    // to what lies below it: drawn into a picture it would be blended over
    // the picture's clear pixels instead, so it is drawn by itself.
    const std::vector<layer::Layer*>& objects = mSceneLayer->GetObjectLayers();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (IsStillRecord(*scene, i) && !objects[i]->IsAdditive()) mStillObjects.insert(objects[i]);
    if (mStillObjects.empty()) return QN_OK;
    mSceneLayer->SetVisible(false);
    ArrangeRuns();
    return QN_OK;
}

void GameMovie::ArrangeRuns() {
    if (mStillObjects.empty()) return;
    mSceneLayer->Arrange();
    std::vector<std::vector<layer::Layer*>> runs;
    bool stillRun = false;
    for (layer::Layer* object : mSceneLayer->GetObjectLayers()) {
        const bool still = mStillObjects.count(object) != 0;
        if (runs.empty() || still != stillRun) runs.emplace_back();
        stillRun = still;
        runs.back().push_back(object);
    }
    if (runs == mRunObjects) return;
    // A moving object passed a still one in depth: the runs are made again.
    DeleteRuns();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const bool still = mStillObjects.count(runs[i].front()) != 0;
        layer::Layer* run = new SceneRun(runs[i]);
        // A picture of one object spares nothing, but for the first: the
        // background lies over nothing but the frame's black, so its first
        // picture, black where no object lies, is drawn without blending.
        if (still && (i == 0 || runs[i].size() > 1)) {
            auto* picture = new layer::CachedLayer(i == 0);
            // The scene's objects have no boxes: the whole widest screen.
            const auto widest = static_cast<float>(game::kWideDesignWidth);
            picture->SetArea((kDesignWidth - widest) / 2.0f, 0.0f, widest, kDesignHeight);
            picture->AddChild(run);
            run = picture;
        }
        GetLayer()->InsertChild(run, i);
        mRuns.push_back(run);
    }
    mRunObjects = std::move(runs);
}

void GameMovie::DeleteRuns() {
    for (layer::Layer* run : mRuns) {
        layer::Layer::RemoveFromParent(run);
        for (layer::Layer* child : std::vector<layer::Layer*>(run->GetChildren())) delete child;
        delete run;
    }
    mRuns.clear();
    mRunObjects.clear();
}

bool GameMovie::IsStillRecord(const animation::AnimData& scene, std::size_t index) {
    auto constant = [](const animation::AnimChannel& channel) {
        for (const animation::AnimKey& key : channel.keys)
            if (key.value != channel.keys.front().value) return false;
        return true;
    };
    // A parent that moves carries its children along; a chain longer than
    // the records loops and is taken for moving.
    for (std::size_t step = 0; step <= scene.GetRecordCount(); ++step) {
        const animation::AnimRecord* record = scene.GetRecord(index);
        for (const animation::AnimChannel& channel : record->channels)
            if (!constant(channel)) return false;
        if (record->colour)
            for (const animation::AnimChannel& channel : *record->colour)
                if (!constant(channel)) return false;
        if (!record->hasParent || record->parentIndex >= scene.GetRecordCount()) return true;
        index = record->parentIndex;
    }
    return false;
}

QNResultEnum GameMovie::OnUpdate(float dt) {
    if (mFrozen || !mSceneLayer) return QN_OK;
    return mSceneLayer->Update(dt);
}

QNResultEnum GameMovie::OnPreDraw(render::Graphics*, layer::Layer*) {
    // Before the runs draw: the order is the one this frame shows.
    if (mSceneLayer) ArrangeRuns();
    return QN_OK;
}
