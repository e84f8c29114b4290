/*
 * Connects draw records to a drawing context: Bind stores the context, its renderer and its state
 * block, the setters write into that block and mark it dirty, and the commits hand it to the
 * renderer. Every method but SnapVertices returns early without a bound context, TransformVertices
 * with success and the commits with QN_FAIL.
 */
#include "Core/Render/GraphicsFriend.h"

#include "Core/Base/Log.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"

namespace render {

void GraphicsFriend::Bind(Graphics* graphics) {
    mGraphics = graphics;
    // All three pointers follow the one context, so a null context clears every one of them.
    mRender = graphics ? graphics->GetRender() : nullptr;
    mState = graphics ? &graphics->GetState() : nullptr;
}

void GraphicsFriend::SetShaderImpl(ShaderImpl* impl) {
    if (!mGraphics) return;
    mState->shaderImpl = impl;
    mGraphics->SetStateDirty(true);
}

void GraphicsFriend::SetVertexBuffer(VertexBufferImpl* buffer) {
    if (!mGraphics) return;
    mState->vertexBuffer = buffer;
    mGraphics->SetStateDirty(true);
}

void GraphicsFriend::SetIndexBuffer(IndexBufferImpl* buffer) {
    if (!mGraphics) return;
    mState->indexBuffer = buffer;
    mGraphics->SetStateDirty(true);
}

QNResultEnum GraphicsFriend::CommitState() {
    if (!mGraphics || !mRender) return QN_FAIL;
    // The dirty flag is passed as the force, then cleared even when the renderer reports a
    // failure.
    const QNResultEnum r = mRender->SetState(mState, mGraphics->IsStateDirty());
    mGraphics->SetStateDirty(false);
    return r;
}

QNResultEnum GraphicsFriend::CommitStateOpaque() {
    if (!mGraphics || !mRender) return QN_FAIL;
    // Over texels of full alpha, with a colour of full alpha, both blends
    // give the source itself, exactly.
    const uint32_t blend = mState->blendMode;
    // Other blend modes would not give the source pixels unchanged, so they commit as usual.
    if (blend != BLEND_ALPHA && blend != BLEND_PREMULTIPLIED) return CommitState();
    mState->blendMode = BLEND_OPAQUE;
    // Forced, because the opaque block differs from the one the renderer last applied.
    const QNResultEnum r = mRender->SetState(mState, true);
    // The mode is put back at once so the context and its later draws keep their own blending.
    mState->blendMode = blend;
    // The next draw hands the block over again, blending as it was.
    mGraphics->SetStateDirty(true);
    return r;
}

void GraphicsFriend::BindProjection(Shader* shader) {
    if (mGraphics && shader) shader->SetProjection(mGraphics->GetProjection());
}

QNResultEnum GraphicsFriend::TransformVertices(void* vertices, const VertexFormat& format, int count) {
    return mGraphics ? mGraphics->TransformVertices(vertices, format, count) : QN_OK;
}

void GraphicsFriend::SnapVertices(void* vertices, const VertexFormat& format, int count) {
    Graphics::SnapVertices(vertices, format, count);
}

void LogDroppedDraw(const wchar_t* what, int vertexCount, int indexCount) {
#ifndef NDEBUG
    // Once the main log has been deleted, nothing is logged.
    if (base::MainLog::WasDeleted()) return;
    QN_LOG(L"%s draw dropped: %d vertices and %d indices do not fit the buffer caches\n")
            .SetStyle(base::LogStyle(L"debug")) %
        what % vertexCount % indexCount;
#else
    // Only debug builds log a dropped draw.
    (void)what;
    (void)vertexCount;
    (void)indexCount;
#endif
}

}  // namespace render
