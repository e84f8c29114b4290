/*
 * Wraps a device shader as a resource: loading reads the two source files, has the renderer
 * compile them, swaps in the new device shader and binds its variables. Unloading deletes the
 * device shader and clears the projection pointer, which points into it.
 */
#include "Core/Render/Shader.h"

#include "Core/File/FileManager.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"

namespace render {

Shader::Shader(ShaderImpl* impl, Render* render) : mRender(render), mImpl(impl) { SetLoaded(true); }

Shader::~Shader() { delete mImpl; }

QNResultEnum Shader::Release() { return resource::ResourceManager::Instance()->Release<Shader>(this); }

QNResultEnum Shader::LoadImpl() {
    if (!mRender) return QN_FAIL;
    const std::string pixel = file::LoadTextFile(GetName() + L"PS.hlsl");
    const std::string vertex = file::LoadTextFile(GetName() + L"VS.hlsl");
    if (pixel.empty() || vertex.empty()) return QN_FAIL;
    ShaderImpl* impl = nullptr;
    if (QNResultEnum r = mRender->CreateShaderImpl(vertex, pixel, impl)) return r;
    if (!impl) return QN_FAIL;
    // The old device shader is deleted only once a new one exists, so a failed read or compile
    // leaves the shader as it was.
    delete mImpl;
    mImpl = impl;
    // The old pointer belonged to the deleted device shader's variables; it stays null until
    // BindVariables finds the new one.
    mProjection = nullptr;
    return BindVariables();
}

QNResultEnum Shader::UnLoadImpl() {
    delete mImpl;
    mImpl = nullptr;
    mProjection = nullptr;
    return QN_OK;
}

QNResultEnum Shader::BindVariables() {
    mProjection = nullptr;
    if (!mImpl) return QN_FAIL;
    return mImpl->AddMatrixVariable(mProjectionName, 0, mProjection);
}

void Shader::SetProjection(const math::Matrix4* projection) {
    // A null variable ignores the call, and passing the pointer it already holds does not mark it
    // dirty again.
    if (mProjection && mProjection->GetValue() != projection) mProjection->SetValue(projection);
}

}  // namespace render
