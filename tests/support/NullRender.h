#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Math/Color.h"
#include "Core/Math/Matrix4.h"
#include "Core/Render/IndexBufferImpl.h"
#include "Core/Render/Render.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexBufferImpl.h"

namespace support {

// One vertex as a draw used it, decoded through its format: position as
// written (design space), colours packed 0xAARRGGBB, texture coordinates of
// set 0. Parts a format lacks stay at their defaults.
struct NullVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    float u = 0.0f;
    float v = 0.0f;
};

// One device draw call with the device state it ran under.
struct NullDraw {
    uint32_t type = render::PRIMITIVE_NONE;
    bool indexed = false;
    uint32_t primitiveCount = 0;
    uint32_t start = 0;  // first vertex, or first index when indexed
    uint32_t lowestVertex = 0;
    uint32_t vertexCount = 0;
    // In drawing order: for an indexed draw, the vertices its indices pick.
    std::vector<NullVertex> vertices;
    uint32_t formatIndex = 0;
    const render::Texture* target = nullptr;  // null: the back buffer
    const render::ShaderImpl* shader = nullptr;
    const render::Texture* texture = nullptr;  // on the shader's sampler
    bool hasProjection = false;
    math::Matrix4 projection;  // the shader's "Proj" as applied
    uint32_t blendMode = 0;
    bool scissorEnabled = false;
    std::array<int32_t, 4> scissor{};  // device pixels x, y, width, height
    bool depthEnabled = false;
    bool depthWrite = true;

    // The triangles of a triangle list, strip or fan.
    std::vector<std::array<NullVertex, 3>> Triangles() const;
    // The smallest rectangle (x, y, width, height) around the positions.
    math::Rect Bounds() const;
};

struct NullClear {
    const render::Texture* target = nullptr;
    uint32_t flags = 0;
    math::Color color{0.0f, 0.0f, 0.0f, 0.0f};
    float depth = 0.0f;
    uint32_t stencil = 0;
};

// The variables one shader-constants command applied, by name, in order.
struct NullConstants {
    const render::ShaderImpl* shader = nullptr;
    std::vector<std::string> variables;
};

// What the device saw, in order.
struct NullRecord {
    // One per replayed command (OPCODE_SET_BACK_BUFFER for a null target).
    std::vector<uint32_t> opcodes;
    std::vector<NullDraw> draws;
    std::vector<NullClear> clears;
    std::vector<NullConstants> constants;
    std::vector<uint32_t> blendModes;  // every DoSetBlendMode
    // Anything a real device would have choked on: pointers to destroyed
    // objects, vertices or indices outside what was uploaded, a vertex
    // format that does not match the buffer. Tests expect it empty.
    std::vector<std::string> errors;

    int Count(uint32_t opcode) const;
    // The opcodes without scene, present and end commands.
    std::vector<uint32_t> StateAndDrawOpcodes() const;
};

class NullRender;

// A device shader that knows which variable names it has.
class NullShaderImpl : public render::ShaderImpl {
public:
    NullShaderImpl(NullRender* render, std::string kind, std::vector<std::string> names);

    render::ShaderScalarVariableImpl* CreateScalarVariableImpl(const std::string& name, int stage) override;
    render::ShaderTextureVariableImpl* CreateTextureVariableImpl(const std::string& name) override;
    QNResultEnum ReadVariables(base::Stream& stream) override;

    const std::string& GetKind() const { return mKind; }
    // What the device holds for this shader.
    const render::Texture* appliedTexture = nullptr;
    bool hasProjection = false;
    math::Matrix4 appliedProjection;
    int resets = 0;

private:
    NullRender* mNull;
    std::string mKind;
    std::vector<std::string> mNames;
    std::vector<std::string> mVariableNames;  // by variable index
};

