/*
 * Draws one text in the layer's content scope and measures the same text for the content box. Font
 * and text changes mark the box stale; layout and anchor changes do not. Measurement and draw
 * share one layout copy.
 */
#include "Core/Layer/TextLayer.h"

#include "Core/Math/MathUtil.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"

namespace layer {

TextLayer::TextLayer() = default;

TextLayer::TextLayer(const FontPtr& font, const std::wstring& text) : mFont(font), mText(text) { mHasContent = true; }

TextLayer::~TextLayer() = default;

void TextLayer::SetFont(const FontPtr& font) {
    mFont = font;
    mContentBoundsValid = false;
}

void TextLayer::SetText(const std::wstring& text) {
    mText = text;
    mContentBoundsValid = false;
}

render::TextLayout TextLayer::DrawLayout() const {
    render::TextLayout layout = mLayout;
    // The stored layout's natural-width setting is always replaced by whether the flag is nonzero.
    layout.naturalWidth = mLayoutFlag != 0;
    return layout;
}

void TextLayer::Measure(math::BoundingBox& box) {
    box = EmptyBox();
    if (!mFont || mText.empty()) return;
    auto request = mFont->MakeTextParam(mText);
    // The request gets the same layout and anchors as the draw, so the box covers what DrawContent
    // shows.
    request->layout = DrawLayout();
    request->horizontalAnchor = mHorizontalAnchor;
    request->verticalAnchor = mVerticalAnchor;
    request->outBox = &box;
}

void TextLayer::UpdateContentBounds() { Measure(mContentBox); }

bool TextLayer::HitTestPoint(const math::Vector3&) { return true; }

QNResultEnum TextLayer::DrawContent(render::Graphics* graphics) {
    if (!mFont || mText.empty()) return QN_OK;
    render::Font* previousFont = graphics->GetFont();
    {
        ContentDrawScope scope(graphics, this, true);
        graphics->SetFont(mFont.Get());
        auto request = graphics->DrawText(mText);
        request->layout = DrawLayout();
        request->horizontalAnchor = mHorizontalAnchor;
        request->verticalAnchor = mVerticalAnchor;
    }
    // The context's font is put back only after the scope has closed; a null previous font leaves
    // mFont set.
    if (previousFont) graphics->SetFont(previousFont);
    return QN_OK;
}

void TextLayer::SnapToPixel() {
    math::BoundingBox box;
    Measure(box);
    if (IsEmptyBox(box)) return;
    // Example: x 10.3 with the block starting at 0.5 gives floor(10.8) - 0.5 = 9.5, so the block
    // starts at 10.
    const float x = math::Floor(mPosition.x + box.min.x) - box.min.x;
    const float y = math::Floor(mPosition.y + box.min.y) - box.min.y;
    if (x != mPosition.x) {
        mPosition.x = x;
        MarkTransformChanged();
    }
    if (y != mPosition.y) {
        mPosition.y = y;
        MarkTransformChanged();
    }
}

}  // namespace layer
