/*
 * A test render backend that records commands instead of drawing: each Do* handler notes its
 * opcode in a per-frame NullRecord and copies the relevant device state into it, so tests can
 * inspect what a frame asked for. Draws take a snapshot of the bound target, shader, texture,
 * projection, blend, scissor and depth state, and decode their vertices from the bytes uploaded to
 * the bound buffers. Shader variables write straight into their NullShaderImpl, which is how a
 * later draw finds the applied texture and projection. Handles are checked against the base
 * render's live lists; a bad one is reported through Error and usually replaced with null, and the
 * command still returns through Done. RunFrame clears the record and drives begin scene, the
 * caller's drawing, end scene, present and command execution, while EmulateDeviceReset runs a lose
 * and reset cycle and forgets the bound state.
 */
#include "support/NullRender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/File/ImageData.h"
#include "Core/Render/ShaderScalarVariableImpl.h"
#include "Core/Render/ShaderTextureVariableImpl.h"
#include "Core/Render/VertexFormat.h"

namespace support {

namespace {

// Formats a pointer for error messages; snprintf truncates to the buffer, so the text never
// overruns it.
std::string Hex(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", pointer);
    return text;
}

// Every scalar variable a NullShaderImpl hands out is of this kind; only SetMatrix has an effect,
// and StartDraw copies what it stores into each draw, while the vector and float setters accept
// and drop their values.
class NullMatrixVariable : public render::ShaderScalarVariableImpl {
public:
    explicit NullMatrixVariable(NullShaderImpl* shader) : mShader(shader) {}
    QNResultEnum SetMatrix(const math::Matrix4* value) override {
        // The matrix is copied, so later changes to the caller's matrix do not reach draws already
        // recorded.
        mShader->appliedProjection = *value;
        mShader->hasProjection = true;
        return QN_OK;
    }
    QNResultEnum SetVector4(float, float, float, float) override { return QN_OK; }
    QNResultEnum SetVector3(float, float, float) override { return QN_OK; }
    QNResultEnum SetVector2(float, float) override { return QN_OK; }
    QNResultEnum SetFloat(float) override { return QN_OK; }

private:
    NullShaderImpl* mShader;
};

// Binds a texture to its shader; a texture missing from the render's live list is reported and
// stored as null, yet QN_OK is still returned so command execution carries on.
class NullSamplerVariable : public render::ShaderTextureVariableImpl {
public:
    NullSamplerVariable(NullShaderImpl* shader, NullRender* render) : mShader(shader), mRender(render) {}
    QNResultEnum SetTexture(render::Texture* texture) override {
        if (!mRender->IsLiveTexture(texture)) {
            mRender->Error("shader constants name a destroyed texture " + Hex(texture));
            mShader->appliedTexture = nullptr;
            return QN_OK;
        }
        mShader->appliedTexture = texture;
        return QN_OK;
    }

private:
    NullShaderImpl* mShader;
    NullRender* mRender;
};

// Elements an indexed or plain draw of count primitives reads.
uint64_t ElementsFor(uint32_t type, uint32_t count) {
    switch (type) {
        case render::PRIMITIVE_POINT_LIST:
            return count;
        case render::PRIMITIVE_LINE_LIST:
            return 2ull * count;
        case render::PRIMITIVE_LINE_STRIP:
            return count ? count + 1ull : 0;
        case render::PRIMITIVE_TRIANGLE_LIST:
            return 3ull * count;
        case render::PRIMITIVE_TRIANGLE_STRIP:
        case render::PRIMITIVE_TRIANGLE_FAN:
            return count ? count + 2ull : 0;
        default:
            return 0;
    }
}

}  // namespace

// Expands the recorded vertices into separate triangles. Odd strip triangles swap their first two
// vertices to keep the winding: five strip vertices give (0,1,2), (2,1,3), (2,3,4), and a fan
// gives (0,1,2), (0,2,3). Trailing vertices that do not complete a triangle are dropped, and other
// primitive types give an empty list.
std::vector<std::array<NullVertex, 3>> NullDraw::Triangles() const {
    std::vector<std::array<NullVertex, 3>> out;
    const std::size_t n = vertices.size();
    if (type == render::PRIMITIVE_TRIANGLE_LIST) {
        for (std::size_t i = 0; i + 2 < n; i += 3) out.push_back({vertices[i], vertices[i + 1], vertices[i + 2]});
    } else if (type == render::PRIMITIVE_TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0)
                out.push_back({vertices[i], vertices[i + 1], vertices[i + 2]});
            else
                out.push_back({vertices[i + 1], vertices[i], vertices[i + 2]});
        }
    } else if (type == render::PRIMITIVE_TRIANGLE_FAN) {
        for (std::size_t i = 1; i + 1 < n; ++i) out.push_back({vertices[0], vertices[i], vertices[i + 1]});
    }
    return out;
}

