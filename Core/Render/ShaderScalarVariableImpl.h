#pragma once

#include "Core/Base/Result.h"

namespace math {
class Matrix4;
}

namespace render {

// The device side of a shader constant, looked up by name when it is made.
class ShaderScalarVariableImpl {
public:
    virtual ~ShaderScalarVariableImpl() = default;
    virtual QNResultEnum SetMatrix(const math::Matrix4* value) = 0;
    virtual QNResultEnum SetVector4(float x, float y, float z, float w) = 0;
    // Sent as (x, y, z, 1).
    virtual QNResultEnum SetVector3(float x, float y, float z) = 0;
    // Sent as (x, y, 0, 1).
    virtual QNResultEnum SetVector2(float x, float y) = 0;
    virtual QNResultEnum SetFloat(float value) = 0;
};

}  // namespace render
