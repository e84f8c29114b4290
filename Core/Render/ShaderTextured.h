#pragma once

#include "Core/Render/Shader.h"

namespace render {

// A shader that samples one texture through "TextureSampler".
class ShaderTextured : public Shader {
public:
    ShaderTextured(ShaderImpl* impl, Render* render) : Shader(impl, render) {}

    QNResultEnum UnLoadImpl() override;
    // The projection first, then the sampler.
    QNResultEnum BindVariables() override;
    // The image's root texture; marks the variable dirty only when it is
    // another texture.
    void SetTexture(Image* image) override;

    ShaderSamplerVariable* GetTextureVariable() const { return mTexture; }

private:
    std::string mSamplerName = "TextureSampler";
    ShaderSamplerVariable* mTexture = nullptr;  // owned by the device shader
};

}  // namespace render
