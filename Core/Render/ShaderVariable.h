#pragma once

#include <cstddef>

#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"
#include "Core/Math/Matrix4.h"
#include "Core/Render/CommandBuffer.h"
#include "Core/Render/ShaderScalarVariableImpl.h"
#include "Core/Render/ShaderTextureVariableImpl.h"

namespace render {

class ShaderImpl;
class Texture;

// A named shader variable. Setting it only marks it (and its shader) dirty;
// the renderer records its value before the next draw and applies it at
// replay. Values travel by reference: the pointer is recorded, and the
// replay reads what the pointed-to object holds then.
class ShaderVariable {
public:
    explicit ShaderVariable(ShaderImpl* owner) : mOwner(owner) {}
    virtual ~ShaderVariable() = default;
    ShaderVariable(const ShaderVariable&) = delete;
    ShaderVariable& operator=(const ShaderVariable&) = delete;

    virtual QNResultEnum WriteValue(base::Stream& stream) const = 0;
    virtual QNResultEnum ApplyValue(base::Stream& stream) = 0;
    // A texture that is being destroyed must not be recognised again in a
    // new texture that lands at its address.
    virtual void ForgetTexture(Texture*) {}
    // The object a recorded value points to and its size in bytes (null
    // and 0 for none): what the replay will read.
    virtual const void* GetReferenced(std::size_t& bytes) const {
        bytes = 0;
        return nullptr;
    }

    // Marks this variable and its shader dirty.
    void SetDirty();
    bool IsDirty() const { return mDirty; }

private:
    ShaderImpl* mOwner;
    bool mDirty = true;
};

inline QNResultEnum ApplyScalarValue(ShaderScalarVariableImpl& impl, const math::Matrix4* value) {
    return impl.SetMatrix(value);
}

// A variable holding a pointer to a T (N values; the engine uses one).
template <class T, int N>
class ShaderScalarPointer : public ShaderVariable {
public:
    // Takes the device constant.
    ShaderScalarPointer(ShaderImpl* owner, ShaderScalarVariableImpl* impl) : ShaderVariable(owner), mImpl(impl) {}
    ~ShaderScalarPointer() override { delete mImpl; }

    void SetValue(const T* value) {
        mValue = value;
        SetDirty();
    }
    const T* GetValue() const { return mValue; }

    QNResultEnum WriteValue(base::Stream& stream) const override {
        return WritePointer(stream, mValue) ? QN_OK : QN_FAIL;
    }
    const void* GetReferenced(std::size_t& bytes) const override {
        bytes = mValue ? sizeof(T) * N : 0;
        return mValue;
    }

    // A null value applies nothing: the device keeps what it had.
    QNResultEnum ApplyValue(base::Stream& stream) override {
        const T* value = nullptr;
        if (!ReadPointer(stream, value)) return QN_FAIL;
        if (!value || !mImpl) return QN_OK;
        return ApplyScalarValue(*mImpl, value);
    }

private:
    ShaderScalarVariableImpl* mImpl;
    const T* mValue = nullptr;
};

// A variable holding the texture of a sampler (N samplers; the engine uses
// one).
template <int N>
class ShaderTextureVariable : public ShaderVariable {
public:
    ShaderTextureVariable(ShaderImpl* owner, ShaderTextureVariableImpl* impl) : ShaderVariable(owner), mImpl(impl) {}
    ~ShaderTextureVariable() override { delete mImpl; }

    void SetValue(Texture* value) {
        mValue = value;
        SetDirty();
    }
    Texture* GetValue() const { return mValue; }

    QNResultEnum WriteValue(base::Stream& stream) const override {
        return WritePointer(stream, mValue) ? QN_OK : QN_FAIL;
    }

    // A null value applies no texture.
    QNResultEnum ApplyValue(base::Stream& stream) override {
        Texture* value = nullptr;
        if (!ReadPointer(stream, value)) return QN_FAIL;
        if (!value || !mImpl) return QN_OK;
        return mImpl->SetTexture(value);
    }

    void ForgetTexture(Texture* texture) override {
        if (mValue == texture) SetValue(nullptr);
    }

private:
    ShaderTextureVariableImpl* mImpl;
    Texture* mValue = nullptr;
};

using ShaderMatrixVariable = ShaderScalarPointer<math::Matrix4, 1>;
using ShaderSamplerVariable = ShaderTextureVariable<1>;

}  // namespace render
