/*
 * Moves vertex positions in place for the draw requests, either by a plain translation or by a 2D
 * transform. The transform is applied as a full matrix or as separate translate, scale and offset
 * steps. Both paths go through ForEachPosition, so only x and y change whatever the format.
 */
#include "Core/Render/DrawParam.h"

#include <cmath>

namespace render {

namespace {

// Translations this close to zero are skipped, so that an identity transform
// leaves positions bit for bit as they were.
constexpr float kZeroTolerance = 0.0002f;

bool NearZero(float x, float y) { return std::fabs(x) <= kZeroTolerance && std::fabs(y) <= kZeroTolerance; }

}  // namespace

void TranslateVertices(void* vertices, const VertexFormat& format, int count, float dx, float dy) {
    ForEachPosition(vertices, format, count, [dx, dy](float* p) {
        p[0] += dx;
        p[1] += dy;
    });
}

void Transform2DVertices(void* vertices, const VertexFormat& format, int count, math::Transform2D& transform) {
    // A rotated or general transform needs the matrix; its first two rows map (x, y, 1).
    if (transform.IsGeneral() || transform.IsRotated()) {
        const math::Transform2D::Matrix3& m = transform.GetMatrix();
        ForEachPosition(vertices, format, count, [&m](float* p) {
            const float x = p[0];
            const float y = p[1];
            p[0] = m[0] * x + m[1] * y + m[2];
            p[1] = m[3] * x + m[4] * y + m[5];
        });
        return;
    }
    const float tx = transform.GetTranslationX();
    const float ty = transform.GetTranslationY();
    const float ox = transform.GetOffsetX();
    const float oy = transform.GetOffsetY();
    // A translation within 0.0002 of zero on both axes is skipped, so (0.0001, 0) leaves positions
    // untouched.
    const bool translate = !NearZero(tx, ty);
    const bool offset = !NearZero(ox, oy);
    const bool scaled = transform.IsScaled();
    const float sx = transform.GetScaleX();
    const float sy = transform.GetScaleY();
    // The order is translate, then scale, then offset: x 10 with translation 2, scale 3 and offset
    // 1 becomes (10 + 2) * 3 + 1 = 37.
    ForEachPosition(vertices, format, count, [=](float* p) {
        if (translate) {
            p[0] += tx;
            p[1] += ty;
        }
        if (scaled) {
            p[0] *= sx;
            p[1] *= sy;
        }
        if (offset) {
            p[0] += ox;
            p[1] += oy;
        }
    });
}

}  // namespace render
