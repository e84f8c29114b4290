#include "Game/Play/field/GameMovie.h"

#include <vector>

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

}  // namespace

GameMovie::GameMovie() {
    CreateLayer();
    SetListener(this, true);
}

GameMovie::~GameMovie() {
    if (mSceneLayer) {
        layer::Layer::RemoveFromParent(mSceneLayer);
        delete mSceneLayer;
    }
    if (mStill) {
        layer::Layer::RemoveFromParent(mStill);
        for (layer::Layer* scene : std::vector<layer::Layer*>(mStill->GetChildren())) delete scene;
        delete mStill;
    }
}

std::wstring GameMovie::ScenePath(int cluster) { return L"data/scene/" + std::to_wstring(cluster + 1) + L"_bg.scn"; }

QNResultEnum GameMovie::Load(int cluster) {
    // Only the scene layers hold the scene: they let go of it with the
    // screen's pictures.
    resource::ResourcePtr<animation::AnimData> scene;
    if (QNResultEnum r = LoadScene(ScenePath(cluster), scene)) return r;
    mSceneLayer = new layer::SceneLWLayer();
    if (QNResultEnum r = mSceneLayer->SetAnimData(scene)) return r;
    mSceneLayer->SetPlaying(true);
    const math::Vector3 centre{kDesignWidth / 2.0f, kDesignHeight / 2.0f, 0.0f};
    mSceneLayer->SetPosition(centre);
    const std::size_t count = scene->GetRecordCount();
    std::vector<bool> still(count);
    std::size_t stillCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        still[i] = IsStillRecord(*scene, i);
        if (still[i]) ++stillCount;
    }
    // The background scenes keep their drifting objects clear of the still
    // ground, so drawing them over the still picture looks the same.
    if (stillCount > 1) {
        mStill = new layer::CachedLayer(true);
        // The scene's objects have no boxes: the whole widest screen.
        const auto widest = static_cast<float>(game::kWideDesignWidth);
        mStill->SetArea((kDesignWidth - widest) / 2.0f, 0.0f, widest, kDesignHeight);
        auto* stillScene = new layer::SceneLWLayer();
        mStill->AddChild(stillScene);
        GetLayer()->AddChild(mStill);
        if (QNResultEnum r = stillScene->SetAnimData(scene)) return r;
        stillScene->SetPosition(centre);
        for (std::size_t i = 0; i < count; ++i) {
            stillScene->GetObjectLayers()[i]->SetVisible(still[i]);
            mSceneLayer->GetObjectLayers()[i]->SetVisible(!still[i]);
        }
    }
    GetLayer()->AddChild(mSceneLayer);
    return QN_OK;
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
