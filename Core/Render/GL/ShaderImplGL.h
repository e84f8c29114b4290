#pragma once

#include <string>

#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/ShaderImpl.h"

namespace render {

// Compiles and links a GLSL program of the two texts (the context is
// current); 0, with the compiler's or linker's log logged, when it fails.
unsigned int LinkGLProgram(const std::string& vertexSource, const std::string& pixelSource);

// A GLSL 330 program. Vertex attributes sit at fixed locations (0 position,
// 1 diffuse colour, 2 specular colour, 3 texture coordinates); the uniform
// block "QnTarget" (1 / width, 1 / height and the y flip of the target) is
// the renderer's own and shared by every program; the sampler
// "TextureSampler" reads texture unit 0.
class ShaderImplGL : public ShaderImpl, public GLDeviceObject {
public:
    explicit ShaderImplGL(RenderGL* render);
    ~ShaderImplGL() override;

    // Compiles and links the two texts. 1 without a context or on a compile
    // or link failure (nothing logged then); a non-empty log after success
    // is logged.
    QNResultEnum Create(const std::string& vertexSource, const std::string& pixelSource);

    // The uniform of that name in stage 0 (vertex) or 1 (pixel); null when
    // the program has none (compilers drop unused uniforms) or for another
    // stage.
    ShaderScalarVariableImpl* CreateScalarVariableImpl(const std::string& name, int stage) override;
    ShaderTextureVariableImpl* CreateTextureVariableImpl(const std::string& name) override;
    // Uniforms are set on the program in use, so this program is made
    // current for the body and the previous one restored.
    QNResultEnum ReadVariables(base::Stream& stream) override;
    void ReleaseGLNames() override;

    unsigned int GetProgram() const { return mProgram; }

    // The built-in texts.
    static const char* const kVertexShaderGeomText;
    static const char* const kPixelShaderGeomText;
    static const char* const kVertexShaderTexturedMultText;
    static const char* const kPixelShaderTexturedMultText;
    static const char* const kVertexShaderTexturedTintText;
    static const char* const kPixelShaderTexturedTintText;

private:
    RenderGL* GetRenderGL() const { return static_cast<RenderGL*>(GetRender()); }
    bool HasContext() const;

    unsigned int mProgram = 0;
};

}  // namespace render
