#pragma once

#include <string>

#include "Core/Math/Matrix4.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Resource/Resource.h"

namespace render {

class Image;
class Render;

// A shader program as a resource: the device shader and its projection
// variable "Proj". The renderer's built-in shaders are made around already
// compiled device shaders and start loaded.
class Shader : public resource::Resource {
public:
    // Takes the device shader.
    Shader(ShaderImpl* impl, Render* render);
    ~Shader() override;

    QNResultEnum Release() override;
    // The file form: name + "VS.hlsl" and name + "PS.hlsl" compiled by the
    // renderer. Nothing in the engine makes a shader by name.
    QNResultEnum LoadImpl() override;
    // Deletes the device shader.
    QNResultEnum UnLoadImpl() override;

    // Looks up the variables in the device shader; 1 when one is missing,
    // which then stays null and is never set.
    virtual QNResultEnum BindVariables();
    // The texture of the sampler, for shaders that have one; the others
    // ignore it, so a drawing context can hand any shader its image.
    virtual void SetTexture(Image*) {}

    // Marks the variable dirty only when the matrix is another one.
    void SetProjection(const math::Matrix4* projection);

    ShaderImpl* GetImpl() const { return mImpl; }
    ShaderMatrixVariable* GetProjectionVariable() const { return mProjection; }

protected:
    Render* mRender;
    ShaderImpl* mImpl;
    std::string mProjectionName = "Proj";
    ShaderMatrixVariable* mProjection = nullptr;  // owned by the device shader
};

}  // namespace render
