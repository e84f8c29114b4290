/*
 * Builds one layer per scene record, links them as the records' hierarchy under this layer, and
 * moves them by applying one anim each against a shared time controller. Draw skips the children's
 * own Draw: it arranges transforms, opacities and depth order, then draws each object's content
 * alone.
 */
#include "Core/Layer/SceneLWLayer.h"

#include <algorithm>
#include <unordered_set>

#include "Core/Animation/AnimController.h"
#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"
#include "Core/Animation/TimeController.h"
#include "Core/Layer/MeshLWLayer.h"

namespace layer {

namespace {

// Every layer below root, depth first.
void CollectDescendants(const Layer* root, std::unordered_set<const Layer*>& out) {
    for (Layer* child : root->GetChildren()) {
        out.insert(child);
        CollectDescendants(child, out);
    }
}

}  // namespace

SceneLWLayer::SceneLWLayer()
    : mTime(std::make_unique<animation::TimeController>()), mAnims(std::make_unique<animation::AnimController>()) {
    mAnims->SetTimeController(mTime.get());
}

SceneLWLayer::~SceneLWLayer() { DeleteObjects(); }

void SceneLWLayer::DeleteObjects() {
    // The anims were made with pointers to the object layers, so they are deleted before the
    // layers.
    mAnims->DeleteAnims();
    // Whoever owns the scene layer deletes it alone; the objects it made
    // would be lost with it. An object someone already deleted has left the
    // tree, so only those still below are deleted here.
    std::unordered_set<const Layer*> below;
    CollectDescendants(this, below);
    for (Layer* object : mObjects)
        if (below.count(object)) delete object;
    mObjects.clear();
}

QNResultEnum SceneLWLayer::SetAnimData(const resource::ResourcePtr<animation::AnimData>& scene) {
    DeleteObjects();
    mScene = scene;
    if (!mScene) return QN_FAIL;
    const std::size_t count = mScene->GetRecordCount();
    mObjects.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        animation::AnimRecord* record = mScene->GetRecord(i);
        std::unique_ptr<Layer> object;
        if (record->mesh) {
            auto meshLayer = std::make_unique<MeshLWLayer>(record->mesh);
            meshLayer->SetTintMode(record->HasColour());
            meshLayer->SetAdditive(record->additive);
            object = std::move(meshLayer);
        } else {
            object = std::make_unique<Layer>();
        }
        object->SetInheritOpacity(!record->noOpacityInheritance);
        mAnims->AddAnim(new animation::LayerAnim(object.get(), record));
        mObjects.push_back(object.release());
    }
    // Parents are linked in a second pass because a record may name a later record as its parent.
    for (std::size_t i = 0; i < count; ++i) {
        const animation::AnimRecord* record = mScene->GetRecord(i);
        // The scene's reader refused parents outside the records.
        Layer* parent = record->hasParent && record->parentIndex < count ? mObjects[record->parentIndex] : this;
        parent->AddChild(mObjects[i]);
    }
    // Applying the anims at time 0 places every object before the first draw.
    return SetTime(0.0f);
}

void SceneLWLayer::ReleasePictures() {
    // The objects go before the handle is reset, as the mesh layers draw the scene's meshes.
    DeleteObjects();
    mScene.Reset();
    Layer::ReleasePictures();
}

QNResultEnum SceneLWLayer::SetTime(float time) {
    mTime->SetTime(time);
    return mAnims->Apply();
}

float SceneLWLayer::GetTime() const { return mTime->GetTime(); }

float SceneLWLayer::GetStartTime() const { return mScene ? mScene->GetStartTime() : 0.0f; }

float SceneLWLayer::GetEndTime() const { return mScene ? mScene->GetEndTime() : 0.0f; }

QNResultEnum SceneLWLayer::Update(float dt) {
    if (!mPlaying) return QN_OK;
    mTime->Advance(dt);
    return mAnims->Apply();
}

QNResultEnum SceneLWLayer::Draw(render::Graphics* graphics) {
    if (!IsVisible()) return QN_OK;
    // Only the objects are drawn and the first nonzero result stops the rest; this layer's own
    // draw hooks are not run.
    Arrange();
    for (Layer* object : mObjects)
        if (QNResultEnum r = DrawObject(graphics, object)) return r;
    return QN_OK;
}

void SceneLWLayer::Arrange() {
    UpdateTransformsAround(true);
    UpdateOpacityAround(true);
    // DepthLess reads world transforms, so they are brought up to date first; the stable sort
    // keeps record order at equal depth.
    std::stable_sort(mObjects.begin(), mObjects.end(), DepthLess);
}

QNResultEnum SceneLWLayer::DrawObject(render::Graphics* graphics, Layer* object) {
    if (!object->IsVisible() || object->GetEffectiveOpacity() <= 0.0f) return QN_OK;
    math::Vector3 world;
    // Only the origin is tested: an origin at world z 5 skips the whole object, one at z 0 is
    // drawn.
    object->GetWorldTransform().TransformPoint(math::Vector3{0.0f, 0.0f, 0.0f}, world);
    if (world.z > 0.0f) return QN_OK;
    return object->DrawContent(graphics);
}

}  // namespace layer
