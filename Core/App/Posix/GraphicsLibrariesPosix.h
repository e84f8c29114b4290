#pragma once

namespace app {

// In builds checked by LeakSanitizer, keeps the graphics libraries loaded at
// this moment (the OpenGL driver stack, the X client libraries) from being
// unloaded before the process ends; does nothing in other builds.
void KeepGraphicsLibrariesLoaded();

}  // namespace app
