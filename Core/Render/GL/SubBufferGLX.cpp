#include "Core/Render/GL/SubBufferGLX.h"

// Xlib's macros (None, Bool, Status) stay in this file.
#include <epoxy/glx.h>

namespace render {

bool CanCopyGLXSubBuffers() {
    // A context made through EGL (SDL's offscreen driver, or X11 forced to
    // EGL) is no GLX context: there is nothing to copy with then.
    Display* display = glXGetCurrentDisplay();
    if (!display || !glXGetCurrentContext() || glXGetCurrentDrawable() == 0) return false;
    return epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
}

void CopyGLXSubBuffer(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display && drawable) glXCopySubBufferMESA(display, drawable, x, y, width, height);
}

}  // namespace render
