#pragma once

#include <cstdint>
#include <vector>

#include "Core/Render/GL/BackBufferGL.h"
#include "Core/Render/GL/VertexStreamGL.h"
#include "Core/Render/Render.h"

namespace render {

// What every GL device object does when its context is about to go: delete
// its GL names while the context is still current, and forget them, so that
// nothing calls GL afterwards.
class GLDeviceObject {
public:
    virtual void ReleaseGLNames() = 0;

protected:
    ~GLDeviceObject() = default;
};

// The OpenGL 3.3 core renderer, on the context of the game's window.
//
// Conventions that make the GL picture equal to the original one:
// - every target, the back buffer included, is a framebuffer object whose
//   row 0 is the design top; Present draws the back buffer's texture
//   y-inverted over the window (`BackBufferGL`), stretched when the window's
//   drawable differs from its size;
// - every vertex shader adds half a device pixel after projection (the
//   engine's geometry carries the -0.5 of the original device);
// - clockwise on screen is front, counter-clockwise is culled;
// - only the replay changes GL bindings; the device objects edit through
//   a scratch texture unit and the copy-write buffer binding.
//
// GL has no device loss: the loss and reset cycle is emulated from the
// window's state (minimised in a window, inactive in full screen).
class RenderGL : public Render {
public:
    RenderGL();
    // Deletes the device objects, then every GL name still held, then the
    // context.
    ~RenderGL() override;

    // Creates the context on the window (a failure, or a context below 3.3,
    // sets the application's render-init-failed flag, asks it to finish and
    // gives 1), reads the capabilities, makes the back buffer and the
    // default state, then the device-neutral part.
    QNResultEnum InitRender(app::Window* window, const RenderInitParam& param) override;
    QNResultEnum PrepareSwitchScreenMode() override;
    // New size, screen mapping and projection; the back buffer is made
    // again at the new size and the device reset.
    QNResultEnum SwitchScreenMode(const RenderInitParam& param) override;
    QNResultEnum CreateTexture(Texture*& out) override;
    void FinishReplayed() override;
    QNResultEnum CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                  ShaderImpl*& out) override;
    QNResultEnum CreateShaderImplGeom(ShaderImpl*& out) override;
    QNResultEnum CreateShaderImplTexturedMult(ShaderImpl*& out) override;
    QNResultEnum CreateShaderImplTexturedTint(ShaderImpl*& out) override;
    QNResultEnum CreateVertexBufferImpl(const VertexFormat& format, int vertexCount, bool dynamic,
                                        VertexBufferImpl*& out) override;
    QNResultEnum CreateIndexBufferImpl(int indexSize, int indexCount, bool dynamic, IndexBufferImpl*& out) override;

    bool DoCheckDevice() override;
    QNResultEnum DoClear(uint32_t flags, const math::Color* color, float depth, uint32_t stencil) override;
    QNResultEnum DoBeginScene() override;
    QNResultEnum DoEndScene() override;
    QNResultEnum DoPresent() override;
    QNResultEnum DoSetRenderTarget(Texture* texture) override;
    QNResultEnum DoSetShaderImpl(ShaderImpl* impl) override;
    QNResultEnum DoSetVertexFormat(uint32_t formatIndex) override;
    QNResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) override;
    QNResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) override;
    QNResultEnum DoSetBlendMode(uint32_t mode) override;
    QNResultEnum DoEnableScissor(bool enable) override;
    QNResultEnum DoSetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    QNResultEnum DoSetDepth(bool enable, bool write) override;
    QNResultEnum DoDrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    QNResultEnum DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t startIndex, uint32_t primitiveCount,
                                        uint32_t lowestVertex, uint32_t vertexCount) override;

    // 0 presents at once (the start-up setting), 1 waits for the display.
    // False when the driver refuses.
    [[nodiscard]] bool SetSwapInterval(int interval);
    // Pixels of the back buffer (null) or of a render target as 0xAARRGGBB
    // words, rows from the top. For tests and screenshots; GL bindings are
    // left as they were.
    QNResultEnum ReadPixels(Texture* target, int x, int y, int width, int height, std::vector<uint32_t>& argb);

    bool HasContext() const { return mContext; }
    // Whether frames are shown by the boxes that changed rather than swapped
    // (where the swap does not wait for the display and the window can).
    bool ShowsParts() const { return mBack.ShowsParts(); }
    // Whether the window's own back buffer is the back buffer, drawn into
    // straight (where frames are shown by parts, the window is the back
    // buffer's size and nothing tested depth on it).
    bool DrawsIntoWindow() const { return mBack.DrawsIntoWindow(); }
    // The window's own back buffer keeps GL's rows, from the bottom.
    bool ScreenRowsTurned() const override { return DrawsIntoWindow(); }
    bool IsWindowed() const { return mWindowed; }
    bool IsLostHandled() const { return mLostHandled; }
    int GetBackBufferWidth() const { return mBack.GetWidth(); }
    int GetBackBufferHeight() const { return mBack.GetHeight(); }

    // For the device objects.
    // The program in use, which uniform updates need current.
    unsigned int GetCurrentProgram() const { return mProgram; }
    void UseProgram(unsigned int program);
    // A program or framebuffer that is deleted must not stay in use.
    void OnProgramDeleted(unsigned int program);
    void OnFramebufferDeleted(unsigned int framebuffer);
    // Clears the bound target's buffers in the mask (GL bits) whole, past
    // the scissor and depth mask.
    void ClearWhole(unsigned int mask, const math::Color& color, float depth, uint32_t stencil);

