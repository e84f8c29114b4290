#include "Core/Render/Texture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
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
    ReadAlpha(data->GetFormat() == ImageData::kFormatARGB ? levels.front().data() : nullptr);
    return QN_OK;
}

const uint8_t* Texture::ViewImage(ImageData* data) {
    if (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0 || data->GetLevelCount() != 1 ||
        data->GetFormat() != ImageData::kFormatARGB) {
        return nullptr;
    }
    auto mask = std::make_unique<BitArray>();
    const uint8_t* pixels = data->ViewPixels(*mask);
    if (!pixels) return nullptr;
    mHitMask = std::move(mask);
    SetSize(data->GetWidth(), data->GetHeight());
    ReadAlpha(pixels);
    return pixels;
}

void Texture::ReadAlpha(const uint8_t* pixels) {
    // Compressed levels are not looked into: they count as transparent and
    // visible everywhere.
    mOpaque = pixels != nullptr;
    mVisibleX1 = -1;
    mCoreX0 = mCoreY0 = mCoreX1 = mCoreY1 = 0;
    if (!pixels) return;
    int x0 = mWidth, y0 = mHeight, x1 = 0, y1 = 0;
    const std::size_t rowBytes = static_cast<std::size_t>(mWidth) * 4;
    for (int y = 0; y < mHeight; ++y) {
        // 0xAARRGGBB words in memory order: alpha is every fourth byte.
        const uint8_t* row = pixels + static_cast<std::size_t>(y) * rowBytes;
        if (mOpaque) {
            // Every word's alpha at once; no branch for the compiler to keep
            // it from vector code.
            uint32_t all = 0xFFFFFFFFu;
            for (int x = 0; x < mWidth; ++x) {
                uint32_t word;
                std::memcpy(&word, row + static_cast<std::size_t>(x) * 4, 4);
                all &= word;
            }
            mOpaque = (all >> 24) == 0xFFu;
        }
        const uint8_t* alpha = row + 3;
        int left = 0;
        while (left < mWidth && alpha[left * 4] == 0) ++left;
        if (left == mWidth) continue;
        int right = mWidth;
        while (alpha[(right - 1) * 4] == 0) --right;
        if (left < x0) x0 = left;
        if (right > x1) x1 = right;
        if (y < y0) y0 = y;
        y1 = y + 1;
    }
    if (x1 <= x0) x0 = y0 = x1 = y1 = 0;
    mVisibleX0 = x0;
    mVisibleY0 = y0;
    mVisibleX1 = x1;
    mVisibleY1 = y1;
    if (!mOpaque) FindOpaqueCore(pixels);
}

void Texture::FindOpaqueCore(const uint8_t* pixels, int minSide) {
    // Per row, each column's run of opaque pixels ending there, counted only
    // from minSide rows on; the largest rectangle under that skyline at
    // least minSide wide is found with a stack of rising runs. Only the
    // visible bounds can hold opaque pixels (ReadAlpha found them first). A
    // column without a run splits the row into stretches that no rectangle
    // spans, and a stretch too narrow, or whose width times its tallest run
    // cannot beat the best so far, is not walked.
    mCoreX0 = mCoreY0 = mCoreX1 = mCoreY1 = 0;
    const int left = mVisibleX0, right = mVisibleX1;
    if (right - left < minSide || mVisibleY1 - mVisibleY0 < minSide) return;
    std::vector<int> count(static_cast<std::size_t>(mWidth), 0);
    std::vector<int> run(static_cast<std::size_t>(mWidth), 0);
    std::vector<int> stack(static_cast<std::size_t>(mWidth) + 1);
    long long best = 0;
    const std::size_t rowBytes = static_cast<std::size_t>(mWidth) * 4;
    for (int y = mVisibleY0; y < mVisibleY1; ++y) {
        const uint8_t* alpha = pixels + static_cast<std::size_t>(y) * rowBytes + 3;
        for (int x = left; x < right; ++x) {
            const int c = (count[x] + 1) & -static_cast<int>(alpha[static_cast<std::size_t>(x) * 4] == 0xFFu);
            count[x] = c;
            run[x] = c >= minSide ? c : 0;
        }
        int x = left;
        while (x < right) {
            while (x < right && run[x] == 0) ++x;
            const int from = x;
            int tallest = 0;
            for (; x < right && run[x] != 0; ++x) tallest = run[x] > tallest ? run[x] : tallest;
            if (x - from < minSide || static_cast<long long>(tallest) * (x - from) <= best) continue;
            // The stretch [from, x), closed by the column without a run at x.
            int top = 0;
            for (int c = from; c <= x; ++c) {
                const int height = c < x ? run[c] : 0;
                while (top > 0 && run[stack[top - 1]] >= height) {
                    const int h = run[stack[--top]];
                    const int start = top > 0 ? stack[top - 1] + 1 : from;
                    const long long area = static_cast<long long>(h) * (c - start);
                    if (c - start >= minSide && area > best) {
                        best = area;
                        mCoreX0 = start;
                        mCoreX1 = c;
                        mCoreY0 = y + 1 - h;
                        mCoreY1 = y + 1;
                    }
                }
                stack[top++] = c;
            }
        }
    }
}

void Texture::SetTargetOpaqueCore(int x0, int y0, int x1, int y1) {
    if (!mRenderTarget) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, mWidth);
    y1 = std::min(y1, mHeight);
    if (x1 <= x0 || y1 <= y0) x0 = y0 = x1 = y1 = 0;
    mCoreX0 = x0;
    mCoreY0 = y0;
    mCoreX1 = x1;
    mCoreY1 = y1;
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
