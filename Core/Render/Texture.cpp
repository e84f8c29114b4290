#include "Core/Render/Texture.h"

#include <cstddef>
#include <vector>

#include "Core/File/BitArray.h"
#include "Core/File/ImageData.h"
#include "Core/Render/Render.h"

namespace render {

Texture::Texture(Render* render) : mRender(render) {
    if (mRender) mRender->RegisterTexture(this);
}

Texture::~Texture() {
    if (mRender) mRender->UnregisterTexture(this);
}

bool Texture::TestPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || !mHitMask) return false;
    const uint64_t bit = static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * static_cast<uint64_t>(mWidth);
    if (bit >= mHitMask->GetCount()) return false;
    return mHitMask->Get(static_cast<uint32_t>(bit));
}

QNResultEnum Texture::ReadImage(ImageData* data, std::vector<std::vector<uint8_t>>& levels) {
    levels.clear();
    if (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0 || data->GetLevelCount() < 1) return QN_FAIL;
    levels.resize(static_cast<std::size_t>(data->GetLevelCount()));
    if (!mHitMask) mHitMask = std::make_unique<BitArray>();
    for (int level = 0; level < data->GetLevelCount(); ++level) {
        std::vector<uint8_t>& bytes = levels[static_cast<std::size_t>(level)];
        // A decoder that holds level 0 as it is uploaded hands its block
        // over: one picture's worth less to write and to take from the system.
        if (level == 0 && data->TakePixels(bytes, *mHitMask)) {
            if (bytes.size() == data->GetLevelSize(0)) continue;
            levels.clear();
            mHitMask.reset();
            return QN_FAIL;
        }
        bytes.resize(data->GetLevelSize(level));
        const uint32_t pitch = data->GetLevelRowBytes(level);
        const QNResultEnum r =
            level == 0 ? data->CopyPixels(pitch, bytes.data(), *mHitMask) : data->CopyLevel(level, pitch, bytes.data());
        if (r) {
            levels.clear();
            mHitMask.reset();
            return r;
        }
    }
    SetSize(data->GetWidth(), data->GetHeight());
    ReadAlpha(data->GetFormat() == ImageData::kFormatARGB ? &levels.front() : nullptr);
    return QN_OK;
}

void Texture::ReadAlpha(const std::vector<uint8_t>* pixels) {
    // Compressed levels are not looked into: they count as transparent and
    // visible everywhere.
    mOpaque = pixels != nullptr;
    mVisibleX1 = -1;
    mCoreX0 = mCoreY0 = mCoreX1 = mCoreY1 = 0;
    if (!pixels) return;
    int x0 = mWidth, y0 = mHeight, x1 = 0, y1 = 0;
    // 0xAARRGGBB words in memory order: alpha is every fourth byte.
    const uint8_t* alpha = pixels->data() + 3;
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x, alpha += 4) {
            if (*alpha != 0xFFu) mOpaque = false;
            if (*alpha == 0) continue;
            if (x < x0) x0 = x;
            if (x >= x1) x1 = x + 1;
            if (y < y0) y0 = y;
            y1 = y + 1;
        }
    }
    if (x1 <= x0) x0 = y0 = x1 = y1 = 0;
    mVisibleX0 = x0;
    mVisibleY0 = y0;
    mVisibleX1 = x1;
    mVisibleY1 = y1;
    if (!mOpaque) FindOpaqueCore(*pixels);
}

void Texture::FindOpaqueCore(const std::vector<uint8_t>& pixels) {
    // Per row, each column's run of opaque pixels ending there; the widest
    // rectangle under that skyline is found with a stack of rising runs.
    std::vector<int> run(static_cast<std::size_t>(mWidth) + 1, 0);
    std::vector<int> stack;
    long long best = 0;
    const uint8_t* alpha = pixels.data() + 3;
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x, alpha += 4) run[x] = *alpha == 0xFFu ? run[x] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= mWidth; ++x) {
            while (!stack.empty() && run[stack.back()] >= run[x]) {
                const int height = run[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long long area = static_cast<long long>(height) * (x - left);
                if (area > best) {
                    best = area;
                    mCoreX0 = left;
                    mCoreX1 = x;
                    mCoreY0 = y + 1 - height;
                    mCoreY1 = y + 1;
                }
            }
            stack.push_back(x);
        }
    }
}

bool Texture::GetOpaqueCore(int& x0, int& y0, int& x1, int& y1) const {
    if (mCoreX1 <= mCoreX0 || mCoreY1 <= mCoreY0) return false;
    x0 = mCoreX0;
    y0 = mCoreY0;
    x1 = mCoreX1;
    y1 = mCoreY1;
    return true;
}

void Texture::GetVisibleBounds(int& x0, int& y0, int& x1, int& y1) const {
    if (mVisibleX1 < 0) {
        x0 = y0 = 0;
        x1 = mWidth;
        y1 = mHeight;
        return;
    }
    x0 = mVisibleX0;
    y0 = mVisibleY0;
    x1 = mVisibleX1;
    y1 = mVisibleY1;
}

void Texture::DropHitMask() { mHitMask.reset(); }

void Texture::MarkPixelsReleased() {
    mPixelsReleased = true;
    if (mRender) mRender->ForgetTextureInShaders(this);
    MarkChanged();
}

void Texture::MarkChanged() {
    if (mRender) mRender->NoteTextureChange();
}

}  // namespace render
