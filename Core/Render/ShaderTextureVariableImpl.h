#pragma once

#include "Core/Base/Result.h"

namespace render {

class Texture;

// The device side of a shader's texture sampler.
class ShaderTextureVariableImpl {
public:
    virtual ~ShaderTextureVariableImpl() = default;
    virtual QNResultEnum SetTexture(Texture* texture) = 0;
};

}  // namespace render
