#pragma once

#include "Core/Base/Result.h"

namespace render {

class Graphics;
class IndexBufferImpl;
class Render;
class Shader;
class ShaderImpl;
class VertexBufferImpl;
class VertexFormat;
struct RenderState;

// The binding of something that draws through a drawing context: every draw
// record, the bitmap font and the particle emitter. It reaches the context's
// state block and renderer; all three pointers are null in a record made
// without a context (text measuring).
class GraphicsFriend {
public:
    // Stores the context, its renderer and its state block (null unbinds).
    void Bind(Graphics* graphics);

    // Into the context's state block; each marks the block dirty so the next
    // commit hands it to the renderer even when it was the last one applied.
    void SetShaderImpl(ShaderImpl* impl);
    void SetVertexBuffer(VertexBufferImpl* buffer);
    void SetIndexBuffer(IndexBufferImpl* buffer);
    // Hands the state block to the renderer (forced when dirty).
    QNResultEnum CommitState();
    // The same for a draw that covers every pixel it touches at full alpha:
    // alpha blending is turned off for it alone, which gives the same
    // pixels without reading the target (on a software rasteriser, about
    // half a layer's fill).
    QNResultEnum CommitStateOpaque();
    // The shader's projection becomes the context's.
    void BindProjection(Shader* shader);
    // The context's layer transform and the half-pixel snap; nothing without
    // a context.
    QNResultEnum TransformVertices(void* vertices, const VertexFormat& format, int count);
    void SnapVertices(void* vertices, const VertexFormat& format, int count);

    Graphics* GetGraphics() const { return mGraphics; }
    Render* GetRender() const { return mRender; }

private:
    Graphics* mGraphics = nullptr;
    Render* mRender = nullptr;
    RenderState* mState = nullptr;
};

// An overflow buffer of the index cache holds 1024 indices, 170 quads: a
// draw cut to that size always finds room, even late in a busy frame.
constexpr int kQuadsPerOverflowDraw = 170;

// A draw that could not get its vertices or indices from the buffer caches is
// dropped; debug builds say so.
void LogDroppedDraw(const wchar_t* what, int vertexCount, int indexCount);

}  // namespace render
