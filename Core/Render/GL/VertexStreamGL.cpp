/*
 * Keeps one vertex array object and the state recorded in it: the index buffer binding, which of
 * four attributes read from the vertex buffer and where, and constant values for those that do
 * not. CreateNames makes and binds the array, and SetDefaults returns it to no buffers and default
 * colours. SetVertexBuffer binds a buffer and lays out its attributes, and Draw and DrawIndexed
 * then draw from whatever is bound. Because the array holds the index binding and the attribute
 * pointers, it must be bound before SetIndexBuffer or SetVertexBuffer.
 */
#include "Core/Render/GL/VertexStreamGL.h"

#include <epoxy/gl.h>

#include "Core/Render/GL/GLCheck.h"
#include "Core/Render/Render.h"
#include "Core/Render/VertexFormat.h"

namespace render {

namespace {

// Attribute locations shared with the shader texts.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kDiffuseAttribute = 1;
constexpr GLuint kSpecularAttribute = 2;
constexpr GLuint kTexCoordAttribute = 3;
constexpr GLuint kAttributeCount = 4;

// Any type not listed draws as GL_TRIANGLES.
GLenum ToGLPrimitive(uint32_t type) {
    switch (type) {
        case PRIMITIVE_POINT_LIST:
            return GL_POINTS;
        case PRIMITIVE_LINE_LIST:
            return GL_LINES;
        case PRIMITIVE_LINE_STRIP:
            return GL_LINE_STRIP;
        case PRIMITIVE_TRIANGLE_STRIP:
            return GL_TRIANGLE_STRIP;
        case PRIMITIVE_TRIANGLE_FAN:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

// An offset into the bound buffer, as GL takes it.
const void* ByteOffset(uint64_t offset) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)); }

}  // namespace

void VertexStreamGL::CreateNames() {
    QN_GL(glGenVertexArrays(1, &mVertexArray));
    QN_GL(glBindVertexArray(mVertexArray));
}

void VertexStreamGL::ReleaseNames() {
    QN_GL(glBindVertexArray(0));
    if (mVertexArray) QN_GL(glDeleteVertexArrays(1, &mVertexArray));
    mVertexArray = 0;
}

void VertexStreamGL::Bind() const { QN_GL(glBindVertexArray(mVertexArray)); }

void VertexStreamGL::SetDefaults() {
    QN_GL(glBindVertexArray(mVertexArray));
    // Both buffers are unbound with the array bound, so the index binding recorded in the array is
    // cleared too.
    QN_GL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0));
    QN_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    for (GLuint i = 0; i < kAttributeCount; ++i) QN_GL(glDisableVertexAttribArray(i));
    // What an absent vertex part reads: white diffuse, black specular, as
    // the original device supplied.
    QN_GL(glVertexAttrib4f(kDiffuseAttribute, 1.0f, 1.0f, 1.0f, 1.0f));
    QN_GL(glVertexAttrib4f(kSpecularAttribute, 0.0f, 0.0f, 0.0f, 0.0f));
    // Disabled attributes read these constants; texture coordinates default to (0, 0) with w of 1.
    QN_GL(glVertexAttrib4f(kTexCoordAttribute, 0.0f, 0.0f, 0.0f, 1.0f));
    mFormatIndex = 0xFFFFFFFFu;
}

void VertexStreamGL::SetVertexBuffer(unsigned int name, const VertexFormat& format) {
    // The buffer is bound first because glVertexAttribPointer records the buffer bound to
    // GL_ARRAY_BUFFER at the time of the call.
    QN_GL(glBindBuffer(GL_ARRAY_BUFFER, name));
    ApplyLayout(format);
}

void VertexStreamGL::ClearVertexBuffer() {
    QN_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    // With every array disabled, each attribute falls back to the constants set in SetDefaults.
    for (GLuint i = 0; i < kAttributeCount; ++i) QN_GL(glDisableVertexAttribArray(i));
}

void VertexStreamGL::SetIndexBuffer(unsigned int name) { QN_GL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name)); }

// Position is always read as floats, diffuse and specular only when the format has elements named
// "diff" and "spec", and texture coordinates only from the first set. Attributes not set here are
// disabled, so a previous format's pointers are not read.
void VertexStreamGL::ApplyLayout(const VertexFormat& format) {
    const auto stride = static_cast<GLsizei>(format.stride);
    bool used[kAttributeCount] = {};
    QN_GL(glVertexAttribPointer(kPositionAttribute, format.positionComponents, GL_FLOAT, GL_FALSE, stride,
                                ByteOffset(static_cast<uint64_t>(format.positionOffset))));
    used[kPositionAttribute] = true;
    // Packed 0xAARRGGBB colours lie in memory as B, G, R, A.
    if (const VertexElement* diffuse = format.FindElement("diff")) {
        // GL_BGRA as the size puts the bytes back in R, G, B, A order, and GL_TRUE scales them to
        // 0..1, so 0xFF0000FF reads as (0, 0, 1, 1).
        QN_GL(glVertexAttribPointer(kDiffuseAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                    ByteOffset(static_cast<uint64_t>(diffuse->offset))));
        used[kDiffuseAttribute] = true;
    }
    if (const VertexElement* specular = format.FindElement("spec")) {
        QN_GL(glVertexAttribPointer(kSpecularAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                    ByteOffset(static_cast<uint64_t>(specular->offset))));
        used[kSpecularAttribute] = true;
    }
    if (!format.texCoordSets.empty()) {
        const TexCoordSet& set = format.texCoordSets.front();
        QN_GL(glVertexAttribPointer(kTexCoordAttribute, set.components, GL_FLOAT, GL_FALSE, stride,
                                    ByteOffset(static_cast<uint64_t>(set.offset))));
        used[kTexCoordAttribute] = true;
    }
    for (GLuint i = 0; i < kAttributeCount; ++i) {
        if (used[i])
            QN_GL(glEnableVertexAttribArray(i));
        else
            QN_GL(glDisableVertexAttribArray(i));
    }
}

QNResultEnum VertexStreamGL::Draw(uint32_t type, uint32_t startVertex, uint64_t count) {
    // A count or start above 0x7FFFFFFF, the largest GLint and GLsizei, fails instead of turning
    // negative in the casts.
    if (count > 0x7FFFFFFFull || startVertex > 0x7FFFFFFFu) return QN_FAIL;
    QN_GL(glDrawArrays(ToGLPrimitive(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count)));
    return QN_OK;
}

QNResultEnum VertexStreamGL::DrawIndexed(uint32_t type, uint32_t indexSize, uint32_t startIndex, uint64_t count,
                                         uint32_t lowestVertex, uint32_t vertexCount) {
    if (count > 0x7FFFFFFFull) return QN_FAIL;
    // The range is inclusive: lowestVertex 10 and vertexCount 5 give 10..14, and a vertexCount of
    // 0 gives 10..10.
    const GLuint last = vertexCount ? lowestVertex + vertexCount - 1 : lowestVertex;
    // Any index size other than 4 is read as 16-bit, and the start is a byte offset into the bound
    // index buffer: start index 6 of 2-byte indices is byte 12.
    QN_GL(glDrawRangeElements(ToGLPrimitive(type), lowestVertex, last, static_cast<GLsizei>(count),
                              indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                              ByteOffset(static_cast<uint64_t>(startIndex) * indexSize)));
    return QN_OK;
}

}  // namespace render
