#pragma once

namespace render {

// Showing rectangles of an X window's back buffer alone, through
// GLX_MESA_copy_sub_buffer. Nothing is swapped, so the back buffer keeps
// what was drawn into it and the next frame needs to draw only what changed.
// Mesa offers it on every X driver, the software one too, where a swap is a
// copy of the whole window anyway.

// Whether the current context is a GLX one whose display offers the copy.
bool CanCopyGLXSubBuffers();
// Shows width x height pixels of the current drawable's back buffer from
// (x, y), GL's way: rows counted from the bottom. The rectangle must lie in
// the window at the size the driver took at the last swap: Mesa's software
// driver reads outside its picture otherwise, and the server ends the game.
void CopyGLXSubBuffer(int x, int y, int width, int height);

}  // namespace render
