#include "Core/App/Posix/GraphicsLibrariesPosix.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define QN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QN_LEAK_CHECKED 1
#endif
#endif

namespace app {

#ifdef QN_LEAK_CHECKED

namespace {

// SDL unloads the OpenGL driver with its last window. Mesa keeps allocations
// for the life of the process and never frees them when unloaded, so each
// becomes a leak report whose frames lie in unloaded code: nothing a
// suppression could name. Kept loaded, the allocations stay reachable.
const char* const kGraphicsLibraries[] = {"libEGL",  "libGL",      "libOpenGL", "libglapi",
                                          "_dri.so", "libgallium", "libX",      "libxcb"};

int KeepLoaded(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (!name || !*name) return 0;
    for (const char* library : kGraphicsLibraries) {
        if (!std::strstr(name, library)) continue;
        // Sets the no-delete mark on the loaded library without loading it
        // again; the extra reference is dropped at once.
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
        break;
    }
    return 0;
}

}  // namespace

void KeepGraphicsLibrariesLoaded() { dl_iterate_phdr(KeepLoaded, nullptr); }

#else

void KeepGraphicsLibrariesLoaded() {}

#endif

}  // namespace app