// Gives left, top, width and height from the extremes of x and y; vertices at (1,5) and (4,2) give
// {1, 2, 3, 3}. With no vertices the result is an empty rect at the origin.
math::Rect NullDraw::Bounds() const {
    if (vertices.empty()) return math::Rect{0.0f, 0.0f, 0.0f, 0.0f};
    // Seeding from the first vertex means a single vertex gives a zero-size rect at its own
    // position.
    float left = vertices[0].x, right = left, top = vertices[0].y, bottom = top;
    for (const NullVertex& v : vertices) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    return math::Rect{left, top, right - left, bottom - top};
}

int NullRecord::Count(uint32_t opcode) const {
    return static_cast<int>(std::count(opcodes.begin(), opcodes.end(), opcode));
}

// Leaves out the scene framing opcodes, so tests can compare only the state changes and draws in a
// frame.
std::vector<uint32_t> NullRecord::StateAndDrawOpcodes() const {
    std::vector<uint32_t> out;
    for (uint32_t op : opcodes) {
        if (op == render::OPCODE_BEGIN_SCENE || op == render::OPCODE_END_SCENE || op == render::OPCODE_PRESENT ||
            op == render::OPCODE_END)
            continue;
        out.push_back(op);
    }
    return out;
}

// mNull keeps the derived render, which sampler variables and ReadVariables need for the record
// and the liveness checks; names lists the variables this shader answers to.
NullShaderImpl::NullShaderImpl(NullRender* render, std::string kind, std::vector<std::string> names)
    : render::ShaderImpl(render), mNull(render), mKind(std::move(kind)), mNames(std::move(names)) {}

// Only stages 0 and 1 and listed names succeed; anything else yields nullptr. Each success appends
// the name, and ReadVariables maps a variable index to a name by this order, so creating the same
// name twice gives it two indices.
render::ShaderScalarVariableImpl* NullShaderImpl::CreateScalarVariableImpl(const std::string& name, int stage) {
    if (stage != 0 && stage != 1) return nullptr;
    if (std::find(mNames.begin(), mNames.end(), name) == mNames.end()) return nullptr;
    mVariableNames.push_back(name);
    return new NullMatrixVariable(this);
}

// Works like the scalar case but with no stage check.
render::ShaderTextureVariableImpl* NullShaderImpl::CreateTextureVariableImpl(const std::string& name) {
    if (std::find(mNames.begin(), mNames.end(), name) == mNames.end()) return nullptr;
    mVariableNames.push_back(name);
    return new NullSamplerVariable(this, mNull);
}

// Records a NullConstants entry for each constants command before the base class applies it: it
// peeks the count and each index and payload pair, and names an index beyond the known list "?".
QNResultEnum NullShaderImpl::ReadVariables(base::Stream& stream) {
    // Which variables the body names, read ahead without applying them
    // (every payload is an 8-byte pointer).
    const uint32_t start = stream.Seek(0, 1);
    NullConstants entry;
    entry.shader = this;
    uint8_t count = 0;
    if (render::ReadOperand(stream, count)) {
        for (uint8_t i = 0; i < count; ++i) {
            uint8_t index = 0;
            uint64_t payload = 0;
            // A short read ends the list early and keeps the names gathered so far.
            if (!render::ReadOperand(stream, index) || !render::ReadOperand(stream, payload)) break;
            entry.variables.push_back(index < mVariableNames.size() ? mVariableNames[index] : std::string("?"));
        }
    }
    // Rewinding is required: the base ReadVariables must parse the body from its start, or it
    // would begin after the operands already peeked.
    stream.Seek(static_cast<int>(start), 0);
    mNull->Note(render::OPCODE_SHADER_CONSTANTS);
    mNull->record.constants.push_back(entry);
    return render::ShaderImpl::ReadVariables(stream);
}

