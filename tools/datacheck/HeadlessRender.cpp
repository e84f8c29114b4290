/*
 * A device-less renderer whose textures only read their image to learn the size and fill the hit
 * mask, then drop the decoded levels. Every other creation call hands back a null pointer and
 * fails. Nothing made here can be drawn with, so any code that tries to draw gets an error.
 */
#include "tools/datacheck/HeadlessRender.h"

#include <vector>

#include "Core/Render/Texture.h"

namespace tools {

namespace {

// Keeps nothing but the size and the hit mask, which reading the image
// fills.
class HeadlessTexture : public render::Texture {
public:
    explicit HeadlessTexture(render::Render* render) : render::Texture(render) {}
    // The decoded levels go into a local vector that is freed on return, so no pixel data outlives
    // the call; only what ReadImage stores on the texture stays.
    QNResultEnum CreateFromImage(render::ImageData* data) override {
        std::vector<std::vector<uint8_t>> levels;
        return ReadImage(data, levels);
    }
    // There is no pixel memory to target or lock, so these fail. The device-event hooks return
    // QN_OK because they have nothing to restore.
    QNResultEnum CreateRenderTarget(int, int) override { return QN_FAIL; }
    QNResultEnum CreateDynamic(int, int) override { return QN_FAIL; }
    QNResultEnum OnResetDevice() override { return QN_OK; }
    QNResultEnum OnLostDevice() override { return QN_OK; }
    QNResultEnum Lock(int&, int&, uint32_t*&) override { return QN_FAIL; }
    QNResultEnum Unlock() override { return QN_FAIL; }
};

}  // namespace

// The texture is tied to this renderer through its constructor argument.
QNResultEnum HeadlessRender::CreateTexture(render::Texture*& out) {
    out = new HeadlessTexture(this);
    return QN_OK;
}

// Each of these clears out before it fails, so a caller never holds a stale pointer.
QNResultEnum HeadlessRender::CreateShaderImpl(const std::string&, const std::string&, render::ShaderImpl*& out) {
    out = nullptr;
    return QN_FAIL;
}

QNResultEnum HeadlessRender::CreateShaderImplGeom(render::ShaderImpl*& out) {
    out = nullptr;
    return QN_FAIL;
}

QNResultEnum HeadlessRender::CreateShaderImplTexturedMult(render::ShaderImpl*& out) {
    out = nullptr;
    return QN_FAIL;
}

QNResultEnum HeadlessRender::CreateShaderImplTexturedTint(render::ShaderImpl*& out) {
    out = nullptr;
    return QN_FAIL;
}

QNResultEnum HeadlessRender::CreateVertexBufferImpl(const render::VertexFormat&, int, bool,
                                                    render::VertexBufferImpl*& out) {
    out = nullptr;
    return QN_FAIL;
}

QNResultEnum HeadlessRender::CreateIndexBufferImpl(int, int, bool, render::IndexBufferImpl*& out) {
    out = nullptr;
    return QN_FAIL;
}

}  // namespace tools
