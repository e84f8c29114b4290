#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4.h"
#include "Core/Math/Rect.h"
#include "Core/Render/CommandBuffer.h"
#include "Core/Render/FrameDamage.h"
#include "Core/Render/FrameReplay.h"
#include "Core/Render/FrameSkip.h"
#include "Core/Render/RenderState.h"
#include "Core/Resource/ResourcePtr.h"

namespace app {
class Window;
}
namespace base {
class ImageInfo;
}
namespace file {
class ImageContainer;
}

namespace render {

class Buffer;
class BufferDoubleCacheBase;
class Image;
class IndexBufferImpl;
class Shader;
class ShaderImpl;
class ShaderTextured;
class Texture;
class VertexBufferImpl;
class VertexFormat;

enum PrimitiveType : uint32_t {
    PRIMITIVE_POINT_LIST = 0,
    PRIMITIVE_LINE_LIST = 1,
    PRIMITIVE_LINE_STRIP = 2,
    PRIMITIVE_TRIANGLE_LIST = 3,
    PRIMITIVE_TRIANGLE_STRIP = 4,
    PRIMITIVE_TRIANGLE_FAN = 5,
    PRIMITIVE_NONE = 6,
};

// Vertices (or indices) that count primitives of the type take.
inline uint64_t PrimitiveElementCount(uint32_t type, uint32_t count) {
    if (count == 0) return 0;
    switch (type) {
        case PRIMITIVE_POINT_LIST:
            return count;
        case PRIMITIVE_LINE_LIST:
            return 2ull * count;
        case PRIMITIVE_LINE_STRIP:
            return count + 1ull;
        case PRIMITIVE_TRIANGLE_STRIP:
        case PRIMITIVE_TRIANGLE_FAN:
            return count + 2ull;
        default:
            return 3ull * count;
    }
}

enum ClearFlag : uint32_t {
    CLEAR_TARGET = 1,
    CLEAR_DEPTH = 2,
    CLEAR_STENCIL = 4,
};

// How the framework sets the renderer up.
struct RenderInitParam {
    uint32_t width = 0;
    uint32_t height = 0;
    bool windowed = true;
    // When false the projection below is used as it stands.
    bool buildProjection = true;
    math::Matrix4 projection;
    // Design space to device pixels.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// What the device offers, filled by the implementation's InitRender.
struct RenderCaps {
    uint32_t maxPrimitiveCount = 0;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxVertexIndex = 0;  // must be above 0xFFFE
    bool moreThanTwoTextureStages = false;
    bool vertexShader10 = false;
    bool vertexShader20 = false;
    bool pixelShader10 = false;
    bool pixelShader20 = false;
    bool dxt1 = false;
    bool dxt2 = false;
    bool dxt3 = false;
    bool dxt4 = false;
    bool dxt5 = false;
    bool scissorTest = false;
    bool anisotropicMin = false;
    bool anisotropicMag = false;
};

// The draw being merged: consecutive list draws with contiguous elements and
// no state change between them grow one batch.
struct PendingBatch {
    bool indexed = false;
    uint32_t type = PRIMITIVE_NONE;
    uint32_t start = 0;  // first vertex, or first index when indexed
    uint32_t count = 0;  // primitives
    uint32_t lowestVertex = 0;
    uint32_t vertexCount = 0;
};

// The abstract renderer. A frame is recorded into a command stream (only the
// changes of device state, and merged draws) and replayed at its end through
// the Do operations, which are all that a device implementation supplies
// besides its Create operations. Nothing reaches the device while a frame is
// being built.
class Render {
public:
    Render();
    // Destroys what DestroyDeviceObjects has not; textures, buffers and
    // shaders that outlive the renderer forget it.
    virtual ~Render();
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // The implementation creates its device first and then calls this base
    // part: built-in shaders, buffer caches, projection, screen mapping and
    // the default state.
    virtual QNResultEnum InitRender(app::Window* window, const RenderInitParam& param);
    virtual QNResultEnum PrepareSwitchScreenMode() = 0;
    virtual QNResultEnum SwitchScreenMode(const RenderInitParam& param) = 0;
    // Design pixels with y down to clip space, for row vectors. 1 for a size
    // that is not positive (out stays the identity).
    virtual QNResultEnum MakeProjection(float width, float height, bool unused, math::Matrix4& out);
    virtual QNResultEnum CreateTexture(Texture*& out) = 0;
    virtual QNResultEnum CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                          ShaderImpl*& out) = 0;
    virtual QNResultEnum CreateShaderImplGeom(ShaderImpl*& out) = 0;
    virtual QNResultEnum CreateShaderImplTexturedMult(ShaderImpl*& out) = 0;
    virtual QNResultEnum CreateShaderImplTexturedTint(ShaderImpl*& out) = 0;
    virtual QNResultEnum CreateVertexBufferImpl(const VertexFormat& format, int vertexCount, bool dynamic,
                                                VertexBufferImpl*& out) = 0;
    virtual QNResultEnum CreateIndexBufferImpl(int indexSize, int indexCount, bool dynamic, IndexBufferImpl*& out) = 0;