protected:
    // The pause of a frame skipped while the full-screen game is inactive.
    virtual void Sleep(uint32_t milliseconds);
    // The window's state that the emulated loss follows.
    virtual bool IsWindowMinimized() const;
    virtual bool IsWindowActive() const;

    // The swap that did not happen cannot pace the loop: the window does.
    void OnFrameSkipped() override;
    // The frames are drawn into a picture of the renderer's own, or into the
    // window's back buffer where frames are shown by parts: either keeps its
    // pixels between presents.
    bool KeepsBackBuffer(int& width, int& height) const override;
    void SetDamageClip(const PixelBox* box) override;

    // Device loss, emulated: the recorded frame is dropped and every device
    // object told. GL objects are kept, so render targets keep their pixels.
    void LostDevice();
    // Every device object told, both state copies back to the defaults and
    // the device state made to match them.
    QNResultEnum ResetDevice();
    // The back buffer bound and cleared to opaque black and presented, then
    // the default states.
    QNResultEnum InitDeviceState();
    void SetDefaultStates();

private:
    QNResultEnum CreateContext();
    void FailContext();
    void LogDevice();
    void ReadCaps();
    QNResultEnum CreateOwnObjects();
    QNResultEnum SizeBackBuffer();
    // The target bound is the window's back buffer, whose rows count from
    // the bottom.
    bool OnWindowRows() const { return mBack.DrawsIntoWindow() && mFramebuffer == 0; }
    // Where frames are shown by parts: the window's back buffer is drawn
    // into where the window is the back buffer's size, the own one where it
    // is not (it is scaled to the window then). A change draws a whole frame.
    void ChooseBackBuffer();
    // From the window's back buffer to one of the renderer's own, which
    // starts as the window's picture when keepPicture says so (a frame is
    // halfway drawn), and the target bound as before.
    QNResultEnum UseOwnBackBuffer(bool keepPicture);
    // The other way; the own back buffer's pixels go.
    void UseWindowBackBuffer();
    // Deletes every GL name (the context is current) and forgets it.
    void ReleaseGLObjects();
    void BindTarget(unsigned int framebuffer, int width, int height);
    // BindTarget on the back buffer in use, the window's or the own one.
    void BindBackBuffer();
    // The device's scissor: the recorded one, and on the back buffer the
    // damage clip of a partial frame within it.
    void ApplyScissor();
    QNResultEnum AttachBackDepth();
    // The back buffer over the window's drawable of that size, or only its
    // boxes (back buffer pixels, the same as the window's), the replay's
    // device state untouched.
    void DrawBackBufferToWindow(int width, int height, const std::vector<PixelBox>* boxes);
    bool CanDraw();

    app::Window* mWindow = nullptr;
    bool mWindowed = true;
    bool mContext = false;
    bool mLostHandled = false;
    // The window's count of lost pictures last seen.
    uint64_t mPictureLosses = 0;

    // The vertex array, the buffers and formats bound into it, the draws.
    VertexStreamGL mStream;
    unsigned int mSampler = 0;
    unsigned int mTargetBlock = 0;  // uniform buffer: 1 / width, 1 / height, y flip
    // Its size, its GL names, which picture frames are drawn into, the
    // damage clip and the present.
    BackBufferGL mBack;

    // What the replay has set.
    unsigned int mFramebuffer = 0;
    int mTargetWidth = 0;
    int mTargetHeight = 0;
    float mTargetBlockValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    unsigned int mProgram = 0;
    bool mScissorEnabled = false;
    int32_t mScissorRect[4] = {0, 0, 0, 0};
    bool mDepthTest = false;
    bool mDepthWrite = true;
    bool mToldDrawWithoutShader = false;
};

}  // namespace render