NullTexture::NullTexture(NullRender* render) : render::Texture(render) {}

// Any non-zero result from ReadImage is returned unchanged, before any field is touched. Only ARGB
// images keep pixels, as 32-bit words copied from level 0 with the size rounded down to whole
// words; other formats keep only their per-level byte sizes.
QNResultEnum NullTexture::CreateFromImage(render::ImageData* data) {
    std::vector<std::vector<uint8_t>> levels;
    if (QNResultEnum r = ReadImage(data, levels)) return r;
    SetKind(false, false);
    format = data->GetFormat();
    levelSizes.clear();
    for (const auto& level : levels) levelSizes.push_back(static_cast<uint32_t>(level.size()));
    pixels.clear();
    if (format == render::ImageData::kFormatARGB) {
        pixels.resize(levels[0].size() / 4);
        std::memcpy(pixels.data(), levels[0].data(), pixels.size() * 4);
    }
    return QN_OK;
}

// A render target has no pixel storage of its own here; only its byte size is recorded, so 16 x 8
// gives 512.
QNResultEnum NullTexture::CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return QN_FAIL;
    SetSize(width, height);
    SetKind(true, false);
    DropHitMask();
    levelSizes = {static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4};
    return QN_OK;
}

// Dynamic textures start zeroed, and their level size is in bytes: 16 x 8 gives 128 pixels and 512
// bytes.
QNResultEnum NullTexture::CreateDynamic(int width, int height) {
    if (width <= 0 || height <= 0) return QN_FAIL;
    SetSize(width, height);
    SetKind(false, true);
    DropHitMask();
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    levelSizes = {static_cast<uint32_t>(pixels.size() * 4)};
    return QN_OK;
}

bool NullTexture::TestPixel(int x, int y) const {
    // pixelTests counts hit tests even though this method is const, then the base class gives the
    // answer.
    ++pixelTests;
    return render::Texture::TestPixel(x, y);
}

// Only targets and dynamic textures that OnLostDevice marked lost have their pixels zeroed; the
// flag is cleared for every texture.
QNResultEnum NullTexture::OnResetDevice() {
    // Targets and dynamic textures come back empty with their size.
    if ((IsRenderTarget() || IsDynamic()) && lost) std::fill(pixels.begin(), pixels.end(), 0u);
    lost = false;
    return QN_OK;
}

QNResultEnum NullTexture::OnLostDevice() {
    if (IsRenderTarget() || IsDynamic()) lost = true;
    return QN_OK;
}

// Only dynamic textures can be locked, and only one lock at a time. Pitch is in bytes and
// pixelCount in pixels: width 16 and height 8 give pitch 64 and 128 pixels. The pointer refers to
// the texture's own pixel vector.
QNResultEnum NullTexture::Lock(int& pixelCount, int& pitch, uint32_t*& bits) {
    if (!IsDynamic() || mLocked) return QN_FAIL;
    mLocked = true;
    pitch = GetWidth() * 4;
    pixelCount = pitch * GetHeight() / 4;
    bits = pixels.data();
    return QN_OK;
}

// Fails unless a Lock is outstanding; MarkChanged tells the base texture that its contents were
// written.
QNResultEnum NullTexture::Unlock() {
    if (!IsDynamic() || !mLocked) return QN_FAIL;
    mLocked = false;
    MarkChanged();
    return QN_OK;
}

// There is no window; the result of initialisation is kept in initResult for tests to check.
NullRender::NullRender(uint32_t width, uint32_t height) {
    render::RenderInitParam param;
    param.width = width;
    param.height = height;
    initResult = InitRender(nullptr, param);
}

NullRender::~NullRender() { DestroyDeviceObjects(); }

