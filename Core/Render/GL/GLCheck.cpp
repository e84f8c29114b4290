/*
 * Drains GL's error queue after a wrapped call, logging each error with the call's text and source
 * place and adding it to one process-wide count that GetGLErrorCount reads back. The count is
 * atomic, so checks on any thread add to the same total.
 */
#include "Core/Render/GL/GLCheck.h"

#include <epoxy/gl.h>

#include <atomic>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"

namespace render {

namespace {

// Only grows: nothing resets it, so a test sees every error since start-up.
std::atomic<uint32_t> gErrorCount{0};

// The five standard error codes get their names; any other value gets the one generic label.
const wchar_t* ErrorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return L"GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return L"GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return L"GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return L"GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return L"GL_OUT_OF_MEMORY";
        default:
            return L"unknown GL error";
    }
}

}  // namespace

void CheckGLErrors(const char* call, const char* file, int line) {
    // A lost context reports its loss on every call; a few rounds are enough.
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) return;
        ++gErrorCount;
        QN_LOG_ERROR(L"%s in %s (%s:%d)\n") % ErrorName(error) % base::ToWide(call, base::ENCODING_UTF8) %
            base::ToWide(file, base::ENCODING_UTF8) % line;
    }
}

uint32_t GetGLErrorCount() { return gErrorCount.load(); }

}  // namespace render
