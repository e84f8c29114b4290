/*
 * Builds the drawing context over the screen or over a render-target image and turns its calls
 * into draw requests. Each constructor copies its target's scale and offset into the state block
 * and borrows the geometry and textured-multiply shaders from the renderer. The image constructor
 * also opens a scene when none is open, and the destructor ends and replays that scene only in
 * that case. Lines and rectangles fill vertices from the renderer's buffer caches with the colour
 * packed at the call, while the other draws hand their record to the context. The vertex helpers
 * walk positions for the layer transform and the half-pixel snap.
 */
#include "Core/Render/Graphics.h"

#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"

namespace render {

namespace {

// A channel in [0, 1] as a byte, truncated; out-of-range values and NaN are
// held to the byte's range instead of wrapping.
uint32_t ToByte(float value) {
    // Worked through: 0.5 gives 127.5, truncated to 127; 1.2 gives 306, held at 255.
    const float scaled = value * 255.0f;
    // NaN compares false with everything, so NaN, negatives and zero all land here as 0.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<uint32_t>(scaled);
}

}  // namespace

Graphics::Graphics(Render* render) : mRender(render) {
    InitShaders();
    // Without a renderer the state keeps its default scale and offset, and InitShaders leaves both
    // shaders null.
    if (mRender) {
        mState.scaleX = mRender->GetScreenScaleX();
        mState.scaleY = mRender->GetScreenScaleY();
        mState.offsetX = mRender->GetScreenOffsetX();
        mState.offsetY = mRender->GetScreenOffsetY();
    }
    mState.blendMode = BLEND_ALPHA;
}

Graphics::Graphics(Image* target) : mTarget(target) {
    // The renderer is reached only through the target's texture: a null image or texture leaves no
    // renderer, so Clear fails and lines and rectangles are dropped.
    Texture* texture = target ? target->GetTexture() : nullptr;
    mRender = texture ? texture->GetRender() : nullptr;
    InitShaders();
    mState.target = texture;
    if (target) {
        mState.scaleX = target->GetTargetScaleX();
        mState.scaleY = target->GetTargetScaleY();
        mState.offsetX = target->GetTargetOffsetX();
        mState.offsetY = target->GetTargetOffsetY();
    }
    mState.blendMode = BLEND_ALPHA;
    // A context made inside an open scene records into that scene and leaves mOwnsScene false, so
    // its destructor does not end it.
    if (mRender && !mRender->IsSceneOpen()) {
        // The renderer logs its own failures; a frame that failed to open records nothing.
        static_cast<void>(mRender->BeginScene());
        mOwnsScene = true;
    }
}

Graphics::~Graphics() {
    // The scene is ended before its commands are executed.
    if (!mOwnsScene || !mRender) return;
    // A destructor cannot report: the renderer logs a failed replay itself.
    static_cast<void>(mRender->EndScene());
    static_cast<void>(mRender->ExecuteCommands());
}

void Graphics::InitShaders() {
    // Shaders stay null without a renderer; the starting shader matches mShaderType's
    // textured-multiply default.
    if (!mRender) return;
    mGeometryShader = mRender->GetShaderGeom().Get();
    mShader = mRender->GetShaderTexturedMult().Get();
    mShaderType = SHADER_TYPE_TEXTURED_MULT;
}

QNResultEnum Graphics::Clear(uint32_t flags, const math::Color* color, float depth, uint32_t stencil) {
    if (!mRender) return QN_FAIL;
    // The context's target goes to the renderer first, so an image context clears its own texture
    // rather than the last target set.
    mRender->SetTarget(mState);
    return mRender->Clear(flags, color, depth, stencil);
}

const math::Matrix4* Graphics::GetProjection() const {
    // An image context uses the image's projection even without a renderer; the result is null
    // only with neither.
    if (mTarget) return &mTarget->GetTargetProjection();
    return mRender ? &mRender->GetProjection() : nullptr;
}

void Graphics::SetBlendMode(uint32_t mode) {
    mState.blendMode = mode;
    // Marking dirty makes the next commit hand the block over even if it matches the one last
    // applied.
    mStateDirty = true;
}

void Graphics::SetShaderType(int type) {
    // With no renderer nothing changes, the type included, so GetShaderType still reports the old
    // type.
    if (type == mShaderType || !mRender) return;
    if (type == SHADER_TYPE_TEXTURED_MULT)
        mShader = mRender->GetShaderTexturedMult().Get();
    else if (type == SHADER_TYPE_TEXTURED_TINT)
        mShader = mRender->GetShaderTexturedTint().Get();
    else
        return;
    mShaderType = type;
}

void Graphics::SetShader(Shader* shader) {
    // The type becomes custom even when null falls back to textured-multiply, so a later
    // SetShaderType(1) is not skipped as unchanged.
    mShaderType = SHADER_TYPE_CUSTOM;
    mShader = shader ? shader : (mRender ? mRender->GetShaderTexturedMult().Get() : nullptr);
}

void Graphics::SetScissor(bool enabled, const math::Rect& rect) {
    mState.scissorEnabled = enabled;
    mState.scissorRect = rect;
    mStateDirty = true;
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImage(Image* image) {
    DrawImageParam record(image);
    // Binding before wrapping is how the request later reaches this context's state block and
    // renderer.
    record.Bind(this);
    return DrawUntransformedParam<DrawImageParam>(record);
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImageRect(Image* image, float x, float y, float width,
                                                               float height) {
    DrawImageParam record(image, x, y, width, height);
    record.Bind(this);
    return DrawUntransformedParam<DrawImageParam>(record);
}

DrawUntransformedParam<DrawTextParam> Graphics::DrawText(const std::wstring& text) {
    // The record is given the address of the caller's string and the font set at this moment.
    DrawTextParam record(&text, mFont);
    record.Bind(this);
    return DrawUntransformedParam<DrawTextParam>(record);
}

DrawUntransformedParam<DrawParticlesParam> Graphics::DrawParticles(ParticleEmitterInterface* emitter) {
    DrawParticlesParam record(emitter);
    record.Bind(this);
    return DrawUntransformedParam<DrawParticlesParam>(record);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawLine(const math::Vector3& from, const math::Vector3& to) {
    SVertexGeom* v = nullptr;
    BufferAllocation<VertexBuffer<SVertexGeom>> allocation;
    VertexBufferCache<SVertexGeom>* cache = mRender ? GetVertexCache<SVertexGeom>(*mRender) : nullptr;
    // Two vertices are taken from the cache; without a renderer, cache or room the draw is logged
    // and dropped.
    if (!cache || cache->Allocate(2, v, allocation) != QN_OK) {
        LogDroppedDraw(L"Line", 2, 0);
        // A request without vertices: it draws nothing.
        return DrawCustom<SVertexGeom>(PRIMITIVE_LINE_LIST, nullptr, {}, mGeometryShader);
    }
    // The colour is packed here, so a SetColor after this call does not change the line.
    const uint32_t color = GetPackedColor();
    v[0] = SVertexGeom{from.x, from.y, from.z, color};
    v[1] = SVertexGeom{to.x, to.y, to.z, color};
    return DrawCustom(PRIMITIVE_LINE_LIST, v, allocation, mGeometryShader);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawRect(float x, float y, float width, float height) {
    SVertexGeom* v = nullptr;
    unsigned short* i = nullptr;
    BufferAllocation<VertexBuffer<SVertexGeom>> vertices;
    BufferAllocation<IndexBuffer<unsigned short>> indices;
    VertexBufferCache<SVertexGeom>* vertexCache = mRender ? GetVertexCache<SVertexGeom>(*mRender) : nullptr;
    IndexBufferCache* indexCache = mRender ? GetIndexCache(*mRender) : nullptr;
    // Four vertices and six indices make the rectangle as two triangles; if either cache fails the
    // whole draw is dropped.
    if (!vertexCache || !indexCache || vertexCache->Allocate(4, v, vertices) != QN_OK ||
        indexCache->Allocate(6, i, indices) != QN_OK) {
        LogDroppedDraw(L"Rectangle", 4, 6);
        return DrawCustom<SVertexGeom>(PRIMITIVE_TRIANGLE_LIST, nullptr, {}, mGeometryShader);
    }
    const uint32_t color = GetPackedColor();
    // The corners go round the rectangle from (x, y), flat at z 0.
    v[0] = SVertexGeom{x, y, 0.0f, color};
    v[1] = SVertexGeom{x + width, y, 0.0f, color};
    v[2] = SVertexGeom{x + width, y + height, 0.0f, color};
    v[3] = SVertexGeom{x, y + height, 0.0f, color};
    // The indices are written against the allocation's first vertex, narrowed to the 16-bit index
    // type.
    WriteQuadIndices(i, static_cast<unsigned short>(vertices.first));
    return DrawCustomIndexed(PRIMITIVE_TRIANGLE_LIST, v, vertices, indices, mGeometryShader);
}

DrawUntransformedParam<DrawMeshParam> Graphics::DrawMesh(const Mesh<SVertex2D, unsigned short>* mesh) {
    DrawMeshParam record(mesh);
    record.Bind(this);
    return DrawUntransformedParam<DrawMeshParam>(record);
}

QNResultEnum Graphics::TransformVertices(void* vertices, const VertexFormat& format, int count) {
    // Without a transform positions are left exactly as they are.
    if (!mTransform) return QN_OK;
    LayerTransformInterface* transform = mTransform;
    ForEachPosition(vertices, format, count, [transform](float* p) {
        // out starts as the point itself, so a transform that leaves out untouched keeps the
        // position.
        math::Vector3 out{p[0], p[1], p[2]};
        transform->TransformPoint(math::Vector3{p[0], p[1], p[2]}, out);
        p[0] = out.x;
        p[1] = out.y;
        p[2] = out.z;
    });
    return QN_OK;
}

void Graphics::SnapVertices(void* vertices, const VertexFormat& format, int count) {
    // Worked through: (10, 20, 3) becomes (9.5, 19.5, 0).
    ForEachPosition(vertices, format, count, [](float* p) {
        p[0] -= 0.5f;
        p[1] -= 0.5f;
        p[2] = 0.0f;
    });
}

uint32_t Graphics::PackColor(const math::Color& color) {
    // Worked through: r 1, g 0.5, b 0, a 1 gives bytes 255, 127, 0 and 255, so 0xFFFF7F00.
    return ToByte(color.a) << 24 | ToByte(color.r) << 16 | ToByte(color.g) << 8 | ToByte(color.b);
}

uint32_t Graphics::PackTint(float amount) {
    // Worked through: 0.25 gives 63, so green 0x3F and blue 192, which is 0x3FC0; alpha and red
    // stay 0.
    const uint32_t t = ToByte(amount);
    return t << 8 | (255 - t);
}

}  // namespace render
