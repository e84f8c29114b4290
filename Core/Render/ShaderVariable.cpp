/*
 * Marking a variable dirty also marks its owning shader.
 */
#include "Core/Render/ShaderVariable.h"

#include "Core/Render/ShaderImpl.h"

namespace render {

void ShaderVariable::SetDirty() {
    mDirty = true;
    if (mOwner) mOwner->SetDirty();
}

}  // namespace render