// The fixed capabilities are filled in before the base class's InitRender is called.
QNResultEnum NullRender::InitRender(app::Window* window, const render::RenderInitParam& param) {
    mCaps.maxPrimitiveCount = 0xFFFFF;
    mCaps.maxTextureWidth = 8192;
    mCaps.maxTextureHeight = 8192;
    mCaps.maxVertexIndex = 0xFFFFFF;
    mCaps.scissorTest = true;
    mCaps.dxt1 = mCaps.dxt3 = mCaps.dxt5 = true;
    return render::Render::InitRender(window, param);
}

// Each frame starts with an empty record. If CheckDevice fails, frameResult stays QN_FAIL and the
// empty record is returned. Otherwise the first failing step decides frameResult, and end scene,
// present and command execution all run even after an earlier failure.
const NullRecord& NullRender::RunFrame(const std::function<void()>& draw) {
    record = NullRecord();
    frameResult = QN_FAIL;
    if (!CheckDevice()) return record;
    QNResultEnum r = BeginScene();
    if (draw) draw();
    const QNResultEnum ended = EndScene();
    if (!r) r = ended;
    const QNResultEnum presented = Present();
    if (!r) r = presented;
    const QNResultEnum executed = ExecuteCommands();
    frameResult = r ? r : executed;
    return record;
}

// Loses and then resets every device object, and the loss result takes priority. Every
// NullShaderImpl also drops its applied texture and projection and counts the reset, so draws
// after a reset show whether the engine bound them again.
QNResultEnum NullRender::EmulateDeviceReset() {
    QNResultEnum r = LoseDeviceObjects();
    const QNResultEnum reset = ResetDeviceObjects();
    // The device forgets everything it had bound.
    device = DeviceState();
    for (render::ShaderImpl* impl : GetShaderImpls()) {
        if (auto* shader = dynamic_cast<NullShaderImpl*>(impl)) {
            shader->appliedTexture = nullptr;
            shader->hasProjection = false;
            ++shader->resets;
        }
    }
    return r ? r : reset;
}

QNResultEnum NullRender::CreateTexture(render::Texture*& out) {
    out = nullptr;
    // failTextureCreation lets a test force this path; out is already null when it fails.
    if (failTextureCreation) return QN_FAIL;
    out = new NullTexture(this);
    ++texturesCreated;
    return QN_OK;
}

// Every shader kind this render creates comes through here, so every shader impl it hands out is a
// NullShaderImpl; the names decide which variables the shader answers to.
QNResultEnum NullRender::CreateBuiltIn(const std::string& kind, std::vector<std::string> names,
                                       render::ShaderImpl*& out) {
    out = new NullShaderImpl(this, kind, std::move(names));
    return QN_OK;
}

// The shader source arguments are ignored; a custom shader answers to the same variables as the
// textured built-ins.
QNResultEnum NullRender::CreateShaderImpl(const std::string&, const std::string&, render::ShaderImpl*& out) {
    return CreateBuiltIn("custom", {"Proj", "TextureSampler"}, out);
}

QNResultEnum NullRender::CreateShaderImplGeom(render::ShaderImpl*& out) {
    return CreateBuiltIn("geometry", {"Proj"}, out);
}

QNResultEnum NullRender::CreateShaderImplTexturedMult(render::ShaderImpl*& out) {
    return CreateBuiltIn("textured-multiply", {"Proj", "TextureSampler"}, out);
}

QNResultEnum NullRender::CreateShaderImplTexturedTint(render::ShaderImpl*& out) {
    return CreateBuiltIn("textured-tint", {"Proj", "TextureSampler"}, out);
}

QNResultEnum NullRender::CreateVertexBufferImpl(const render::VertexFormat& format, int vertexCount, bool,
                                                render::VertexBufferImpl*& out) {
    out = nullptr;
    // Rejects a non-positive vertex count or stride; the bool argument has no effect here.
    if (vertexCount <= 0 || format.stride <= 0) return QN_FAIL;
    out = new NullVertexBuffer(this, format, vertexCount);
    return QN_OK;
}

QNResultEnum NullRender::CreateIndexBufferImpl(int indexSize, int indexCount, bool, render::IndexBufferImpl*& out) {
    out = nullptr;
    // Only 2-byte and 4-byte indices are accepted.
    if (indexCount <= 0 || (indexSize != 2 && indexSize != 4)) return QN_FAIL;
    out = new NullIndexBuffer(this, indexSize, indexCount);
    return QN_OK;
}

