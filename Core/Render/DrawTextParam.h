#pragma once

#include <string>

#include "Core/Base/Result.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/TextLayout.h"

namespace math {
struct BoundingBox;
}

namespace render {

class Font;

// Horizontal anchors of a text block against the request's origin.
enum TextAnchorH {
    TEXT_ANCHOR_NONE = 0,      // left edge at the origin
    TEXT_ANCHOR_RIGHT = 1,     // right edge at the origin
    TEXT_ANCHOR_H_CENTER = 2,  // centred, rounded down
};

// Vertical anchors of a text block.
enum TextAnchorV {
    TEXT_ANCHOR_TOP = 0,
    TEXT_ANCHOR_BOTTOM = 1,
    TEXT_ANCHOR_MIDDLE = 2,  // rounded toward the top
    TEXT_ANCHOR_BASELINE = 3,
};

// The record of a text draw. Without a context it only measures: finishing
// the request lays the text out and fills the asked-for outputs.
class DrawTextParam : public GraphicsFriend, public VertexHook {
public:
    DrawTextParam(const std::wstring* text_, Font* font_) : text(text_), font(font_) {}

    // Lays out and draws through the font; the outputs are filled even when
    // the draw fails.
    QNResultEnum Draw(VertexHook* outer);
    // The font's vertex hook: the anchors, then the outer request's hook,
    // then the context's transform.
    QNResultEnum TransformVertices(void* vertices, const VertexFormat& format, int count) override;

    const std::wstring* text;  // not owned
    Font* font;
    TextLayout layout;
    int horizontalAnchor = TEXT_ANCHOR_NONE;
    int verticalAnchor = TEXT_ANCHOR_TOP;
    float width = 0.0f;  // the block, as the font measured it
    float height = 0.0f;
    VertexHook* outer = nullptr;  // set when the request draws
    float* outWidth = nullptr;
    float* outHeight = nullptr;
    // The block's corners through the anchors and the hooks.
    math::BoundingBox* outBox = nullptr;
};

}  // namespace render
