#pragma once

#include <cstddef>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Resource/ResourcePtr.h"

namespace animation {
class AnimData;
}
namespace layer {
class SceneLWLayer;
}

// Key-frame scenes played for a given time, each in a scene layer of its
// own, removed when their time is up.
class MoviesController : public layer::Layer {
public:
    MoviesController();
    ~MoviesController() override;

    // With randomStart the scene starts anywhere that leaves duration of it
    // to play (at its start when it is shorter).
    QNResultEnum Play(const resource::ResourcePtr<animation::AnimData>& scene, float duration, bool randomStart,
                      layer::SceneLWLayer** out);
    QNResultEnum Update(float dt);
    std::size_t GetCount() const { return mEntries.size(); }

private:
    struct Entry {
        layer::SceneLWLayer* layer = nullptr;
        bool hasEnd = false;
        float end = 0.0f;
    };

    std::vector<Entry> mEntries;
};