// Matches by pointer identity with a linear search, so a new object at a reused address counts as
// live.
bool NullRender::IsLiveTexture(const render::Texture* texture) const {
    const auto& list = GetTextures();
    return std::find(list.begin(), list.end(), texture) != list.end();
}

bool NullRender::IsLiveShader(const render::ShaderImpl* impl) const {
    const auto& list = GetShaderImpls();
    return std::find(list.begin(), list.end(), impl) != list.end();
}

bool NullRender::IsLiveBuffer(const render::Buffer* buffer) const {
    const auto& list = GetBuffers();
    return std::find(list.begin(), list.end(), buffer) != list.end();
}

// The clear records whichever target is bound at that moment; a null colour leaves NullClear's
// default colour.
QNResultEnum NullRender::DoClear(uint32_t flags, const math::Color* color, float depth, uint32_t stencil) {
    Note(render::OPCODE_CLEAR);
    NullClear clear;
    clear.target = device.target;
    clear.flags = flags;
    if (color) clear.color = *color;
    clear.depth = depth;
    clear.stencil = stencil;
    record.clears.push_back(clear);
    return Done(render::OPCODE_CLEAR);
}

QNResultEnum NullRender::DoBeginScene() {
    Note(render::OPCODE_BEGIN_SCENE);
    return Done(render::OPCODE_BEGIN_SCENE);
}

QNResultEnum NullRender::DoEndScene() {
    Note(render::OPCODE_END_SCENE);
    return Done(render::OPCODE_END_SCENE);
}

QNResultEnum NullRender::DoPresent() {
    Note(render::OPCODE_PRESENT);
    return Done(render::OPCODE_PRESENT);
}

// A null texture means the back buffer and has its own opcode. A destroyed target is reported and
// bound as null, so later clears and draws record the back buffer. A texture that is not a render
// target is reported but still bound.
QNResultEnum NullRender::DoSetRenderTarget(render::Texture* texture) {
    const uint32_t op = texture ? render::OPCODE_SET_RENDER_TARGET : render::OPCODE_SET_BACK_BUFFER;
    Note(op);
    if (texture && !IsLiveTexture(texture)) {
        Error("render target is a destroyed texture " + Hex(texture));
        texture = nullptr;
    } else if (texture && !texture->IsRenderTarget()) {
        Error("render target is not a render-target texture");
    }
    device.target = texture;
    return Done(op);
}

QNResultEnum NullRender::DoSetShaderImpl(render::ShaderImpl* impl) {
    Note(render::OPCODE_SET_SHADER_IMPL);
    // A destroyed shader is bound as null, and StartDraw then reports each draw as having no
    // shader.
    if (impl && !IsLiveShader(impl)) {
        Error("shader is destroyed " + Hex(impl));
        impl = nullptr;
    }
    device.shader = static_cast<NullShaderImpl*>(impl);
    return Done(render::OPCODE_SET_SHADER_IMPL);
}

QNResultEnum NullRender::DoSetVertexFormat(uint32_t formatIndex) {
    Note(render::OPCODE_SET_VERTEX_FORMAT);
    // An unknown format is reported but still stored; vertex decoding uses the vertex buffer's own
    // format, not this index.
    if (!render::GetVertexFormat(static_cast<int>(formatIndex))) Error("unknown vertex format");
    device.formatIndex = formatIndex;
    return Done(render::OPCODE_SET_VERTEX_FORMAT);
}

QNResultEnum NullRender::DoSetVertexBuffer(render::VertexBufferImpl* buffer) {
    Note(render::OPCODE_SET_VERTEX_BUFFER);
    if (buffer && !IsLiveBuffer(buffer)) {
        Error("vertex buffer is destroyed " + Hex(buffer));
        buffer = nullptr;
    }
    device.vertexBuffer = static_cast<NullVertexBuffer*>(buffer);
    return Done(render::OPCODE_SET_VERTEX_BUFFER);
}

QNResultEnum NullRender::DoSetIndexBuffer(render::IndexBufferImpl* buffer) {
    Note(render::OPCODE_SET_INDEX_BUFFER);
    if (buffer && !IsLiveBuffer(buffer)) {
        Error("index buffer is destroyed " + Hex(buffer));
        buffer = nullptr;
    }
    device.indexBuffer = static_cast<NullIndexBuffer*>(buffer);
    return Done(render::OPCODE_SET_INDEX_BUFFER);
}

