/*
 * Keeps a list of scene layers, each one a child with its own end time. Play creates, positions
 * and starts one. Update steps them all and deletes each one whose time has reached its end. The
 * destructor deletes any that are still playing.
 */
#include "Game/Play/field/MoviesController.h"

#include <algorithm>
#include <memory>

#include "Core/Animation/AnimData.h"
#include "Core/Layer/SceneLWLayer.h"
#include "Core/Math/Random.h"

MoviesController::MoviesController() = default;

MoviesController::~MoviesController() {
    for (Entry& entry : mEntries) {
        layer::Layer::RemoveFromParent(entry.layer);
        delete entry.layer;
    }
}

QNResultEnum MoviesController::Play(const resource::ResourcePtr<animation::AnimData>& scene, float duration,
                                    bool randomStart, layer::SceneLWLayer** out) {
    if (out) *out = nullptr;
    auto created = std::make_unique<layer::SceneLWLayer>();
    if (QNResultEnum r = created->SetAnimData(scene)) return r;
    const float start = created->GetStartTime();
    const float end = created->GetEndTime();
    float at = start;
    // The start is drawn so that duration still fits. For a scene from 0 to 10 with duration 4, at
    // lies in 0..6. With duration 12, min gives 10, so the range collapses to the start.
    if (randomStart) at = math::RandomRange(start, end - std::min(duration, end - start));
    if (QNResultEnum r = created->SetTime(at)) return r;
    created->SetPlaying(true);
    Entry entry;
    entry.layer = created.get();
    entry.hasEnd = true;
    entry.end = at + duration;
    mEntries.push_back(entry);
    // Its entry owns it now: Update or the destructor deletes it.
    layer::SceneLWLayer* played = created.release();
    AddChild(played);
    if (out) *out = played;
    return QN_OK;
}

QNResultEnum MoviesController::Update(float dt) {
    std::size_t i = 0;
    while (i < mEntries.size()) {
        Entry& entry = mEntries[i];
        // A scene that cannot step stands still and still ends on time.
        static_cast<void>(entry.layer->Update(dt));
        // Play always sets hasEnd, so the scene's own end time applies only to entries that lack
        // one.
        const float end = entry.hasEnd ? entry.end : entry.layer->GetEndTime();
        if (end <= entry.layer->GetTime()) {
            layer::SceneLWLayer* done = entry.layer;
            // Erasing shifts the next entry into slot i, so i is not advanced.
            mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(i));
            layer::Layer::RemoveFromParent(done);
            delete done;
            continue;
        }
        ++i;
    }
    return QN_OK;
}
