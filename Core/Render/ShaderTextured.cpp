/*
 * Adds one texture sampler variable to a shader, bound after the projection and fed from an
 * image's texture.
 */
#include "Core/Render/ShaderTextured.h"

#include "Core/Render/Image.h"

namespace render {

QNResultEnum ShaderTextured::UnLoadImpl() {
    mTexture = nullptr;
    return Shader::UnLoadImpl();
}

QNResultEnum ShaderTextured::BindVariables() {
    mTexture = nullptr;
    const QNResultEnum projection = Shader::BindVariables();
    if (!mImpl) return QN_FAIL;
    const QNResultEnum sampler = mImpl->AddTextureVariable(mSamplerName, mTexture);
    // Both lookups run; the projection's error wins.
    return projection ? projection : sampler;
}

void ShaderTextured::SetTexture(Image* image) {
    Texture* texture = image ? image->GetTexture() : nullptr;
    if (mTexture && mTexture->GetValue() != texture) mTexture->SetValue(texture);
}

}  // namespace render
