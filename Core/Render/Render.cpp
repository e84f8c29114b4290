#include "Core/Render/Render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Buffer.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Image.h"
#include "Core/Render/IndexBufferImpl.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/ShaderVariable.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexBufferImpl.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"

namespace render {

namespace {

constexpr int kIndexCacheCapacity = 10240;
constexpr int kIndexCacheOverflowCapacity = 1024;

// Elements per primitive for merging; strips and fans never merge.
uint32_t ElementsPerPrimitive(uint32_t type) {
    switch (type) {
        case PRIMITIVE_POINT_LIST:
            return 1;
        case PRIMITIVE_LINE_LIST:
            return 2;
        case PRIMITIVE_TRIANGLE_LIST:
            return 3;
        default:
            return 0;
    }
}

// Truncation toward zero that stays defined for any float.
int32_t TruncateToInt(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

// FNV-1a over the bytes of what decides a draw's pixels.
class Signature {
public:
    explicit Signature(uint64_t seed = 1469598103934665603ull) : mValue(seed) {}
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) mValue = (mValue ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& value) {
        Bytes(&value, sizeof(T));
    }
    uint64_t Get() const { return mValue; }

private:
    uint64_t mValue;
};

// The elements (vertex or index positions of the draw) of primitive p.
int PrimitiveCorners(uint32_t type, uint32_t p, uint64_t corner[3]) {
    const uint64_t n = p;
    switch (type) {
        case PRIMITIVE_POINT_LIST:
            corner[0] = n;
            return 1;
        case PRIMITIVE_LINE_LIST:
            corner[0] = 2 * n;
            corner[1] = 2 * n + 1;
            return 2;
        case PRIMITIVE_LINE_STRIP:
            corner[0] = n;
            corner[1] = n + 1;
            return 2;
        case PRIMITIVE_TRIANGLE_STRIP:
            corner[0] = n;
            corner[1] = n + 1;
            corner[2] = n + 2;
            return 3;
        case PRIMITIVE_TRIANGLE_FAN:
            corner[0] = 0;
            corner[1] = n + 1;
            corner[2] = n + 2;
            return 3;
        default:
            corner[0] = 3 * n;
            corner[1] = 3 * n + 1;
            corner[2] = 3 * n + 2;
            return 3;
    }
}

// Partial frames draw in at most this many boxes, and only while they cover
// at most this share of the back buffer: past it one whole pass costs less.
constexpr std::size_t kMaxDamageBoxes = 10;
constexpr double kMaxDamageShare = 0.6;
// Pixels around a primitive's box: the half-pixel shift of the replay and
// rounding.
constexpr int32_t kPrimitiveMargin = 2;

bool SameRect(const math::Rect& a, const math::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

template <class T>
void RemoveFirst(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

Render::Render() = default;

Render::~Render() {
    DestroyDeviceObjects();
    // Whatever still lives (textures held by resources, say) must not call
    // back into a renderer that is gone.
    for (Buffer* buffer : mBuffers) buffer->mRender = nullptr;
    for (Texture* texture : mTextures) texture->mRender = nullptr;
    for (ShaderImpl* impl : mShaderImpls) impl->mRender = nullptr;
}

QNResultEnum Render::InitRender(app::Window*, const RenderInitParam& param) {
    if (mShaderGeom || mIndexCache) {
        QN_LOG_ERROR(L"Render::InitRender: the renderer is started already\n");
        return QN_FAIL;
    }

    ShaderImpl* impl = nullptr;
    if (QNResultEnum r = CreateShaderImplGeom(impl)) return r;
    if (!impl) return QN_FAIL;
    mShaderGeom = new Shader(impl, this);
    if (QNResultEnum r = mShaderGeom->BindVariables()) return r;

    impl = nullptr;
    if (QNResultEnum r = CreateShaderImplTexturedMult(impl)) return r;
    if (!impl) return QN_FAIL;
    mShaderTexturedMult = new ShaderTextured(impl, this);
    if (QNResultEnum r = mShaderTexturedMult->BindVariables()) return r;

    impl = nullptr;
    if (QNResultEnum r = CreateShaderImplTexturedTint(impl)) return r;
    if (!impl) return QN_FAIL;
    mShaderTexturedTint = new ShaderTextured(impl, this);
    if (QNResultEnum r = mShaderTexturedTint->BindVariables()) return r;

    const int formats = GetVertexFormatCount();
    mVertexCaches.assign(static_cast<std::size_t>(formats), nullptr);
    for (int i = 0; i < formats; ++i) {
        const VertexFormat* format = GetVertexFormat(i);
        BufferDoubleCacheCreator* creator = GetBufferDoubleCacheCreator(i);
        if (!format || !creator || (format->vertexCapacity == 0 && format->overflowCapacity == 0)) continue;
        BufferDoubleCacheBase* cache = nullptr;
        if (QNResultEnum r = creator->Create(this, format->vertexCapacity, format->overflowCapacity, cache)) return r;
        mVertexCaches[static_cast<std::size_t>(i)] = cache;
    }

    IndexBufferCache* indexCache = nullptr;
    if (QNResultEnum r = IndexBufferCache::Create(this, kIndexCacheCapacity, kIndexCacheOverflowCapacity, indexCache))
        return r;
    mIndexCache = indexCache;

    SetScreenParam(param);
    ResetState();
    return QN_OK;
}

void Render::SetScreenParam(const RenderInitParam& param) {
    // An empty screen size gets the identity projection; nothing draws into it anyway.
    if (param.buildProjection)
        static_cast<void>(
            MakeProjection(static_cast<float>(param.width), static_cast<float>(param.height), false, mProjection));
    else
        mProjection = param.projection;
    mScreenScaleX = param.scaleX;
    mScreenScaleY = param.scaleY;
    mScreenOffsetX = param.offsetX;
    mScreenOffsetY = param.offsetY;
}

QNResultEnum Render::MakeProjection(float width, float height, bool, math::Matrix4& out) {
    out.SetIdentity();
    if (!(width > 0.0f) || !(height > 0.0f)) return QN_FAIL;
    out.m[0] = 2.0f / width;
    out.m[5] = -2.0f / height;
    out.m[10] = 1.0f;
    out.m[12] = -1.0f;
    out.m[13] = 1.0f;
    out.m[14] = 0.0f;
    return QN_OK;
}

QNResultEnum Render::ToScreenRect(const math::Rect& rect, int32_t out[4]) {
    out[0] = TruncateToInt(rect.x * mWanted.scaleX + mWanted.offsetX);
    out[1] = TruncateToInt(rect.y * mWanted.scaleY + mWanted.offsetY);
    out[2] = TruncateToInt(rect.width * mWanted.scaleX);
    out[3] = TruncateToInt(rect.height * mWanted.scaleY);
    return QN_OK;
}

bool Render::CheckDevice() {
    if (DoCheckDevice()) return true;
    mCommands.Seek(0, 0);
    mBatch = PendingBatch();
    // Whatever kept the device from drawing may have cost the picture.
    mFullFrameDue = true;
    mReferences.clear();
    StartMarks();
    return false;
}

QNResultEnum Render::BeginScene() {
    mSceneOpen = true;
    QNResultEnum result = WriteOperand(mCommands, OPCODE_BEGIN_SCENE) ? QN_OK : QN_FAIL;
    for (BufferDoubleCacheBase* cache : mVertexCaches) {
        if (!cache) continue;
        const QNResultEnum r = cache->Begin();
        if (!result) result = r;
    }
    if (mIndexCache) {
        const QNResultEnum r = mIndexCache->Begin();
        if (!result) result = r;
    }
    const QNResultEnum r = OnBeginScene();
    return result ? result : r;
}

QNResultEnum Render::WriteTarget(Texture* target) {
    bool ok;
    if (target)
        ok = WriteOperand(mCommands, OPCODE_SET_RENDER_TARGET) && WritePointer(mCommands, target);
    else
        ok = WriteOperand(mCommands, OPCODE_SET_BACK_BUFFER);
    mTargetInStream = target;
    mTargetInStreamKnown = true;
    return ok ? QN_OK : QN_FAIL;
}

QNResultEnum Render::Clear(uint32_t flags, const math::Color* color, float depth, uint32_t stencil) {
    QNResultEnum result = FlushBatch();
    if (!mTargetInStreamKnown || mWanted.target != mTargetInStream) {
        const QNResultEnum r = WriteTarget(mWanted.target);
        if (!result) result = r;
        mStateChanged = true;
    }
    const math::Color c = color ? *color : math::Color{0.0f, 0.0f, 0.0f, 0.0f};
    const bool ok = WriteOperand(mCommands, OPCODE_CLEAR) && WriteOperand(mCommands, flags) &&
                    WriteOperand(mCommands, c.r) && WriteOperand(mCommands, c.g) && WriteOperand(mCommands, c.b) &&
                    WriteOperand(mCommands, c.a) && WriteOperand(mCommands, depth) && WriteOperand(mCommands, stencil);
    if (ok) MarkClear(flags, c, depth, stencil);
    if (!result && !ok) result = QN_FAIL;
    return result;
}

void Render::SetTarget(const RenderState& state) {
    if (state.target == mWanted.target) return;
    mWanted.target = state.target;
    mWanted.scaleX = state.scaleX;
    mWanted.scaleY = state.scaleY;
    mWanted.offsetX = state.offsetX;
    mWanted.offsetY = state.offsetY;
    mStateChanged = true;
}

QNResultEnum Render::SetState(RenderState* state, bool force) {
    if (!state) return QN_FAIL;
    if (state == mLastApplied && !force) return QN_OK;
    mLastApplied = state;
    const RenderState& s = *state;
    bool changed = false;
    if (s.target != mWanted.target) {
        mWanted.target = s.target;
        mWanted.scaleX = s.scaleX;
        mWanted.scaleY = s.scaleY;
        mWanted.offsetX = s.offsetX;
        mWanted.offsetY = s.offsetY;
        changed = true;
    }
    if (s.shaderImpl != mWanted.shaderImpl) {
        mWanted.shaderImpl = s.shaderImpl;
        changed = true;
    }
    if (s.vertexBuffer != mWanted.vertexBuffer) {
        mWanted.vertexBuffer = s.vertexBuffer;
        changed = true;
    }
    if (s.indexBuffer != mWanted.indexBuffer) {
        mWanted.indexBuffer = s.indexBuffer;
        changed = true;
    }
    if (s.blendMode != mWanted.blendMode) {
        mWanted.blendMode = s.blendMode;
        changed = true;
    }
    if (s.scissorEnabled != mWanted.scissorEnabled) {
        mWanted.scissorEnabled = s.scissorEnabled;
        changed = true;
    }
    if (s.scissorEnabled && !SameRect(s.scissorRect, mWanted.scissorRect)) {
        mWanted.scissorRect = s.scissorRect;
        changed = true;
    }
    if (s.depthEnabled != mWanted.depthEnabled) {
        mWanted.depthEnabled = s.depthEnabled;
        changed = true;
    }
    if (s.depthEnabled && s.depthWrite != mWanted.depthWrite) {
        mWanted.depthWrite = s.depthWrite;
        changed = true;
    }
    if (changed) mStateChanged = true;
    return QN_OK;
}

QNResultEnum Render::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    const bool changedNow = mStateChanged || (mWanted.shaderImpl && mWanted.shaderImpl->IsDirty());
    const uint32_t k = ElementsPerPrimitive(type);
    if (!mBatch.indexed && mBatch.type == type && mBatch.count != 0 && k != 0 &&
        startVertex == mBatch.start + k * mBatch.count && !changedNow) {
        mBatch.count += primitiveCount;
        return QN_OK;
    }
    QNResultEnum result = FlushBatch();
    if (changedNow) {
        const QNResultEnum r = WriteStateChanges();
        if (!result) result = r;
    }
    mBatch = PendingBatch{false, type, startVertex, primitiveCount, 0, 0};
    return result;
}

QNResultEnum Render::DrawIndexedPrimitive(uint32_t type, uint32_t startIndex, uint32_t primitiveCount,
                                          uint32_t lowestVertex, uint32_t vertexCount) {
    const bool changedNow = mStateChanged || (mWanted.shaderImpl && mWanted.shaderImpl->IsDirty());
    const uint32_t k = ElementsPerPrimitive(type);
    if (mBatch.indexed && mBatch.type == type && mBatch.count != 0 && k != 0 &&
        startIndex == mBatch.start + k * mBatch.count && !changedNow) {
        mBatch.count += primitiveCount;
        const uint64_t end = std::max<uint64_t>(static_cast<uint64_t>(mBatch.lowestVertex) + mBatch.vertexCount,
                                                static_cast<uint64_t>(lowestVertex) + vertexCount);
        mBatch.lowestVertex = std::min(mBatch.lowestVertex, lowestVertex);
        mBatch.vertexCount = static_cast<uint32_t>(end - mBatch.lowestVertex);
        return QN_OK;
    }
    QNResultEnum result = FlushBatch();
    if (changedNow) {
        const QNResultEnum r = WriteStateChanges();
        if (!result) result = r;
    }
    mBatch = PendingBatch{true, type, startIndex, primitiveCount, lowestVertex, vertexCount};
    return result;
}

QNResultEnum Render::FlushBatch() {
    bool ok = true;
    if (mBatch.count != 0) {
        if (mBatch.indexed) {
            const uint32_t indexSize = mLast.indexBuffer ? static_cast<uint32_t>(mLast.indexBuffer->GetIndexSize()) : 0;
            ok = WriteOperand(mCommands, OPCODE_DRAW_INDEXED) && WriteOperand(mCommands, mBatch.type) &&
                 WriteOperand(mCommands, indexSize) && WriteOperand(mCommands, mBatch.start) &&
                 WriteOperand(mCommands, mBatch.count) && WriteOperand(mCommands, mBatch.lowestVertex) &&
                 WriteOperand(mCommands, mBatch.vertexCount);
        } else {
            ok = WriteOperand(mCommands, OPCODE_DRAW) && WriteOperand(mCommands, mBatch.type) &&
                 WriteOperand(mCommands, mBatch.start) && WriteOperand(mCommands, mBatch.count);
        }
        if (ok) MarkDraw();
    }
    mBatch = PendingBatch();
    return ok ? QN_OK : QN_FAIL;
}

QNResultEnum Render::WriteStateChanges() {
    bool ok = true;
    if (mStateChanged) {
        if (!mTargetInStreamKnown || mWanted.target != mTargetInStream) ok = WriteTarget(mWanted.target) == QN_OK;

        const bool targetChanged = mWanted.target != mLast.target;
        mLast.target = mWanted.target;
        mLast.scaleX = mWanted.scaleX;
        mLast.scaleY = mWanted.scaleY;
        mLast.offsetX = mWanted.offsetX;
        mLast.offsetY = mWanted.offsetY;
        mTargetInStream = mWanted.target;
        const bool rewriteScissor = targetChanged && mTargetChangeResetsScissor;

        if (mWanted.shaderImpl != mLast.shaderImpl) {
            ok = WriteOperand(mCommands, OPCODE_SET_SHADER_IMPL) && WritePointer(mCommands, mWanted.shaderImpl) && ok;
            // Binding only marks variables for upload; it cannot fail while recording.
            if (mLast.shaderImpl) static_cast<void>(mLast.shaderImpl->OnUnbind());
            if (mWanted.shaderImpl) static_cast<void>(mWanted.shaderImpl->OnBind());
            mLast.shaderImpl = mWanted.shaderImpl;
        }

        if (mWanted.vertexBuffer != mLast.vertexBuffer) {
            if (mWanted.vertexBuffer && (!mLast.vertexBuffer || mLast.vertexBuffer->GetFormatIndex() !=
                                                                    mWanted.vertexBuffer->GetFormatIndex())) {
                ok = WriteOperand(mCommands, OPCODE_SET_VERTEX_FORMAT) &&
                     WriteOperand(mCommands, static_cast<uint32_t>(mWanted.vertexBuffer->GetFormatIndex())) && ok;
            }
            ok = WriteOperand(mCommands, OPCODE_SET_VERTEX_BUFFER) && WritePointer(mCommands, mWanted.vertexBuffer) &&
                 ok;
            mLast.vertexBuffer = mWanted.vertexBuffer;
        }

        if (mWanted.indexBuffer != mLast.indexBuffer) {
            ok = WriteOperand(mCommands, OPCODE_SET_INDEX_BUFFER) && WritePointer(mCommands, mWanted.indexBuffer) && ok;
            mLast.indexBuffer = mWanted.indexBuffer;
        }

        if (mWanted.blendMode != mLast.blendMode) {
            ok = WriteOperand(mCommands, OPCODE_SET_BLEND_MODE) && WriteOperand(mCommands, mWanted.blendMode) && ok;
            mLast.blendMode = mWanted.blendMode;
        }

        if (mWanted.scissorEnabled != mLast.scissorEnabled || rewriteScissor) {
            ok = WriteOperand(mCommands, OPCODE_SCISSOR_ENABLE) && WriteBool(mCommands, mWanted.scissorEnabled) && ok;
            mLast.scissorEnabled = mWanted.scissorEnabled;
        }

        // On a target change the rectangle is recorded whatever the enable
        // state: the device's rectangle is in the old target's pixels, and
        // turning scissor on later with the same design rectangle would not
        // record it again.
        if ((mWanted.scissorEnabled && !SameRect(mWanted.scissorRect, mLast.scissorRect)) || rewriteScissor) {
            int32_t rect[4];
            static_cast<void>(ToScreenRect(mWanted.scissorRect, rect));  // arithmetic only: cannot fail
            ok = WriteOperand(mCommands, OPCODE_SCISSOR_RECT) && WriteOperand(mCommands, rect[0]) &&
                 WriteOperand(mCommands, rect[1]) && WriteOperand(mCommands, rect[2]) &&
                 WriteOperand(mCommands, rect[3]) && ok;
            mLast.scissorRect = mWanted.scissorRect;
        }

        // The write flag matters only while depth is on; it travels whenever
        // enable does, so the replay always reads what was written.
        if (mWanted.depthEnabled != mLast.depthEnabled ||
            (mWanted.depthEnabled && mWanted.depthWrite != mLast.depthWrite)) {
            ok = WriteOperand(mCommands, OPCODE_DEPTH) && WriteBool(mCommands, mWanted.depthEnabled) &&
                 (!mWanted.depthEnabled || WriteBool(mCommands, mWanted.depthWrite)) && ok;
            mLast.depthEnabled = mWanted.depthEnabled;
            if (mWanted.depthEnabled) mLast.depthWrite = mWanted.depthWrite;
        }

        mStateChanged = false;
    }

    if (mWanted.shaderImpl && mWanted.shaderImpl->IsDirty()) {
        ok = WriteOperand(mCommands, OPCODE_SHADER_CONSTANTS) && WritePointer(mCommands, mWanted.shaderImpl) &&
             mWanted.shaderImpl->WriteVariables(mCommands) == QN_OK && ok;
        mWanted.shaderImpl->ClearDirty();
        if (mSkipUnchangedFrames) {
            // Every value the shader holds now, written ones and kept ones.
            mConstantValues.Seek(0, 0);
            for (const ShaderVariable* variable : mWanted.shaderImpl->GetVariables())
                ok = variable->WriteValue(mConstantValues) == QN_OK && ok;
            Signature signature;
            signature.Bytes(mConstantValues.GetData(), mConstantValues.GetPosition());
            mConstantSignatures[mWanted.shaderImpl] = signature.Get();
        }
    }
    return ok ? QN_OK : QN_FAIL;
}

QNResultEnum Render::EndScene() {
    mSceneOpen = false;
    // The last draw is written while its buffers are still locked, so its
    // vertices can be read for the partial frame.
    QNResultEnum result = FlushBatch();
    for (BufferDoubleCacheBase* cache : mVertexCaches) {
        if (!cache) continue;
        const QNResultEnum r = cache->End();
        if (!result) result = r;
    }
    if (mIndexCache) {
        const QNResultEnum r = mIndexCache->End();
        if (!result) result = r;
    }
    if (!WriteOperand(mCommands, OPCODE_END_SCENE) && !result) result = QN_FAIL;
    return result;
}

QNResultEnum Render::Present() { return WriteOperand(mCommands, OPCODE_PRESENT) ? QN_OK : QN_FAIL; }

QNResultEnum Render::ExecuteCommands() {
    QNResultEnum result = QN_FAIL;
    if (WriteOperand(mCommands, OPCODE_END)) {
        const uint32_t length = mCommands.GetPosition();
        // The values the replay will read, as they are now.
        for (const auto& [value, bytes] : mReferences) {
            const auto* first = static_cast<const uint8_t*>(value);
            mUploads.insert(mUploads.end(), first, first + bytes);
        }
        std::vector<PixelBox> damage;
        const bool unchanged = IsUnchangedFrame(length);
        // A frame drawn again, whole or in part, is remembered with the
        // signature of what it points to.
        if (!unchanged && mSkipUnchangedFrames) mReferenceSignature = SignReferences();
        const bool partial = !unchanged && FindDamage(damage);
        // A frame whose changes are all hidden draws nothing either.
        if (unchanged || (partial && damage.empty())) {
            ++mSkippedFrames;
            result = QN_OK;
            OnFrameSkipped();
        } else {
            if (partial) {
                result = ReplayPartly(damage);
            } else {
                mCommands.Seek(0, 0);
                result = ReplayCommands(mCommands);
            }
            if (result == QN_OK) {
                ++mReplayedFrames;
                if (partial) ++mPartialFrames;
                RememberFrame(length);
            } else {
                mFullFrameDue = true;
            }
        }
    }
    // A failed frame must not be replayed again with the next one.
    mCommands.Seek(0, 0);
    mUploads.clear();
    mReferences.clear();
    StartMarks();
    return result;
}

uint64_t Render::SignReferences() {
    // Each value once whatever the order it was written in: the draws' own
    // signatures hold which one they use.
    std::sort(mReferences.begin(), mReferences.end());
    mReferences.erase(std::unique(mReferences.begin(), mReferences.end()), mReferences.end());
    Signature references;
    for (const auto& [value, bytes] : mReferences) {
        references.Value(value);
        references.Bytes(value, bytes);
    }
    return references.Get();
}

void Render::StartMarks() {
    mDamage.Begin();
    mStreamMarks.clear();
    mTargetSignature = 0;
    mTargetMarks = 0;
}

void Render::ChainTargetMark(uint64_t signature) {
    Signature chained(mTargetSignature);
    chained.Value(mTargetInStream);
    chained.Value(signature);
    mTargetSignature = chained.Get();
    ++mTargetMarks;
}

void Render::MarkClear(uint32_t flags, const math::Color& color, float depth, uint32_t stencil) {
    if (!mSkipUnchangedFrames) return;
    Signature signature;
    signature.Value(OPCODE_CLEAR);
    signature.Value(flags);
    signature.Value(color);
    signature.Value(depth);
    signature.Value(stencil);
    StreamMark mark;
    mark.back = mTargetInStream == nullptr;
    int width = 0, height = 0;
    if (!mark.back) {
        ChainTargetMark(signature.Get());
    } else if (KeepsBackBuffer(width, height)) {
        mark.box = PixelBox{0, 0, width, height};
        mPieces.assign(1, mark.box);
        mDamage.AddMark(signature.Get(), mPieces);
    } else {
        mDamage.MarkUnknown();
    }
    mStreamMarks.push_back(mark);
}

void Render::MarkDraw() {
    if (!mSkipUnchangedFrames) return;
    mStreamMarks.push_back(StreamMark{mTargetInStream == nullptr, PixelBox{}});
    Signature signature;
    signature.Value(mBatch.type);
    signature.Value(mBatch.indexed);
    signature.Value(mBatch.count);
    signature.Value(mLast.shaderImpl);
    const auto constants = mConstantSignatures.find(mLast.shaderImpl);
    signature.Value(constants == mConstantSignatures.end() ? uint64_t{0} : constants->second);
    signature.Value(mLast.blendMode);
    signature.Value(mLast.scissorEnabled);
    if (mLast.scissorEnabled) {
        const math::Rect& r = mLast.scissorRect;
        const float rect[4] = {r.x * mLast.scaleX + mLast.offsetX, r.y * mLast.scaleY + mLast.offsetY,
                               r.width * mLast.scaleX, r.height * mLast.scaleY};
        signature.Value(rect);
    }
    // A depth test lets a draw's pixels depend on draws far from it.
    if (mLast.depthEnabled) mDamage.MarkUnknown();

    // The vertices the draw reads, from the blocks still locked for this
    // frame; a buffer written in an earlier frame cannot be read here.
    const VertexBufferImpl* vertexBuffer = mLast.vertexBuffer;
    const IndexBufferImpl* indexBuffer = mBatch.indexed ? mLast.indexBuffer : nullptr;
    const VertexFormat* format = vertexBuffer ? GetVertexFormat(vertexBuffer->GetFormatIndex()) : nullptr;
    const uint8_t* vertices = vertexBuffer ? static_cast<const Buffer*>(vertexBuffer)->mData : nullptr;
    const uint8_t* indices = indexBuffer ? static_cast<const Buffer*>(indexBuffer)->mData : nullptr;
    const uint32_t indexSize = indexBuffer ? static_cast<uint32_t>(indexBuffer->GetIndexSize()) : 0;
    const uint64_t elements = PrimitiveElementCount(mBatch.type, mBatch.count);
    const uint64_t firstVertex = mBatch.indexed ? mBatch.lowestVertex : mBatch.start;
    const uint64_t vertexCount = mBatch.indexed ? mBatch.vertexCount : elements;
    const bool readable =
        format && vertices && format->positionComponents >= 3 &&
        firstVertex + vertexCount <= static_cast<uint64_t>(vertexBuffer->GetUsed()) &&
        (!mBatch.indexed || (indices && (indexSize == 2 || indexSize == 4) &&
                             mBatch.start + elements <= static_cast<uint64_t>(indexBuffer->GetUsed())));
    if (!readable) {
        mDamage.MarkUnknown();
        return;
    }
    const auto stride = static_cast<std::size_t>(format->stride);
    // The vertex index of the draw's element k.
    auto indexAt = [&](uint64_t k) -> uint64_t {
        if (!mBatch.indexed) return mBatch.start + k;
        const uint8_t* at = indices + (mBatch.start + k) * indexSize;
        if (indexSize == 2) {
            uint16_t half = 0;
            std::memcpy(&half, at, 2);
            return half;
        }
        uint32_t word = 0;
        std::memcpy(&word, at, 4);
        return word;
    };
    signature.Value(vertexBuffer->GetFormatIndex());
    signature.Bytes(vertices + firstVertex * stride, vertexCount * stride);
    // Relative to the draw's first vertex: the same sprites at another place
    // in the buffer are the same draw.
    if (mBatch.indexed)
        for (uint64_t k = 0; k < elements; ++k) signature.Value(indexAt(k) - firstVertex);
    if (!mStreamMarks.back().back) {
        ChainTargetMark(signature.Get());
        return;
    }
    int width = 0, height = 0;
    if (!KeepsBackBuffer(width, height)) {
        mDamage.MarkUnknown();
        return;
    }

    // A vertex's place in device pixels, through the screen's projection
    // (positions are multiplied as row vectors, as the shaders do).
    const float* m = mProjection.m;
    auto pixelOf = [&](uint64_t index, float& px, float& py) {
        if (index < firstVertex || index >= firstVertex + vertexCount) return false;
        float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(p, vertices + index * stride + static_cast<std::size_t>(format->positionOffset),
                    sizeof(float) * static_cast<std::size_t>(std::min(format->positionComponents, 4)));
        const float cx = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + p[3] * m[12];
        const float cy = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + p[3] * m[13];
        const float cw = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + p[3] * m[15];
        if (!(cw > 1e-6f) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
        px = (cx / cw + 1.0f) * 0.5f * static_cast<float>(width);
        py = (1.0f - cy / cw) * 0.5f * static_cast<float>(height);
        return true;
    };

    // Each primitive's box; primitives that touch share a piece, so a sprite
    // is one piece and scattered particles are many. In an opaque triangle
    // list each pair of triangles that tiles a rectangle hides what earlier
    // draws put there.
    const PixelBox screen{0, 0, width, height};
    const bool findsCovers = mLast.blendMode == BLEND_OPAQUE && mBatch.type == PRIMITIVE_TRIANGLE_LIST;
    mPieces.clear();
    mCovers.clear();
    PixelBox drawBox;
    float x[6], y[6];  // the corners of this triangle and the one before
    for (uint32_t primitive = 0; primitive < mBatch.count; ++primitive) {
        uint64_t corner[3];
        const int corners = PrimitiveCorners(mBatch.type, primitive, corner);
        float* px = x + (primitive % 2) * 3;
        float* py = y + (primitive % 2) * 3;
        for (int i = 0; i < corners; ++i) {
            if (corner[i] >= elements || !pixelOf(indexAt(corner[i]), px[i], py[i])) {
                mDamage.MarkUnknown();
                return;
            }
        }
        const PixelBox box =
            PixelBox::Around(*std::min_element(px, px + corners), *std::min_element(py, py + corners),
                             *std::max_element(px, px + corners), *std::max_element(py, py + corners), kPrimitiveMargin)
                .Intersection(screen);
        if (!box.IsEmpty()) {
            if (!mPieces.empty() && mPieces.back().Intersects(box))
                mPieces.back() = mPieces.back().Union(box);
            else
                mPieces.push_back(box);
            drawBox = drawBox.Union(box);
        }
        PixelBox cover;
        if (findsCovers && primitive % 2 == 1 && FrameDamage::TiledBox(x, y, cover) &&
            !cover.Intersection(screen).IsEmpty())
            mCovers.push_back(cover.Intersection(screen));
    }
    mStreamMarks.back().box = drawBox;
    mDamage.AddMark(signature.Get(), mPieces, mCovers);
}

bool Render::FindDamage(std::vector<PixelBox>& boxes) {
    boxes.clear();
    int width = 0, height = 0;
    if (!mSkipUnchangedFrames || mFullFrameDue || !KeepsBackBuffer(width, height) ||
        mTextureGeneration != mLastTextureGeneration || mReferenceSignature != mLastReferenceSignature ||
        mTargetSignature != mLastTargetSignature)
        return false;
    if (!mDamage.Compare(kMaxDamageBoxes, boxes)) return false;
    // Nothing differs but draws on targets, which only a whole frame
    // replays as they were.
    if (boxes.empty() && mTargetMarks != 0) return false;
    int64_t area = 0;
    for (const PixelBox& box : boxes) area += box.Area();
    return static_cast<double>(area) <= kMaxDamageShare * static_cast<double>(width) * height;
}

QNResultEnum Render::ReplayPartly(const std::vector<PixelBox>& boxes) {
    QNResultEnum result = QN_OK;
    mReplayDamage = &boxes;
    for (std::size_t i = 0; i < boxes.size() && result == QN_OK; ++i) {
        mReplayBox = &boxes[i];
        // Targets are drawn once, in the first pass, as a whole frame would.
        mReplaySkipsTargets = i > 0;
        mReplayHoldsPresent = i + 1 < boxes.size();
        mReplayMark = 0;
        SetDamageClip(mReplayBox);
        mCommands.Seek(0, 0);
        result = ReplayCommands(mCommands);
    }
    SetDamageClip(nullptr);
    mReplayBox = nullptr;
    mReplayDamage = nullptr;
    mReplaySkipsTargets = false;
    mReplayHoldsPresent = false;
    if (result == QN_OK) mDamageBoxes = boxes;
    return result;
}

void Render::SetSkipUnchangedFrames(bool skip) {
    mSkipUnchangedFrames = skip;
    mFullFrameDue = true;
}

void Render::NoteBufferUpload(const Buffer* buffer, const uint8_t* data, std::size_t bytes) {
    if (!mSkipUnchangedFrames) return;
    // Which buffer, how much, and the bytes themselves.
    const uint64_t head[2] = {static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buffer)), bytes};
    const auto* headBytes = reinterpret_cast<const uint8_t*>(head);
    mUploads.insert(mUploads.end(), headBytes, headBytes + sizeof(head));
    if (data && bytes) mUploads.insert(mUploads.end(), data, data + bytes);
}

void Render::NoteReferencedValue(const void* value, std::size_t bytes) {
    if (mSkipUnchangedFrames && value && bytes) mReferences.emplace_back(value, bytes);
}

bool Render::IsUnchangedFrame(uint32_t length) const {
    return mSkipUnchangedFrames && !mFullFrameDue && mTextureGeneration == mLastTextureGeneration &&
           length == mLastCommands.size() && mUploads == mLastUploads &&
           std::equal(mLastCommands.begin(), mLastCommands.end(), mCommands.GetData());
}

void Render::RememberFrame(uint32_t length) {
    mFullFrameDue = false;
    if (!mSkipUnchangedFrames) return;
    mLastCommands.assign(mCommands.GetData(), mCommands.GetData() + length);
    mLastUploads.swap(mUploads);
    mLastTextureGeneration = mTextureGeneration;
    mLastReferenceSignature = mReferenceSignature;
    mLastTargetSignature = mTargetSignature;
    mDamage.Remember();
}

QNResultEnum Render::ReplayCommands(base::Stream& stream) {
    for (;;) {
        uint32_t opcode = 0;
        if (!ReadOperand(stream, opcode)) {
            QN_LOG_ERROR(L"Render: the frame's commands end without an end command\n");
            return QN_FAIL;
        }
        bool ended = false;
        if (QNResultEnum r = ReplayOne(opcode, stream, ended)) return r;
        if (ended) return QN_OK;
    }
}

bool Render::ReplaysNextMark() {
    if (!mReplayBox) return true;
    // The marks were taken as the stream was written, one per draw or clear.
    if (mReplayMark >= mStreamMarks.size()) return true;
    const StreamMark& mark = mStreamMarks[mReplayMark++];
    if (!mark.back) return !mReplaySkipsTargets;
    return mark.box.Intersects(*mReplayBox);
}

QNResultEnum Render::ReplayOne(uint32_t opcode, base::Stream& s, bool& ended) {
    switch (opcode) {
        case OPCODE_CLEAR: {
            uint32_t flags = 0, stencil = 0;
            math::Color color{};
            float depth = 0.0f;
            if (!ReadOperand(s, flags) || !ReadOperand(s, color.r) || !ReadOperand(s, color.g) ||
                !ReadOperand(s, color.b) || !ReadOperand(s, color.a) || !ReadOperand(s, depth) ||
                !ReadOperand(s, stencil))
                return QN_FAIL;
            if (!ReplaysNextMark()) return QN_OK;
            return DoClear(flags, &color, depth, stencil);
        }
        case OPCODE_BEGIN_SCENE:
            return DoBeginScene();
        case OPCODE_END_SCENE:
            return DoEndScene();
        case OPCODE_PRESENT:
            return mReplayHoldsPresent ? QN_OK : DoPresent();
        case OPCODE_SET_RENDER_TARGET: {
            Texture* texture = nullptr;
            if (!ReadPointer(s, texture)) return QN_FAIL;
            return DoSetRenderTarget(texture);
        }
        case OPCODE_SET_BACK_BUFFER:
            return DoSetRenderTarget(nullptr);
        case OPCODE_SET_SHADER_IMPL: {
            ShaderImpl* impl = nullptr;
            if (!ReadPointer(s, impl)) return QN_FAIL;
            return DoSetShaderImpl(impl);
        }
        case OPCODE_SHADER_CONSTANTS: {
            ShaderImpl* impl = nullptr;
            if (!ReadPointer(s, impl) || !impl) return QN_FAIL;
            return impl->ReadVariables(s);
        }
        case OPCODE_SET_VERTEX_FORMAT: {
            uint32_t format = 0;
            if (!ReadOperand(s, format)) return QN_FAIL;
            return DoSetVertexFormat(format);
        }
        case OPCODE_SET_VERTEX_BUFFER: {
            VertexBufferImpl* buffer = nullptr;
            if (!ReadPointer(s, buffer)) return QN_FAIL;
            return DoSetVertexBuffer(buffer);
        }
        case OPCODE_SET_INDEX_BUFFER: {
            IndexBufferImpl* buffer = nullptr;
            if (!ReadPointer(s, buffer)) return QN_FAIL;
            return DoSetIndexBuffer(buffer);
        }
        case OPCODE_SET_BLEND_MODE: {
            uint32_t mode = 0;
            if (!ReadOperand(s, mode)) return QN_FAIL;
            return DoSetBlendMode(mode);
        }
        case OPCODE_SCISSOR_ENABLE: {
            bool enable = false;
            if (!ReadBool(s, enable)) return QN_FAIL;
            return DoEnableScissor(enable);
        }
        case OPCODE_SCISSOR_RECT: {
            int32_t r[4];
            if (!ReadOperand(s, r[0]) || !ReadOperand(s, r[1]) || !ReadOperand(s, r[2]) || !ReadOperand(s, r[3]))
                return QN_FAIL;
            return DoSetScissorRect(r[0], r[1], r[2], r[3]);
        }
        case OPCODE_DEPTH: {
            bool enable = false, write = false;
            if (!ReadBool(s, enable)) return QN_FAIL;
            if (enable && !ReadBool(s, write)) return QN_FAIL;
            return DoSetDepth(enable, write);
        }
        case OPCODE_DRAW: {
            uint32_t type = 0, start = 0, count = 0;
            if (!ReadOperand(s, type) || !ReadOperand(s, start) || !ReadOperand(s, count)) return QN_FAIL;
            if (!ReplaysNextMark()) return QN_OK;
            return DoDrawPrimitive(type, start, count);
        }
        case OPCODE_DRAW_INDEXED: {
            uint32_t v[6];
            for (uint32_t& x : v)
                if (!ReadOperand(s, x)) return QN_FAIL;
            if (!ReplaysNextMark()) return QN_OK;
            return DoDrawIndexedPrimitive(v[0], v[1], v[2], v[3], v[4], v[5]);
        }
        case OPCODE_END:
            ended = true;
            return QN_OK;
        default:
            // Reserved or unknown: nothing to read.
            return QN_OK;
    }
}

void Render::ResetState() {
    // The device's state, and perhaps its picture, start again.
    mFullFrameDue = true;
    mReferences.clear();
    mConstantSignatures.clear();
    StartMarks();
    RenderState defaults;
    defaults.scaleX = mScreenScaleX;
    defaults.scaleY = mScreenScaleY;
    defaults.offsetX = mScreenOffsetX;
    defaults.offsetY = mScreenOffsetY;
    mLast = defaults;
    mWanted = defaults;
    mStateChanged = false;
    mLastApplied = nullptr;
    mTargetInStream = nullptr;
    mTargetInStreamKnown = true;
}

resource::ResourcePtr<Shader> Render::GetShaderGeom() const {
    return resource::ResourcePtr<Shader>(mShaderGeom, nullptr);
}

resource::ResourcePtr<ShaderTextured> Render::GetShaderTexturedMult() const {
    return resource::ResourcePtr<ShaderTextured>(mShaderTexturedMult, nullptr);
}

resource::ResourcePtr<ShaderTextured> Render::GetShaderTexturedTint() const {
    return resource::ResourcePtr<ShaderTextured>(mShaderTexturedTint, nullptr);
}

QNResultEnum Render::CreateRenderTarget(int width, int height, Image*& out, bool ownProjection) {
    out = nullptr;
    Texture* created = nullptr;
    if (QNResultEnum r = CreateTexture(created)) return r;
    std::unique_ptr<Texture> texture(created);
    if (!texture) return QN_FAIL;
    if (QNResultEnum r = texture->CreateRenderTarget(width, height)) return r;
    // The image takes the texture over.
    out = new Image(texture.release());
    const Texture* target = out->GetTexture();
    // The target was created with a non-zero size, so its projection cannot fail.
    if (ownProjection)
        static_cast<void>(MakeProjection(static_cast<float>(target->GetWidth()),
                                         static_cast<float>(target->GetHeight()), false, out->GetTargetProjection()));
    return QN_OK;
}

QNResultEnum Render::CreateImage(const std::wstring& name, file::ImageContainer* container, Image*& out,
                                 base::ImageInfo* info) {
    out = nullptr;
    // Recorded here, where it is asked for: a loaded texture is not looked up
    // again.
    if (base::NameRecorder::IsRecording()) {
        if (container)
            base::NameRecorder::Record(base::NameKind::Entry, name, container->GetPicturePath());
        else
            base::NameRecorder::Record(base::NameKind::File, name);
    }
    const std::wstring resourceName = container ? container->GetPath() + name : name;
    resource::ResourcePtr<resource::ResourceTexture> texture =
        resource::ResourceManager::Instance()->Get<resource::ResourceTexture>(resourceName);
    if (!texture) {
        QN_LOG_ERROR(L"Render::CreateImage: no texture resource for \"%s\"\n") % resourceName;
        return QN_FAIL;
    }
    // Plain setters: they always succeed.
    static_cast<void>(texture->SetRender(this));
    if (container) static_cast<void>(texture->SetFolder(container, name));
    if (!texture->IsLoaded()) {
        if (QNResultEnum r = texture->Load()) return r;
    } else if (QNResultEnum r = texture->RestorePixels()) {
        return r;
    }
    auto image = std::make_unique<Image>();
    if (QNResultEnum r = image->Assign(texture)) return r;
    if (info) *info = texture->GetImageInfo();
    out = image.release();
    return QN_OK;
}

void Render::RegisterBuffer(Buffer* buffer) { mBuffers.push_back(buffer); }

void Render::UnregisterBuffer(Buffer* buffer) {
    RemoveFirst(mBuffers, buffer);
    for (RenderState* state : {&mWanted, &mLast}) {
        if (state->vertexBuffer == buffer) state->vertexBuffer = nullptr;
        if (state->indexBuffer == buffer) state->indexBuffer = nullptr;
    }
}

void Render::RegisterTexture(Texture* texture) {
    mTextures.push_back(texture);
    NoteTextureChange();
}

void Render::ForgetTextureInShaders(Texture* texture) {
    for (ShaderImpl* impl : mShaderImpls) impl->ForgetTexture(texture);
}

void Render::UnregisterTexture(Texture* texture) {
    // Another texture may be made at its address.
    NoteTextureChange();
    RemoveFirst(mTextures, texture);
    ForgetTextureInShaders(texture);
    if (mWanted.target == texture) mWanted.target = nullptr;
    if (mLast.target == texture) mLast.target = nullptr;
    if (mTargetInStream == texture) {
        mTargetInStream = nullptr;
        mTargetInStreamKnown = false;
        mStateChanged = true;
    }
}

void Render::RegisterShaderImpl(ShaderImpl* impl) { mShaderImpls.push_back(impl); }

void Render::UnregisterShaderImpl(ShaderImpl* impl) {
    RemoveFirst(mShaderImpls, impl);
    // Never notify a shader that is gone.
    if (mWanted.shaderImpl == impl) mWanted.shaderImpl = nullptr;
    if (mLast.shaderImpl == impl) mLast.shaderImpl = nullptr;
}

void Render::DestroyDeviceObjects() {
    for (BufferDoubleCacheBase*& cache : mVertexCaches) {
        delete cache;
        cache = nullptr;
    }
    mVertexCaches.clear();
    delete mIndexCache;
    mIndexCache = nullptr;
    auto destroy = [](auto*& shader) {
        if (!shader) return;
        static_cast<void>(shader->UnLoad());  // teardown: the shader goes either way
        delete shader;
        shader = nullptr;
    };
    destroy(mShaderGeom);
    destroy(mShaderTexturedMult);
    destroy(mShaderTexturedTint);
}

BufferDoubleCacheBase* Render::GetVertexCacheBase(int formatIndex) const {
    if (formatIndex < 0 || static_cast<std::size_t>(formatIndex) >= mVertexCaches.size()) return nullptr;
    return mVertexCaches[static_cast<std::size_t>(formatIndex)];
}

QNResultEnum Render::LoseDeviceObjects() {
    QNResultEnum result = QN_OK;
    for (Buffer* buffer : std::vector<Buffer*>(mBuffers)) {
        const QNResultEnum r = buffer->OnLostDevice();
        if (!result) result = r;
    }
    for (Texture* texture : std::vector<Texture*>(mTextures)) {
        const QNResultEnum r = texture->OnLostDevice();
        if (!result) result = r;
    }
    for (ShaderImpl* impl : std::vector<ShaderImpl*>(mShaderImpls)) {
        const QNResultEnum r = impl->OnLostDevice();
        if (!result) result = r;
    }
    return result;
}

QNResultEnum Render::ResetDeviceObjects() {
    QNResultEnum result = QN_OK;
    for (Buffer* buffer : std::vector<Buffer*>(mBuffers)) {
        const QNResultEnum r = buffer->OnResetDevice();
        if (!result) result = r;
    }
    for (Texture* texture : std::vector<Texture*>(mTextures)) {
        const QNResultEnum r = texture->OnResetDevice();
        if (!result) result = r;
    }
    for (ShaderImpl* impl : std::vector<ShaderImpl*>(mShaderImpls)) {
        const QNResultEnum r = impl->OnResetDevice();
        if (!result) result = r;
    }
    ResetState();
    return result;
}

}  // namespace render
