/*
 * Keeps a device shader's variable list and moves their values into and out of the command stream.
 * A variable's place in the list is its identity on the wire, so writer and reader must build the
 * list in the same order. Writing hands each referenced value to the renderer for frame
 * comparison, while reading routes each payload to its variable's ApplyValue. Device reset and
 * unbinding mark everything dirty so it is sent again.
 */
#include "Core/Render/ShaderImpl.h"

#include "Core/Render/Render.h"

namespace render {

namespace {

// Variable indices travel as one byte.
constexpr std::size_t kMaxVariables = 255;

}  // namespace

// Pairs with the unregister in the destructor; a null renderer skips both.
ShaderImpl::ShaderImpl(Render* render) : mRender(render) {
    if (mRender) mRender->RegisterShaderImpl(this);
}

ShaderImpl::~ShaderImpl() {
    for (ShaderVariable* variable : mVariables) delete variable;
    if (mRender) mRender->UnregisterShaderImpl(this);
}

QNResultEnum ShaderImpl::OnResetDevice() {
    SetAllDirty();
    return QN_OK;
}

QNResultEnum ShaderImpl::OnLostDevice() { return QN_OK; }

QNResultEnum ShaderImpl::OnBind() { return QN_OK; }

QNResultEnum ShaderImpl::OnUnbind() {
    SetAllDirty();
    return QN_OK;
}

QNResultEnum ShaderImpl::AddMatrixVariable(const std::string& name, int stage, ShaderMatrixVariable*& out) {
    out = nullptr;
    // Adds fail once 255 variables exist, so the largest index is 254 and the count fits its byte
    // too.
    if (mVariables.size() >= kMaxVariables) return QN_FAIL;
    ShaderScalarVariableImpl* impl = CreateScalarVariableImpl(name, stage);
    if (!impl) return QN_FAIL;
    out = new ShaderMatrixVariable(this, impl);
    mVariables.push_back(out);
    SetDirty();
    return QN_OK;
}

QNResultEnum ShaderImpl::AddTextureVariable(const std::string& name, ShaderSamplerVariable*& out) {
    out = nullptr;
    if (mVariables.size() >= kMaxVariables) return QN_FAIL;
    ShaderTextureVariableImpl* impl = CreateTextureVariableImpl(name);
    if (!impl) return QN_FAIL;
    out = new ShaderSamplerVariable(this, impl);
    mVariables.push_back(out);
    SetDirty();
    return QN_OK;
}

void ShaderImpl::SetAllDirty() {
    for (ShaderVariable* variable : mVariables) variable->SetDirty();
    mDirty = true;
}

QNResultEnum ShaderImpl::WriteVariables(base::Stream& stream) {
    uint8_t count = 0;
    for (ShaderVariable* variable : mVariables)
        if (variable->IsDirty()) ++count;
    // The count is written before the entries so the reader knows how many index-value pairs
    // follow.
    if (!WriteOperand(stream, count)) return QN_FAIL;
    for (std::size_t i = 0; i < mVariables.size(); ++i) {
        if (!mVariables[i]->IsDirty()) continue;
        if (!WriteOperand(stream, static_cast<uint8_t>(i))) return QN_FAIL;
        if (QNResultEnum r = mVariables[i]->WriteValue(stream)) return r;
        std::size_t bytes = 0;
        const void* referenced = mVariables[i]->GetReferenced(bytes);
        // The renderer copies these bytes at frame end, so an unchanged pointer to changed
        // contents still counts as a changed frame.
        if (mRender && referenced) mRender->NoteReferencedValue(referenced, bytes);
    }
    mDirty = false;
    return QN_OK;
}

QNResultEnum ShaderImpl::ReadVariables(base::Stream& stream) {
    uint8_t count = 0;
    if (!ReadOperand(stream, count)) return QN_FAIL;
    for (uint8_t n = 0; n < count; ++n) {
        uint8_t index = 0;
        if (!ReadOperand(stream, index)) return QN_FAIL;
        // An unknown index leaves a payload of unknown size: the rest of the
        // stream cannot be read.
        if (index >= mVariables.size()) return QN_FAIL;
        if (QNResultEnum r = mVariables[index]->ApplyValue(stream)) return r;
    }
    return QN_OK;
}

void ShaderImpl::ForgetTexture(Texture* texture) {
    for (ShaderVariable* variable : mVariables) variable->ForgetTexture(texture);
}

}  // namespace render