// A device buffer whose "device" copy is taken at Unlock from the locked
// block, as the GL upload does: the replay sees what was written by then.
// Impl is the vertex or index buffer base; the arguments after the render
// are its own.
template <typename Impl>
class NullBuffer : public Impl {
public:
    template <typename... Args>
    explicit NullBuffer(NullRender* render, Args&&... args)
        : Impl(render, std::forward<Args>(args)...),
          mShadow(static_cast<std::size_t>(this->GetElementCount()) *
                  static_cast<std::size_t>(this->GetElementSize())) {}

    QNResultEnum Lock() override {
        if (this->IsLocked()) return QN_FAIL;
        ++locks;
        this->SetLockedData(mShadow.data());
        return QN_OK;
    }
    QNResultEnum Unlock() override {
        if (!this->IsLocked()) return QN_FAIL;
        // Only what was handed out reaches the device, as with the GL upload.
        device.assign(mShadow.begin(),
                      mShadow.begin() + static_cast<std::ptrdiff_t>(this->GetUsed()) * this->GetElementSize());
        this->ClearLockedData();
        return QN_OK;
    }
    QNResultEnum OnResetDevice() override { return QN_OK; }
    QNResultEnum OnLostDevice() override { return QN_OK; }
    bool IsUnusable() const override { return !this->IsLocked(); }

    std::vector<uint8_t> device;
    int locks = 0;

private:
    std::vector<uint8_t> mShadow;
};

using NullVertexBuffer = NullBuffer<render::VertexBufferImpl>;
using NullIndexBuffer = NullBuffer<render::IndexBufferImpl>;

// A texture made from a decoded image, a render target or a dynamic texture,
// with level 0's pixels kept as ARGB words when they are words.
class NullTexture : public render::Texture {
public:
    explicit NullTexture(NullRender* render);

    QNResultEnum CreateFromImage(render::ImageData* data) override;
    QNResultEnum CreateRenderTarget(int width, int height) override;
    QNResultEnum CreateDynamic(int width, int height) override;
    bool TestPixel(int x, int y) const override;
    QNResultEnum OnResetDevice() override;
    QNResultEnum OnLostDevice() override;
    QNResultEnum Lock(int& pixelCount, int& pitch, uint32_t*& bits) override;
    QNResultEnum Unlock() override;

    // Sizes in bytes of every level, as uploaded.
    std::vector<uint32_t> levelSizes;
    int format = 0;
    std::vector<uint32_t> pixels;  // level 0 of a 32-bit image, rows from the top
    bool lost = false;
    mutable int pixelTests = 0;  // TestPixel calls

private:
    bool mLocked = false;
};

// A renderer without a device. Recording, state tracking, batching and the
// buffer caches are the real ones; the replay lands in `record`, which tests
// read. The device state persists from frame to frame as on a real device.
//
// Not the tools' headless renderer (tools/datacheck/HeadlessRender.h): that
// one only loads images and fonts (sizes and hit masks) for the data check
// and the simulated player; it makes no shaders or buffer caches, so it
// cannot start, and every draw through it fails. A test needs a renderer
// that starts, draws and shows what reached the device.
class NullRender : public render::Render {
public:
    // Initialised for a design screen of that size (the projection built
    // from it, scale 1, offset 0); see initResult.
    explicit NullRender(uint32_t width = 800, uint32_t height = 600);
    ~NullRender() override;

    // Runs one whole frame around draw: CheckDevice, BeginScene, draw,
    // EndScene, Present, ExecuteCommands. The record is cleared first and
    // holds this frame afterwards; frameResult is ExecuteCommands' result
    // (or 1 when a step before it failed or CheckDevice said no).
    const NullRecord& RunFrame(const std::function<void()>& draw);

    // Emulates a device loss and reset: every buffer, texture and shader is
    // told, and the state copies go back to the defaults.
    QNResultEnum EmulateDeviceReset();

    NullRecord record;
    QNResultEnum initResult = QN_FAIL;
    QNResultEnum frameResult = QN_OK;
    // Knobs: DoCheckDevice's answer; the Do operation of this opcode fails
    // (OPCODE_END for none); creations that fail.
    bool deviceReady = true;
    uint32_t failOpcode = render::OPCODE_END;
    bool failTextureCreation = false;
    int texturesCreated = 0;

