/*
 * Draws text through the font, passing itself as the font's vertex hook. It then writes the
 * measured size and, when asked, the bounding box of the text rectangle after the same hooks have
 * moved it. TransformVertices shifts vertices by the anchor, using the measured width and height,
 * before the outer and context transforms.
 */
#include "Core/Render/DrawTextParam.h"

#include <cfloat>
#include <cmath>

#include "Core/Math/BoundingBox.h"
#include "Core/Render/Font.h"
#include "Core/Render/VertexFormat.h"

namespace render {

QNResultEnum DrawTextParam::Draw(VertexHook* outerHook) {
    if (!font || !text) return QN_FAIL;
    outer = outerHook;
    const QNResultEnum r = font->DrawText(GetGraphics(), this, *text, layout, &width, &height);
    if (outWidth) *outWidth = width;
    if (outHeight) *outHeight = height;
    if (outBox) {
        // The box is the transformed 0..width by 0..height rectangle, so it follows the anchor and
        // any rotation or scale.
        SVertex2D corners[4] = {
            {0.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
            {width, 0.0f, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
            {width, height, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
            {0.0f, height, 0.0f, 1.0f, 0, 0, 0.0f, 0.0f},
        };
        // Only an unknown vertex format fails, and this one is registered.
        static_cast<void>(TransformVertices(corners, GetVertexFormatOf<SVertex2D>(), 4));
        // Starting from inverted extremes lets the first Extend set both corners.
        outBox->min = math::Vector3{FLT_MAX, FLT_MAX, FLT_MAX};
        outBox->max = math::Vector3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (const SVertex2D& c : corners) outBox->Extend(math::Vector3{c.x, c.y, c.z});
    }
    return r;
}

QNResultEnum DrawTextParam::TransformVertices(void* vertices, const VertexFormat& format, int count) {
    float dx = 0.0f;
    float dy = 0.0f;
    // Horizontal centring floors the negated half, while vertical centring floors the half first:
    // width 15 gives dx -8, but height 15 gives dy -7.
    if (horizontalAnchor == TEXT_ANCHOR_RIGHT)
        dx = -width;
    else if (horizontalAnchor == TEXT_ANCHOR_H_CENTER)
        dx = std::floor(-width / 2.0f);
    if (verticalAnchor == TEXT_ANCHOR_BOTTOM)
        dy = -height;
    else if (verticalAnchor == TEXT_ANCHOR_MIDDLE)
        dy = -std::floor(height / 2.0f);
    else if (verticalAnchor == TEXT_ANCHOR_BASELINE && font)
        dy = -font->GetBase();
    // The anchor shift comes first, then the outer request's hook, then the context's transform.
    if (dx != 0.0f || dy != 0.0f) TranslateVertices(vertices, format, count, dx, dy);
    QNResultEnum r = QN_OK;
    if (outer && (r = outer->TransformVertices(vertices, format, count))) return r;
    return GraphicsFriend::TransformVertices(vertices, format, count);
}

}  // namespace render
