#pragma once

#include "Core/Render/Render.h"

namespace tools {

// A renderer without a device, for loading images and fonts the way the game
// does (decoding every level, filling the hit masks) where nothing is drawn.
// Everything that would need a device fails.
//
// Not the tests' null renderer (tests/support/NullRender.h): that one keeps
// every texture's pixels and every uploaded vertex and records each draw for
// tests to read, which over a whole data set (the data check opens every
// level, the simulated player plays them) is memory for nothing; and the
// tools build from the product's code, not from the tests' fakes. This one
// cannot even start (it makes no shaders or buffer caches), so a draw that
// reaches it fails at once instead of passing unseen.
class HeadlessRender : public render::Render {
public:
    QNResultEnum PrepareSwitchScreenMode() override { return QN_FAIL; }
    QNResultEnum SwitchScreenMode(const render::RenderInitParam&) override { return QN_FAIL; }
    QNResultEnum CreateTexture(render::Texture*& out) override;
    QNResultEnum CreateShaderImpl(const std::string&, const std::string&, render::ShaderImpl*& out) override;
    QNResultEnum CreateShaderImplGeom(render::ShaderImpl*& out) override;
    QNResultEnum CreateShaderImplTexturedMult(render::ShaderImpl*& out) override;
    QNResultEnum CreateShaderImplTexturedTint(render::ShaderImpl*& out) override;
    QNResultEnum CreateVertexBufferImpl(const render::VertexFormat&, int, bool,
                                        render::VertexBufferImpl*& out) override;
    QNResultEnum CreateIndexBufferImpl(int, int, bool, render::IndexBufferImpl*& out) override;

    bool DoCheckDevice() override { return false; }
    QNResultEnum DoClear(uint32_t, const math::Color*, float, uint32_t) override { return QN_FAIL; }
    QNResultEnum DoBeginScene() override { return QN_FAIL; }
    QNResultEnum DoEndScene() override { return QN_FAIL; }
    QNResultEnum DoPresent() override { return QN_FAIL; }
    QNResultEnum DoSetRenderTarget(render::Texture*) override { return QN_FAIL; }
    QNResultEnum DoSetShaderImpl(render::ShaderImpl*) override { return QN_FAIL; }
    QNResultEnum DoSetVertexFormat(uint32_t) override { return QN_FAIL; }
    QNResultEnum DoSetVertexBuffer(render::VertexBufferImpl*) override { return QN_FAIL; }
    QNResultEnum DoSetIndexBuffer(render::IndexBufferImpl*) override { return QN_FAIL; }
    QNResultEnum DoSetBlendMode(uint32_t) override { return QN_FAIL; }
    QNResultEnum DoEnableScissor(bool) override { return QN_FAIL; }
    QNResultEnum DoSetScissorRect(int32_t, int32_t, int32_t, int32_t) override { return QN_FAIL; }
    QNResultEnum DoSetDepth(bool, bool) override { return QN_FAIL; }
    QNResultEnum DoDrawPrimitive(uint32_t, uint32_t, uint32_t) override { return QN_FAIL; }
    QNResultEnum DoDrawIndexedPrimitive(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
        return QN_FAIL;
    }
};

}  // namespace tools