    // The device operations, performed only by the replay.
    virtual bool DoCheckDevice() = 0;
    virtual QNResultEnum DoClear(uint32_t flags, const math::Color* color, float depth, uint32_t stencil) = 0;
    virtual QNResultEnum DoBeginScene() = 0;
    virtual QNResultEnum DoEndScene() = 0;
    virtual QNResultEnum DoPresent() = 0;
    // Null selects the back buffer.
    virtual QNResultEnum DoSetRenderTarget(Texture* texture) = 0;
    virtual QNResultEnum DoSetShaderImpl(ShaderImpl* impl) = 0;
    virtual QNResultEnum DoSetVertexFormat(uint32_t formatIndex) = 0;
    virtual QNResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) = 0;
    virtual QNResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) = 0;
    virtual QNResultEnum DoSetBlendMode(uint32_t mode) = 0;
    virtual QNResultEnum DoEnableScissor(bool enable) = 0;
    // Device pixels.
    virtual QNResultEnum DoSetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual QNResultEnum DoSetDepth(bool enable, bool write) = 0;
    virtual QNResultEnum DoDrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual QNResultEnum DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t startIndex,
                                                uint32_t primitiveCount, uint32_t lowestVertex,
                                                uint32_t vertexCount) = 0;
    // Called by BeginScene once the scene is open.
    virtual QNResultEnum OnBeginScene() { return QN_OK; }
    // A design-space rectangle in device pixels (x, y, width, height), with
    // the wanted state's scale and offset, truncated toward zero.
    virtual QNResultEnum ToScreenRect(const math::Rect& rect, int32_t out[4]);

    // False when the device cannot draw this frame: the recording so far is
    // dropped and the caller skips the frame.
    [[nodiscard]] bool CheckDevice();
    QNResultEnum BeginScene();
    // Records the wanted target first when the stream is on another one.
    QNResultEnum Clear(uint32_t flags, const math::Color* color, float depth, uint32_t stencil);
    // The context's target (with its scale and offset) becomes the wanted
    // one when it differs.
    void SetTarget(const RenderState& state);
    // The context's state block becomes the wanted state. The block last
    // applied is skipped unless forced.
    QNResultEnum SetState(RenderState* state, bool force);
    QNResultEnum DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount);
    QNResultEnum DrawIndexedPrimitive(uint32_t type, uint32_t startIndex, uint32_t primitiveCount,
                                      uint32_t lowestVertex, uint32_t vertexCount);
    QNResultEnum EndScene();
    QNResultEnum Present();
    // Waits until the device has drawn what was replayed so far. A texture
    // deleted after it gives its memory back at once, where a driver that
    // draws later (a software one holds a whole scene until it is flushed)
    // would keep it until the next frame is presented.
    virtual void FinishReplayed() {}
    // Ends the recording and replays it; the stream is rewound afterwards
    // whether the replay failed or not. A frame that would draw exactly what
    // the last replayed one drew is neither replayed nor presented (see
    // SetSkipUnchangedFrames); one that differs only in some draws is
    // replayed only where those draw (see GetPartialFrameCount).
    QNResultEnum ExecuteCommands();
    // Performs the commands from the stream's position on (see
    // FrameReplay::Replay).
    QNResultEnum ReplayCommands(base::Stream& stream) { return mReplay.Replay(*this, stream); }
    QNResultEnum FlushBatch();
    QNResultEnum WriteStateChanges();
    // Both state copies become the defaults (the device's state after a
    // reset), with the screen's scale and offset.
    void ResetState();

    // The unchanged-frame skip (see FrameSkip), off until turned on (the
    // game does).
    void SetSkipUnchangedFrames(bool skip) { mFrameSkip.SetEnabled(skip); }
    // The next frame is replayed and presented whatever it holds: the
    // window's picture was lost or changed under it (expose, resize, mode
    // switch, lost device).
    void ForceFullFrame() { mFrameSkip.ForceFullFrame(); }
    // Frames skipped since the renderer started.
    uint64_t GetSkippedFrameCount() const { return mFrameSkip.GetSkippedFrameCount(); }
    // Frames replayed to the end since the renderer started.
    uint64_t GetReplayedFrameCount() const { return mFrameSkip.GetReplayedFrameCount(); }
    // Of those, the frames drawn only where they differ from the last one:
    // with the skip on, on a device that keeps its back buffer, a frame
    // whose draws are the last one's but for some that moved, faded or came
    // and went is replayed inside the boxes those cover (old places and
    // new), each box a pass of the draws that reach it.
    uint64_t GetPartialFrameCount() const { return mFrameSkip.GetPartialFrameCount(); }
    // The boxes the last partial frame was drawn in.
    const std::vector<PixelBox>& GetLastDamage() const { return mReplay.GetLastBoxes(); }
    // While a partial frame replays, the boxes it is drawn in (its present
    // may show only those); null while a whole frame replays.
    const std::vector<PixelBox>* GetReplayDamage() const { return mReplay.GetBoxes(); }
    // A buffer's block reaching the device (Buffer calls it at unlock).
    void NoteBufferUpload(const Buffer* buffer, const uint8_t* data, std::size_t bytes) {
        mFrameSkip.NoteBufferUpload(buffer, data, bytes);
    }
    // An object the recorded frame points to, read at its replay (a shader
    // variable's matrix): its bytes as they are then belong to the frame.
    void NoteReferencedValue(const void* value, std::size_t bytes) { mFrameSkip.NoteReferencedValue(value, bytes); }
    // A texture made, written or destroyed (Texture calls it).
    void NoteTextureChange() { mFrameSkip.NoteTextureChange(); }

    // Handles to the built-in shaders that count nothing.
    resource::ResourcePtr<Shader> GetShaderGeom() const;
    resource::ResourcePtr<ShaderTextured> GetShaderTexturedMult() const;
    resource::ResourcePtr<ShaderTextured> GetShaderTexturedTint() const;

    // An off-screen target image, with a projection of its own when asked.
    QNResultEnum CreateRenderTarget(int width, int height, Image*& out, bool ownProjection);
    // The one road from a name to an image: the texture resource of that
    // name (in the container, when given) is shared and loaded once. The
    // texture's description is copied to info when asked.
    QNResultEnum CreateImage(const std::wstring& name, file::ImageContainer* container, Image*& out,
                             base::ImageInfo* info);

    void RegisterBuffer(Buffer* buffer);
    void UnregisterBuffer(Buffer* buffer);
    void RegisterTexture(Texture* texture);
    // Also clears the texture from every shader variable and from the
    // tracked state, so a new texture at its address is never taken for it.
    void UnregisterTexture(Texture* texture);
    // Clears the texture from every shader variable: the device object it
    // stood for is gone (its pixels were given back), so the next draw with
    // it sets it again.
    void ForgetTextureInShaders(Texture* texture);
    void RegisterShaderImpl(ShaderImpl* impl);
    void UnregisterShaderImpl(ShaderImpl* impl);

    // Deletes the buffer caches and the built-in shaders. The
    // implementation's destructor calls it while its device still exists.
    void DestroyDeviceObjects();

    BufferDoubleCacheBase* GetVertexCacheBase(int formatIndex) const;
    BufferDoubleCacheBase* GetIndexCacheBase() const { return mIndexCache; }
    const math::Matrix4& GetProjection() const { return mProjection; }
    // The screen's size in pixels, as the projection was made for.
    int GetScreenWidth() const { return mScreenWidth; }
    int GetScreenHeight() const { return mScreenHeight; }
    // Whether the screen's rows are laid out the other way up from a
    // target's: an edge through the centres of a row of pixels then covers
    // that row on the one and not on the other.
    virtual bool ScreenRowsTurned() const { return false; }
    // The target the frames draw the design into, drawn onto the screen at
    // their end; null while they draw onto the screen. Pictures made ahead
    // of a frame are made in its pixels. The owner clears it before the
    // target goes.
    void SetFrameTarget(Image* target) { mFrameTarget = target; }
    const Image* GetFrameTarget() const { return mFrameTarget; }
    float GetScreenScaleX() const { return mScreenScaleX; }
    float GetScreenScaleY() const { return mScreenScaleY; }
    float GetScreenOffsetX() const { return mScreenOffsetX; }
    float GetScreenOffsetY() const { return mScreenOffsetY; }
    bool IsSceneOpen() const { return mSceneOpen; }
    const RenderCaps& GetCaps() const { return mCaps; }
    const RenderState& GetLastRecordedState() const { return mLast; }
    const PendingBatch& GetPendingBatch() const { return mBatch; }
    Texture* GetTargetInStream() const { return mTargetInStream; }
    CommandBuffer& GetCommandBuffer() { return mCommands; }
    const std::vector<Buffer*>& GetBuffers() const { return mBuffers; }
    const std::vector<Texture*>& GetTextures() const { return mTextures; }
    const std::vector<ShaderImpl*>& GetShaderImpls() const { return mShaderImpls; }

