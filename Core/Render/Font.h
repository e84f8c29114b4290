#pragma once

#include <cstdint>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/TextLayout.h"
#include "Core/Resource/Resource.h"

namespace render {

class Graphics;

// A font resource: metrics and the one operation that lays a text out and,
// with a context, draws it.
class Font : public resource::Resource {
public:
    // Distance from the top of a line to the baseline.
    float GetBase() const { return mBase; }
    float GetDescent() const { return mSize - mBase; }
    float GetSize() const { return mSize; }
    // The pitch of lines.
    float GetLineSpacing() const { return mSize + mExtraSpacing; }
    // Part of the font's public surface; the pitch above already includes it.
    float GetExtraSpacing() const { return mExtraSpacing; }

    // Lays the text out and, with a context and at least one line, draws it,
    // passing every run of vertices through the hook (which may be null).
    // The block size goes to width and height (either may be null) before
    // anything is drawn.
    virtual QNResultEnum DrawText(Graphics* graphics, VertexHook* hook, const std::wstring& text,
                                  const TextLayout& layout, float* width, float* height) = 0;
    virtual bool HasGlyph(uint32_t code) const = 0;

    // A text request bound to this font and to no context, for measuring:
    // set its outputs, and finishing it fills them without drawing. The text
    // must live until the request is destroyed.
    DrawUntransformedParam<DrawTextParam> MakeTextParam(const std::wstring& text);

protected:
    float mBase = 0.0f;
    float mSize = 0.0f;
    float mExtraSpacing = 0.0f;  // the bitmap font leaves it 0
};

}  // namespace render
