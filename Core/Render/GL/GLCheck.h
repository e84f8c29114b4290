#pragma once

#include <cstdint>

namespace render {

// Logs every pending GL error with the call and place that raised it.
void CheckGLErrors(const char* call, const char* file, int line);
// Errors seen by the check since the program started; tests expect none.
uint32_t GetGLErrorCount();

}  // namespace render

// Debug builds check each wrapped call; release builds run it bare, since
// reading the error state can stall a driver.
#if !defined(NDEBUG) || defined(QN_GL_CHECKS)
#define QN_GL(call)                                         \
    do {                                                    \
        call;                                               \
        ::render::CheckGLErrors(#call, __FILE__, __LINE__); \
    } while (0)
#else
#define QN_GL(call) \
    do {            \
        call;       \
    } while (0)
#endif