protected:
    // The frame's parts ask the device whether it keeps its back buffer and
    // set its damage clip.
    friend class FrameDamage;
    friend class FrameReplay;

    // Device loss and reset reach every registered buffer, texture and
    // shader, in that order; the reset also brings the state copies back to
    // the defaults.
    QNResultEnum LoseDeviceObjects();
    QNResultEnum ResetDeviceObjects();
    // A frame was skipped as unchanged: nothing was presented.
    virtual void OnFrameSkipped() {}
    // True when the back buffer keeps its pixels from one presented frame
    // to the next (the device draws into a picture of its own and copies it
    // to the window), with its size in pixels: only then may a frame be
    // drawn only where it changed.
    virtual bool KeepsBackBuffer(int& width, int& height) const {
        width = height = 0;
        return false;
    }
    // Limits what the replay draws into the back buffer, clears included, to
    // a box of device pixels (row 0 at the top) on top of the recorded
    // scissor; null lifts the limit. A device that keeps no back buffer
    // draws whole frames only, so the default has nothing to limit.
    virtual void SetDamageClip(const PixelBox*) {}
    // The screen projection (built for the size, or the given one) and the
    // design-to-device mapping, as InitRender takes them; screen mode
    // switches take them again.
    void SetScreenParam(const RenderInitParam& param);

    RenderCaps mCaps;
    // Whether a change of render target resets the device's scissor, so that
    // the scissor must be recorded again after one.
    bool mTargetChangeResetsScissor = true;