QNResultEnum NullRender::DoSetBlendMode(uint32_t mode) {
    Note(render::OPCODE_SET_BLEND_MODE);
    // Every mode is appended, repeats included, so tests see each change in order.
    record.blendModes.push_back(mode);
    device.blendMode = mode;
    return Done(render::OPCODE_SET_BLEND_MODE);
}

QNResultEnum NullRender::DoEnableScissor(bool enable) {
    Note(render::OPCODE_SCISSOR_ENABLE);
    device.scissorEnabled = enable;
    return Done(render::OPCODE_SCISSOR_ENABLE);
}

QNResultEnum NullRender::DoSetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    Note(render::OPCODE_SCISSOR_RECT);
    device.scissor = {x, y, width, height};
    return Done(render::OPCODE_SCISSOR_RECT);
}

QNResultEnum NullRender::DoSetDepth(bool enable, bool write) {
    Note(render::OPCODE_DEPTH);
    device.depthEnabled = enable;
    device.depthWrite = write;
    return Done(render::OPCODE_DEPTH);
}

// Layouts are cached per format index, and the vector grows to hold the slot. positionBytes is
// capped at four floats, so DecodeVertex cannot copy past its position[4]; three components give
// 12 bytes. Elements the format lacks keep their default offsets, which DecodeVertex treats as
// absent when negative.
const NullRender::Layout& NullRender::GetLayout(int formatIndex) {
    const std::size_t slot = static_cast<std::size_t>(formatIndex);
    if (mLayouts.size() <= slot) mLayouts.resize(slot + 1);
    Layout& layout = mLayouts[slot];
    if (!layout.known) {
        const render::VertexFormat* format = render::GetVertexFormat(formatIndex);
        layout.known = true;
        layout.stride = static_cast<std::size_t>(format->stride);
        layout.position = format->positionOffset;
        layout.positionBytes = static_cast<std::size_t>(std::min(format->positionComponents, 4)) * sizeof(float);
        if (const render::VertexElement* e = format->FindElement("diff")) layout.diffuse = e->offset;
        if (const render::VertexElement* e = format->FindElement("spec")) layout.specular = e->offset;
        if (!format->texCoordSets.empty()) layout.uv = format->texCoordSets[0].offset;
    }
    return layout;
}

// Callers must check that a vertex buffer is bound. The vertex is read from the bytes uploaded to
// the buffer: with stride 20, index 3 needs 80 bytes, and fewer than that is reported as not
// uploaded.
bool NullRender::DecodeVertex(uint32_t index, NullVertex& out) {
    NullVertexBuffer* buffer = device.vertexBuffer;
    const Layout& layout = GetLayout(buffer->GetFormatIndex());
    if ((static_cast<std::size_t>(index) + 1) * layout.stride > buffer->device.size()) {
        Error("vertex " + std::to_string(index) + " was not uploaded");
        return false;
    }
    const uint8_t* at = buffer->device.data() + static_cast<std::size_t>(index) * layout.stride;
    out = NullVertex();
    // Missing components default to z = 0 and w = 1, so a two-component position becomes (x, y, 0,
    // 1).
    float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(position, at + layout.position, layout.positionBytes);
    out.x = position[0];
    out.y = position[1];
    out.z = position[2];
    out.w = position[3];
    if (layout.diffuse >= 0) std::memcpy(&out.diffuse, at + layout.diffuse, 4);
    if (layout.specular >= 0) std::memcpy(&out.specular, at + layout.specular, 4);
    if (layout.uv >= 0) {
        std::memcpy(&out.u, at + layout.uv, 4);
        std::memcpy(&out.v, at + layout.uv + 4, 4);
    }
    return true;
}

