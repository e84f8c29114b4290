#pragma once

#include <cstdint>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector3.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawCustomParam.h"
#include "Core/Render/DrawImageParam.h"
#include "Core/Render/DrawMeshParam.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawParticlesParam.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/RenderState.h"

namespace render {

class Font;
class Image;
class Render;
class Shader;

// The world transform of the layer being drawn, as the drawing context uses
// it: the layer tree's transform implements it.
class LayerTransformInterface {
public:
    virtual void TransformPoint(const math::Vector3& point, math::Vector3& out) = 0;

protected:
    ~LayerTransformInterface() = default;
};

enum ShaderType {
    SHADER_TYPE_CUSTOM = 0,
    SHADER_TYPE_TEXTURED_MULT = 1,
    SHADER_TYPE_TEXTURED_TINT = 2,
};

// The drawing context of one frame or one off-screen pass, made on the stack.
// It holds the colour, tint amount, blend mode, shader, scissor and the layer
// transform of the draws made through it, and the state block it hands the
// renderer before each of them. Its Draw operations return requests that
// draw when they are destroyed; image, text, particle and mesh requests read
// the context then, lines and rectangles take the colour when they are made.
// A request must not outlive its context.
class Graphics {
public:
    // Over the screen.
    explicit Graphics(Render* render);
    // Into a render-target image. Made while the renderer has no open scene,
    // the context opens one and replays the pass when it is destroyed.
    explicit Graphics(Image* target);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Makes the context's target the renderer's, then clears it.
    QNResultEnum Clear(uint32_t flags, const math::Color* color, float depth, uint32_t stencil);
    // The target image's own projection, or the screen's.
    const math::Matrix4* GetProjection() const;
    // Null over the screen.
    Image* GetTarget() const { return mTarget; }

    void SetBlendMode(uint32_t mode);
    uint32_t GetBlendMode() const { return mState.blendMode; }
    void SetColor(const math::Color& color) { mColor = color; }
    const math::Color& GetColor() const { return mColor; }
    // For the textured-tint shader: 0 the texture only, 1 the colour only.
    void SetTintAmount(float amount) { mTintAmount = amount; }
    float GetTintAmount() const { return mTintAmount; }
    // 1 the textured-multiply shader, 2 the textured-tint shader; other
    // values change nothing.
    void SetShaderType(int type);
    int GetShaderType() const { return mShaderType; }
    // A custom shader (type 0); null takes the textured-multiply shader.
    void SetShader(Shader* shader);
    Shader* GetShader() const { return mShader; }
    // Rectangle in design units of the target.
    void SetScissor(bool enabled, const math::Rect& rect);
    // Null: no layer transform. Callers set it around their draws and put
    // the previous one back afterwards.
    void SetTransform(LayerTransformInterface* transform) { mTransform = transform; }
    LayerTransformInterface* GetTransform() const { return mTransform; }
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }

    DrawUntransformedParam<DrawImageParam> DrawImage(Image* image);
    // A rectangle of the image, in image pixels.
    DrawUntransformedParam<DrawImageParam> DrawImageRect(Image* image, float x, float y, float width, float height);
    // With the current font and a default layout; the text must live until
    // the request is destroyed.
    DrawUntransformedParam<DrawTextParam> DrawText(const std::wstring& text);
    DrawUntransformedParam<DrawParticlesParam> DrawParticles(ParticleEmitterInterface* emitter);
    // Vertices the caller allocated from a buffer cache and filled; a null
    // shader draws nothing.
    template <class V>
    DrawUntransformedParam<DrawCustomParam> DrawCustom(uint32_t type, V* vertices,
                                                       const BufferAllocation<VertexBuffer<V>>& vertexAllocation,
                                                       Shader* shader);
    template <class V>
    DrawUntransformedParam<DrawCustomParam> DrawCustomIndexed(
        uint32_t type, V* vertices, const BufferAllocation<VertexBuffer<V>>& vertexAllocation,
        const BufferAllocation<IndexBuffer<unsigned short>>& indexAllocation, Shader* shader);
    // Through the geometry shader, in the colour of the moment.
    DrawUntransformedParam<DrawCustomParam> DrawLine(const math::Vector3& from, const math::Vector3& to);
    DrawUntransformedParam<DrawCustomParam> DrawRect(float x, float y, float width, float height);
    // The mesh must live until the request is destroyed.
    DrawUntransformedParam<DrawMeshParam> DrawMesh(const Mesh<SVertex2D, unsigned short>* mesh);

    // Every position through the layer transform; nothing without one.
    QNResultEnum TransformVertices(void* vertices, const VertexFormat& format, int count);
    // Texels land on pixel centres: x and y move by -0.5, z becomes 0.
    static void SnapVertices(void* vertices, const VertexFormat& format, int count);

    // The colour as 0xAARRGGBB, each channel truncated.
    uint32_t GetPackedColor() const { return PackColor(mColor); }
    // The tint amount t as a byte in green and 255 - t in blue, which the
    // textured-tint shader mixes by.
    uint32_t GetTintSpecular() const { return PackTint(mTintAmount); }
    static uint32_t PackColor(const math::Color& color);
    static uint32_t PackTint(float amount);

    Render* GetRender() const { return mRender; }
    RenderState& GetState() { return mState; }
    bool IsStateDirty() const { return mStateDirty; }
    void SetStateDirty(bool dirty) { mStateDirty = dirty; }
    bool OwnsScene() const { return mOwnsScene; }

private:
    void InitShaders();

    Render* mRender = nullptr;
    Image* mTarget = nullptr;
    Shader* mGeometryShader = nullptr;
    Shader* mShader = nullptr;
    RenderState mState;
    bool mStateDirty = true;
    Font* mFont = nullptr;
    int mShaderType = SHADER_TYPE_TEXTURED_MULT;
    math::Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mTintAmount = 1.0f;
    LayerTransformInterface* mTransform = nullptr;
    bool mOwnsScene = false;
};

template <class V>
DrawUntransformedParam<DrawCustomParam> Graphics::DrawCustom(uint32_t type, V* vertices,
                                                             const BufferAllocation<VertexBuffer<V>>& vertexAllocation,
                                                             Shader* shader) {
    DrawCustomParam record(type, vertices, GetVertexFormatOf<V>(), vertexAllocation.first, vertexAllocation.count,
                           vertexAllocation.buffer ? vertexAllocation.buffer->GetImpl() : nullptr, shader);
    record.Bind(this);
    return DrawUntransformedParam<DrawCustomParam>(record);
}

template <class V>
DrawUntransformedParam<DrawCustomParam> Graphics::DrawCustomIndexed(
    uint32_t type, V* vertices, const BufferAllocation<VertexBuffer<V>>& vertexAllocation,
    const BufferAllocation<IndexBuffer<unsigned short>>& indexAllocation, Shader* shader) {
    DrawCustomParam record(type, vertices, GetVertexFormatOf<V>(), vertexAllocation.first, vertexAllocation.count,
                           vertexAllocation.buffer ? vertexAllocation.buffer->GetImpl() : nullptr, shader);
    record.SetIndices(indexAllocation.first, indexAllocation.count,
                      indexAllocation.buffer ? indexAllocation.buffer->GetImpl() : nullptr);
    record.Bind(this);
    return DrawUntransformedParam<DrawCustomParam>(record);
}

}  // namespace render
