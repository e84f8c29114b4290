#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"

namespace render {
class Image;
}

// Arrows between the cells of the path being dragged; they pulse along the
// path once it is long enough to be collected.
class PathArrows : public layer::Layer {
public:
    ~PathArrows() override;

    // Takes the picture; room for capacity + 1 points.
    void Init(render::Image* arrow, uint32_t capacity);
    // A point beyond the room is dropped.
    void AddPoint(const math::Vector3& position);
    void RemoveLastPoint();
    void Clear() { mCount = 0; }
    void Update(float dt);
    QNResultEnum DrawContent(render::Graphics* graphics) override;

    uint32_t GetCount() const { return mCount; }
    const math::Vector3& GetPoint(uint32_t i) const { return mPoints[i]; }
    float GetStrength() const { return mStrength; }
    float GetTime() const { return mTime; }

private:
    render::Image* mArrow = nullptr;
    std::vector<math::Vector3> mPoints;
    uint32_t mCount = 0;
    float mTime = 0.0f;
    float mStrength = 0.0f;
};
