#include "Core/Render/Texture.h"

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
        bytes.resize(data->GetLevelSize(level));
        const uint32_t pitch = data->GetLevelRowBytes(level);
        const QNResultEnum r = level == 0 ? data->CopyPixels(pitch, bytes.data(), *mHitMask)
                                          : data->CopyLevel(level, pitch, bytes.data());
        if (r) {
            levels.clear();
            mHitMask.reset();
            return r;
        }
    }
    SetSize(data->GetWidth(), data->GetHeight());
    // Compressed levels are not looked into: they count as transparent.
    mOpaque = data->GetFormat() == ImageData::kFormatARGB;
    const std::vector<uint8_t>& pixels = levels.front();
    // 0xAARRGGBB words in memory order: alpha is every fourth byte.
    for (std::size_t at = 3; mOpaque && at < pixels.size(); at += 4) mOpaque = pixels[at] == 0xFFu;
    return QN_OK;
}

void Texture::DropHitMask() { mHitMask.reset(); }

void Texture::MarkChanged() {
    if (mRender) mRender->NoteTextureChange();
}

}  // namespace render