    QNResultEnum InitRender(app::Window* window, const render::RenderInitParam& param) override;
    QNResultEnum PrepareSwitchScreenMode() override { return QN_OK; }
    QNResultEnum SwitchScreenMode(const render::RenderInitParam&) override { return QN_OK; }
    QNResultEnum CreateTexture(render::Texture*& out) override;
    QNResultEnum CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                  render::ShaderImpl*& out) override;
    QNResultEnum CreateShaderImplGeom(render::ShaderImpl*& out) override;
    QNResultEnum CreateShaderImplTexturedMult(render::ShaderImpl*& out) override;
    QNResultEnum CreateShaderImplTexturedTint(render::ShaderImpl*& out) override;
    QNResultEnum CreateVertexBufferImpl(const render::VertexFormat& format, int vertexCount, bool dynamic,
                                        render::VertexBufferImpl*& out) override;
    QNResultEnum CreateIndexBufferImpl(int indexSize, int indexCount, bool dynamic,
                                       render::IndexBufferImpl*& out) override;

    bool DoCheckDevice() override { return deviceReady; }
    QNResultEnum DoClear(uint32_t flags, const math::Color* color, float depth, uint32_t stencil) override;
    QNResultEnum DoBeginScene() override;
    QNResultEnum DoEndScene() override;
    QNResultEnum DoPresent() override;
    QNResultEnum DoSetRenderTarget(render::Texture* texture) override;
    QNResultEnum DoSetShaderImpl(render::ShaderImpl* impl) override;
    QNResultEnum DoSetVertexFormat(uint32_t formatIndex) override;
    QNResultEnum DoSetVertexBuffer(render::VertexBufferImpl* buffer) override;
    QNResultEnum DoSetIndexBuffer(render::IndexBufferImpl* buffer) override;
    QNResultEnum DoSetBlendMode(uint32_t mode) override;
    QNResultEnum DoEnableScissor(bool enable) override;
    QNResultEnum DoSetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    QNResultEnum DoSetDepth(bool enable, bool write) override;
    QNResultEnum DoDrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    QNResultEnum DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t startIndex, uint32_t primitiveCount,
                                        uint32_t lowestVertex, uint32_t vertexCount) override;

    // Whether the pointer names a live object of this renderer.
    bool IsLiveTexture(const render::Texture* texture) const;
    bool IsLiveShader(const render::ShaderImpl* impl) const;
    bool IsLiveBuffer(const render::Buffer* buffer) const;

    // The simulated device state.
    struct DeviceState {
        const render::Texture* target = nullptr;
        NullShaderImpl* shader = nullptr;
        uint32_t formatIndex = 0xFFFFFFFFu;
        NullVertexBuffer* vertexBuffer = nullptr;
        NullIndexBuffer* indexBuffer = nullptr;
        uint32_t blendMode = 0;
        bool scissorEnabled = false;
        std::array<int32_t, 4> scissor{};
        bool depthEnabled = false;
        bool depthWrite = true;
    };
    DeviceState device;

    // For the shader implementations: a command seen at replay.
    void Note(uint32_t opcode) { record.opcodes.push_back(opcode); }
    void Error(const std::string& text) { record.errors.push_back(text); }

private:
    // Where a format keeps each part, found once per format.
    struct Layout {
        bool known = false;
        std::size_t stride = 0;
        int position = 0;
        std::size_t positionBytes = 0;
        int diffuse = -1;
        int specular = -1;
        int uv = -1;
    };
    const Layout& GetLayout(int formatIndex);

    QNResultEnum Done(uint32_t opcode) { return opcode == failOpcode ? QN_FAIL : QN_OK; }
    bool DecodeVertex(uint32_t index, NullVertex& out);
    NullDraw StartDraw(uint32_t type, bool indexed, uint32_t count);
    QNResultEnum CreateBuiltIn(const std::string& kind, std::vector<std::string> names, render::ShaderImpl*& out);

    std::vector<Layout> mLayouts;
};

}  // namespace support
