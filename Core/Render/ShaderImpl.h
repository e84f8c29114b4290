#pragma once

#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"
#include "Core/Render/ShaderVariable.h"

namespace render {

class Render;

// A compiled device shader with its variables. Registered with its renderer
// for its whole life so device loss and reset reach it.
class ShaderImpl {
public:
    explicit ShaderImpl(Render* render);
    // Deletes the variables.
    virtual ~ShaderImpl();
    ShaderImpl(const ShaderImpl&) = delete;
    ShaderImpl& operator=(const ShaderImpl&) = delete;

    // Device constants are lost with the device: everything is sent again.
    virtual QNResultEnum OnResetDevice();
    virtual QNResultEnum OnLostDevice();
    virtual QNResultEnum OnBind();
    // Another shader takes over the device's constants: everything is sent
    // again when this one is bound next.
    virtual QNResultEnum OnUnbind();
    // The device constant or sampler of that name, or null when the shader
    // has none. Stage 0 is the vertex stage, 1 the pixel stage.
    virtual ShaderScalarVariableImpl* CreateScalarVariableImpl(const std::string& name, int stage) = 0;
    virtual ShaderTextureVariableImpl* CreateTextureVariableImpl(const std::string& name) = 0;

    // A new variable (value null, dirty) at the end of the list; 1 when the
    // shader has no such name.
    QNResultEnum AddMatrixVariable(const std::string& name, int stage, ShaderMatrixVariable*& out);
    QNResultEnum AddTextureVariable(const std::string& name, ShaderSamplerVariable*& out);

    void SetAllDirty();

    // The body of a shader-constants command: a count byte, then the list
    // index byte and value of each dirty variable. Clears the shader's dirty
    // flag but not the variables' own, so every later body repeats them.
    QNResultEnum WriteVariables(base::Stream& stream);
    // Replays such a body onto the device. An implementation that must make
    // its program current first does so here.
    virtual QNResultEnum ReadVariables(base::Stream& stream);

    // Clears the texture from every texture variable (set dirty).
    void ForgetTexture(Texture* texture);

    void SetDirty() { mDirty = true; }
    void ClearDirty() { mDirty = false; }
    bool IsDirty() const { return mDirty; }
    Render* GetRender() const { return mRender; }
    const std::vector<ShaderVariable*>& GetVariables() const { return mVariables; }

private:
    friend class Render;

    std::vector<ShaderVariable*> mVariables;
    Render* mRender;
    bool mDirty = true;
};

}  // namespace render
