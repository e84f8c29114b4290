#include "Core/Render/Render.h"

#include <algorithm>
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
    mScreenWidth = static_cast<int>(param.width);
    mScreenHeight = static_cast<int>(param.height);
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
    mFrameSkip.DropFrame();
    mDamage.Begin();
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
    if (ok && mFrameSkip.IsEnabled()) mDamage.MarkClear(*this, flags, c, depth, stencil);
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
        if (ok && mFrameSkip.IsEnabled()) mDamage.MarkDraw(*this);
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
        if (mFrameSkip.IsEnabled()) ok = mDamage.SignConstants(*mWanted.shaderImpl) && ok;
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
        std::vector<PixelBox> damage;
        const FrameSkip::Verdict verdict = mFrameSkip.Judge(mCommands.GetData(), length, *this, mDamage, damage);
        if (verdict == FrameSkip::Verdict::Skip) {
            result = QN_OK;
            OnFrameSkipped();
        } else {
            const bool partial = verdict == FrameSkip::Verdict::Partial;
            if (partial) {
                result = mReplay.ReplayPartly(*this, mCommands, mDamage.GetStreamMarks(), damage);
            } else {
                mCommands.Seek(0, 0);
                result = ReplayCommands(mCommands);
            }
            if (result == QN_OK)
                mFrameSkip.Replayed(mCommands.GetData(), length, partial, mDamage);
            else
                mFrameSkip.ForceFullFrame();
        }
    }
    // A failed frame must not be replayed again with the next one.
    mCommands.Seek(0, 0);
    mFrameSkip.EndFrame();
    mDamage.Begin();
    return result;
}

void Render::ResetState() {
    // The device's state, and perhaps its picture, start again.
    mFrameSkip.DropFrame();
    mDamage.ForgetConstants();
    mDamage.Begin();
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