// Takes a snapshot of the bound state for one draw. Problems are reported but never stop the draw.
NullDraw NullRender::StartDraw(uint32_t type, bool indexed, uint32_t count) {
    NullDraw draw;
    draw.type = type;
    draw.indexed = indexed;
    draw.primitiveCount = count;
    draw.formatIndex = device.formatIndex;
    draw.target = device.target;
    draw.shader = device.shader;
    if (!device.shader) Error("draw without a shader");
    if (device.shader) {
        draw.texture = device.shader->appliedTexture;
        // The texture is checked again here because it may have been destroyed after the shader's
        // SetTexture.
        if (draw.texture && !IsLiveTexture(draw.texture)) {
            Error("draw samples a destroyed texture " + Hex(draw.texture));
            draw.texture = nullptr;
        }
        draw.hasProjection = device.shader->hasProjection;
        draw.projection = device.shader->appliedProjection;
    }
    draw.blendMode = device.blendMode;
    draw.scissorEnabled = device.scissorEnabled;
    draw.scissor = device.scissor;
    draw.depthEnabled = device.depthEnabled;
    draw.depthWrite = device.depthWrite;
    if (!device.vertexBuffer)
        Error("draw without a vertex buffer");
    else if (static_cast<uint32_t>(device.vertexBuffer->GetFormatIndex()) != device.formatIndex)
        Error("vertex format does not match the vertex buffer");
    return draw;
}

QNResultEnum NullRender::DoDrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    Note(render::OPCODE_DRAW);
    NullDraw draw = StartDraw(type, false, primitiveCount);
    draw.start = startVertex;
    if (device.vertexBuffer) {
        const uint64_t n = ElementsFor(type, primitiveCount);
        // The reservation is capped at 2^20 vertices, so a huge primitive count does not allocate
        // up front; the loop stops at the first vertex that was not uploaded.
        draw.vertices.reserve(static_cast<std::size_t>(std::min<uint64_t>(n, 1u << 20)));
        for (uint64_t i = 0; i < n; ++i) {
            NullVertex v;
            if (!DecodeVertex(static_cast<uint32_t>(startVertex + i), v)) break;
            draw.vertices.push_back(v);
        }
    }
    record.draws.push_back(std::move(draw));
    return Done(render::OPCODE_DRAW);
}

// Indices are read in native byte order from the uploaded bytes; with 2-byte indices and
// startIndex 6, the first index sits at byte 12.
QNResultEnum NullRender::DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t startIndex,
                                                uint32_t primitiveCount, uint32_t lowestVertex, uint32_t vertexCount) {
    Note(render::OPCODE_DRAW_INDEXED);
    NullDraw draw = StartDraw(type, true, primitiveCount);
    draw.start = startIndex;
    draw.lowestVertex = lowestVertex;
    draw.vertexCount = vertexCount;
    NullIndexBuffer* indices = device.indexBuffer;
    if (!indices) {
        Error("indexed draw without an index buffer");
    } else if (static_cast<uint32_t>(indices->GetIndexSize()) != indexSize) {
        Error("index size " + std::to_string(indexSize) + " does not match the index buffer");
    } else if (device.vertexBuffer) {
        const uint64_t n = ElementsFor(type, primitiveCount);
        draw.vertices.reserve(static_cast<std::size_t>(std::min<uint64_t>(n, 1u << 20)));
        for (uint64_t i = 0; i < n; ++i) {
            const uint64_t at = (static_cast<uint64_t>(startIndex) + i) * indexSize;
            if (at + indexSize > indices->device.size()) {
                Error("index " + std::to_string(startIndex + i) + " was not uploaded");
                break;
            }
            uint32_t index = 0;
            if (indexSize == 2) {
                uint16_t small = 0;
                std::memcpy(&small, indices->device.data() + at, 2);
                index = small;
            } else {
                std::memcpy(&index, indices->device.data() + at, 4);
            }
            // With lowestVertex 4 and vertexCount 3, only indices 4 to 6 pass. An index outside
            // that range is reported but still decoded, so the draw keeps its vertex.
            if (index < lowestVertex ||
                static_cast<uint64_t>(index) >= static_cast<uint64_t>(lowestVertex) + vertexCount)
                Error("index " + std::to_string(index) + " outside the draw's vertex range");
            NullVertex v;
            if (!DecodeVertex(index, v)) break;
            draw.vertices.push_back(v);
        }
    }
    record.draws.push_back(std::move(draw));
    return Done(render::OPCODE_DRAW_INDEXED);
}

}  // namespace support
