#pragma once

#include "Core/Layer/Layer.h"
#include "Core/Math/Rect.h"
#include "Framework/GameControlHelper.h"

namespace gui {

// A layer made of a few pictures of one entry (a button's normal and
// highlighted faces), centred on their common rectangle. The derived class
// provides the storage of the image slots.
class GameControl : public layer::Layer, public GameControlHelper {
public:
    GameControl();
    ~GameControl() override;

    // The entry's layer into slot index, growing the common rectangle. An
    // empty name does nothing.
    QNResultEnum AddImage(int index, const std::wstring& entry, layer::ImageLayer** out);
    // The control moves to the rectangle's centre and hangs the images under
    // itself at their offsets from it.
    void CenterOnImages();

    const math::Rect& GetUnionRect() const { return mUnion; }

protected:
    void SetImageSlots(layer::ImageLayer** images, int count) {
        mImages = images;
        mImageCount = count;
    }

private:
    math::Rect mUnion{};
    bool mUnionValid = false;
    layer::ImageLayer** mImages = nullptr;
    int mImageCount = 0;
};

}  // namespace gui
