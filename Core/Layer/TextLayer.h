#pragma once

#include <cstdint>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Render/FontPtr.h"
#include "Core/Render/TextLayout.h"

namespace layer {

// One text in a bitmap font, laid out with the layer's settings.
class TextLayer : public Layer {
public:
    using FontPtr = render::FontPtr;

    // Without content: such a text layer never gets a box, whatever it is
    // given later.
    TextLayer();
    // With content, but the content box stays empty (the layer cannot be
    // hit through its text) until SetFont, SetText or
    // InvalidateContentBounds; builders that want a hit box invalidate it
    // at once.
    TextLayer(const FontPtr& font, const std::wstring& text);
    ~TextLayer() override;

    QNResultEnum DrawContent(render::Graphics* graphics) override;
    // The measured block through the anchors; empty without a font or text.
    void UpdateContentBounds() override;
    bool HitTestPoint(const math::Vector3& point) override;

    void SetFont(const FontPtr& font);
    const FontPtr& GetFont() const { return mFont; }
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return mText; }

    // Copied into every draw and measurement; changing them does not
    // invalidate the box.
    render::TextLayout& GetLayout() { return mLayout; }
    const render::TextLayout& GetLayout() const { return mLayout; }
    int GetHorizontalAnchor() const { return mHorizontalAnchor; }
    void SetHorizontalAnchor(int anchor) { mHorizontalAnchor = anchor; }
    int GetVerticalAnchor() const { return mVerticalAnchor; }
    void SetVerticalAnchor(int anchor) { mVerticalAnchor = anchor; }
    // Stands for the layout's natural-width flag in every draw and
    // measurement.
    void SetLayoutFlag(uint8_t flag) { mLayoutFlag = flag; }

    // Moves the layer so that its measured block starts on whole units in x
    // and y (floor); an aligned layer, and one without a font or text, stays.
    void SnapToPixel();

private:
    void Measure(math::BoundingBox& box);
    render::TextLayout DrawLayout() const;

    FontPtr mFont;
    std::wstring mText;
    render::TextLayout mLayout;
    int mHorizontalAnchor = 0;
    int mVerticalAnchor = 0;
    uint8_t mLayoutFlag = 0;
};

}  // namespace layer
