#pragma once

#include <epoxy/gl.h>

#include <algorithm>

#include "Core/Render/FrameDamage.h"

namespace render {

// A box of rows counted from the top, as GL's x, y, width and height on a
// target of that height whose rows count from the bottom (the window's).
struct WindowRect {
    GLint x, y;
    GLsizei width, height;
};
inline WindowRect InWindowRows(const PixelBox& box, int targetHeight) {
    return WindowRect{box.x0, targetHeight - box.y1, std::max(box.x1 - box.x0, 0), std::max(box.y1 - box.y0, 0)};
}

}  // namespace render
