#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Render/FrameDamage.h"

namespace render {

// The picture frames are drawn into: a framebuffer of the renderer's own
// (a colour texture, and a depth and stencil renderbuffer from the first
// draw that tests depth), or the window's own back buffer where frames are
// shown by parts and the window is its size. It holds its GL names, knows
// which of the two it is, clips a partial frame, draws itself over the
// window and reads the window's pixels back.
//
// The target the replay has bound is the renderer's: a step here that binds
// a framebuffer of its own leaves it bound, and the renderer (RenderGL)
// puts its own back.
class BackBufferGL {
public:
    void SetSize(int width, int height);
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    bool Fits(int width, int height) const { return width == mWidth && height == mHeight; }

    // Frames are shown by copying the boxes that changed to the window, not
    // swapped; the window's back buffer is drawn into from the start where
    // direct says so.
    void ShowParts(bool direct);
    bool ShowsParts() const { return mShowsParts; }
    // The window's back buffer is the back buffer.
    bool DrawsIntoWindow() const { return mDirect; }
    // The back buffer's framebuffer: the own one, or 0, the window's.
    unsigned int GetFramebuffer() const { return mFramebuffer; }
    unsigned int GetOwnFramebuffer() const { return mOwnFramebuffer; }
    // Whether the last swap made to tell the driver was at the window's
    // size of width x height; none is once a whole frame was swapped.
    bool IsShownAt(int width, int height) const { return width == mShownWidth && height == mShownHeight; }
    void SetShownAt(int width, int height);

    // The GL names (the context is current); HasNames tells whether the
    // device gave every one.
    void CreateNames();
    bool HasNames() const;
    // The present's program and sampler. Logs a program that does not build.
    QNResultEnum CreatePresent();
    // Deletes every GL name (the context is current) and forgets it, and
    // which back buffer frames are drawn into with it.
    void ReleaseNames();

    // From the window's back buffer to the own one, which is then sized
    // (SizePicture).
    void UseOwn();
    // The other way; the own picture's pixels go, its names stay.
    void UseWindow();
    // The own picture made at the back buffer's size and attached to the
    // own framebuffer, which is left bound. Unit 0's texture is the one a
    // shader variable may think bound: it stays.
    void SizePicture();
    // The window's back buffer copied into the own one, its rows turned to
    // the own one's (top first). The scissor test is left off.
    void TakeWindowPicture();

    // The depth and stencil take memory the size of the screen and no screen
    // of the game uses them: they are made at the first draw that tests
    // depth, cleared to the values last asked for.
    bool HasDepth() const { return mDepthAttached; }
    // The depth forgotten, to be made again at a new size; whether there
    // was one.
    bool DropDepth();
    // Made at the back buffer's size and attached to the own framebuffer,
    // which is left bound.
    void AttachDepth();
    void SetDepthClear(float depth) { mDepthClear = depth; }
    void SetStencilClear(uint32_t stencil) { mStencilClear = stencil; }
    float GetDepthClear() const { return mDepthClear; }
    uint32_t GetStencilClear() const { return mStencilClear; }

    // The box a partial frame draws in, or null.
    void SetDamageClip(const PixelBox* box);
    const PixelBox* GetDamageClip() const { return mDamageClipOn ? &mDamageClip : nullptr; }

    // The own picture over the window's framebuffer, which is bound with a
    // viewport of width x height, blending, depth test and scissor test
    // off; or only its boxes (back buffer pixels, the same as the
    // window's). Unit 0's sampler, texture, the program and the vertex
    // array are left the present's, the scissor test on where boxes are.
    void DrawOverWindow(int width, int height, const std::vector<PixelBox>* boxes);
    // The window's back buffer's pixels, rows from the top, into argb (of
    // width x height); readBack is bound for reading after.
    void ReadWindow(int x, int y, int width, int height, std::vector<uint32_t>& argb, unsigned int readBack) const;

private:
    int mWidth = 0;
    int mHeight = 0;
    unsigned int mFramebuffer = 0;
    unsigned int mOwnFramebuffer = 0;
    unsigned int mColor = 0;  // a texture, which the present draws
    unsigned int mDepthStencil = 0;
    // The present: the back buffer drawn over the window by a program of
    // the renderer's own, with a vertex array holding nothing and a sampler
    // that filters only where the window's size differs. A blit would do
    // the same, but the driver's blit program is compiled anew at every
    // start, where this one comes from the driver's shader cache.
    unsigned int mPresentProgram = 0;
    unsigned int mPresentArray = 0;
    unsigned int mPresentSampler = 0;
    int mPresentFilter = 0;
    bool mShowsParts = false;
    // The window's back buffer has no depth or stencil: once the back buffer
    // has depth, the own one is used for good.
    bool mDirect = false;
    // The window's size (as SDL has it) at the last swap made to tell the
    // driver; 0 once a whole frame was swapped, so that the next frame
    // makes one again and is drawn whole.
    int mShownWidth = 0;
    int mShownHeight = 0;
    bool mDepthAttached = false;
    float mDepthClear = 1.0f;
    uint32_t mStencilClear = 0;
    bool mDamageClipOn = false;
    PixelBox mDamageClip;
};

}  // namespace render
