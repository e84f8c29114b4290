#pragma once

#include "Core/Resource/ResourcePtr.h"

namespace render {

class Font;

// A counted handle to a bitmap font. It stands alone so that a header that
// only passes fonts around (the game's published fonts) need not pull in the
// text layer and the renderer behind it; layer::TextLayer::FontPtr is the
// same type.
using FontPtr = resource::ResourcePtr<Font>;

}  // namespace render
