/*
 * Makes text requests bound to this font, holding the text by address rather than as a copy.
 */
#include "Core/Render/Font.h"

namespace render {

DrawUntransformedParam<DrawTextParam> Font::MakeTextParam(const std::wstring& text) {
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(&text, this));
}

}  // namespace render
