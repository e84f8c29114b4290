#pragma once

#include <algorithm>

#include "Core/Math/Vector3.h"

namespace math {

// An axis-aligned box.
struct BoundingBox {
    Vector3 min;
    Vector3 max;

    void Merge(const BoundingBox& other) {
        Extend(other.min);
        Extend(other.max);
    }

    void Extend(const Vector3& point) {
        min.x = std::min(min.x, point.x);
        min.y = std::min(min.y, point.y);
        min.z = std::min(min.z, point.z);
        max.x = std::max(max.x, point.x);
        max.y = std::max(max.y, point.y);
        max.z = std::max(max.z, point.z);
    }

    // Corners 0-3 lie on the min-y face and 4-7 on the max-y face, each face
    // walked in the same order; any other index gives (0, 0, 0).
    Vector3 GetCorner(int index) const {
        switch (index) {
            case 0:
                return Vector3{min.x, min.y, min.z};
            case 1:
                return Vector3{min.x, min.y, max.z};
            case 2:
                return Vector3{max.x, min.y, max.z};
            case 3:
                return Vector3{max.x, min.y, min.z};
            case 4:
                return Vector3{min.x, max.y, min.z};
            case 5:
                return Vector3{min.x, max.y, max.z};
            case 6:
                return Vector3{max.x, max.y, max.z};
            case 7:
                return Vector3{max.x, max.y, min.z};
            default:
                return Vector3{0.0f, 0.0f, 0.0f};
        }
    }
};

}  // namespace math