private:
    QNResultEnum WriteTarget(Texture* target);

    FrameSkip mFrameSkip;
    FrameDamage mDamage;
    FrameReplay mReplay;

    RenderState mLast;
    RenderState mWanted;
    bool mStateChanged = false;
    RenderState* mLastApplied = nullptr;
    Texture* mTargetInStream = nullptr;
    // False after the target in stream was destroyed: the device's target is
    // then unknown and must be recorded again.
    bool mTargetInStreamKnown = true;
    CommandBuffer mCommands;
    bool mSceneOpen = false;
    PendingBatch mBatch;
    math::Matrix4 mProjection;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    Image* mFrameTarget = nullptr;
    float mScreenScaleX = 1.0f;
    float mScreenScaleY = 1.0f;
    float mScreenOffsetX = 0.0f;
    float mScreenOffsetY = 0.0f;
    Shader* mShaderGeom = nullptr;
    ShaderTextured* mShaderTexturedMult = nullptr;
    ShaderTextured* mShaderTexturedTint = nullptr;
    std::vector<BufferDoubleCacheBase*> mVertexCaches;
    BufferDoubleCacheBase* mIndexCache = nullptr;
    std::vector<Buffer*> mBuffers;
    std::vector<Texture*> mTextures;
    std::vector<ShaderImpl*> mShaderImpls;
};

}  // namespace render
