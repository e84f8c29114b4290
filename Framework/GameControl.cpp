/*
 * Fills a fixed set of image slots, whose storage a derived class supplies, through the helper's
 * LoadImageLayer, and grows one rectangle around every loaded entry. CenterOnImages reads that
 * rectangle, so it must follow the AddImage calls; it moves the control to the centre and attaches
 * each image at its offset from it.
 */
#include "Framework/GameControl.h"

#include <algorithm>
#include <cmath>

#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"

namespace gui {

GameControl::GameControl() = default;

GameControl::~GameControl() {
    // Each filled slot is taken off its parent before deletion and then nulled. The slot array
    // itself is not freed here.
    for (int i = 0; i < mImageCount; ++i) {
        layer::ImageLayer*& image = mImages[i];
        if (!image) continue;
        layer::Layer::RemoveFromParent(image);
        delete image;
        image = nullptr;
    }
}

QNResultEnum GameControl::AddImage(int index, const std::wstring& entry, layer::ImageLayer** out) {
    if (entry.empty()) return QN_OK;
    if (index < 0 || index >= mImageCount) {
        QN_LOG_ERROR(L"No image slot %d for \"%s\"\n") % index % entry;
        return QN_FAIL;
    }
    math::Rect rect{};
    layer::ImageLayer* image = nullptr;
    if (QNResultEnum r = LoadImageLayer(entry, &rect, &image)) return r;
    // A slot filled twice would lose its first layer.
    delete mImages[index];
    mImages[index] = image;
    // The first loaded entry sets the rectangle outright; later ones widen it to cover both, e.g.
    // (0,0,100,40) and (20,10,100,40) give (0,0,120,50).
    if (!mUnionValid) {
        mUnion = rect;
        mUnionValid = true;
    } else {
        const float left = std::min(mUnion.x, rect.x);
        const float top = std::min(mUnion.y, rect.y);
        const float right = std::max(mUnion.x + mUnion.width, rect.x + rect.width);
        const float bottom = std::max(mUnion.y + mUnion.height, rect.y + rect.height);
        mUnion = math::Rect{left, top, right - left, bottom - top};
    }
    if (out) *out = image;
    return QN_OK;
}

void GameControl::CenterOnImages() {
    // The centre is floored to whole pixels: a union at (10,20) of size 101x50 gives (60,45), so
    // an image at (10,20) ends at (-50,-25).
    const math::Vector3 centre{std::floor(mUnion.x + mUnion.width / 2.0f), std::floor(mUnion.y + mUnion.height / 2.0f),
                               0.0f};
    const math::Vector3& at = GetPosition();
    if (std::fabs(at.x - centre.x) > 0.0002f || std::fabs(at.y - centre.y) > 0.0002f ||
        std::fabs(at.z - centre.z) > 0.0002f) {
        SetPosition(centre);
    }
    for (int i = 0; i < mImageCount; ++i) {
        layer::ImageLayer* image = mImages[i];
        if (!image) continue;
        const math::Vector3& p = image->GetPosition();
        image->SetPosition(math::Vector3{p.x - centre.x, p.y - centre.y, p.z});
        AddChild(image);
    }
}

}  // namespace gui
