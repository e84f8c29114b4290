#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Math/Rect.h"

namespace file {
class ImageContainer;
}
namespace layer {
class HitTestListener;
class ImageLayer;
class Layer;
class TextLayer;
}  // namespace layer
namespace render {
class Font;
}
namespace resource {
template <class T>
class ResourcePtr;
}
namespace render {
class Render;
}
namespace widget {
class TrapHitTestListener;
class Widget;
}  // namespace widget

namespace gui {

// How a created layer takes clicks.
enum HitMode {
    HIT_MODE_NORMAL = 0,  // hit-testable, to the builder's listener
    HIT_MODE_NONE = 1,    // drawn, never hit
    HIT_MODE_TRAP = 2,    // swallows clicks and activates the owner's frame
};

// Builds image layers from the entries of one layered picture for one
// widget, places them relative to a parent layer and deletes them again with
// itself. Game dialogs carry one as a base after the dialog, so it goes
// first while the dialog's layer still exists.
class GameControlHelper {
public:
    GameControlHelper();
    virtual ~GameControlHelper();
    GameControlHelper(const GameControlHelper&) = delete;
    GameControlHelper& operator=(const GameControlHelper&) = delete;

    // A null parent means the owner's layer.
    QNResultEnum Init(file::ImageContainer* picture, widget::Widget* owner, layer::HitTestListener* listener,
                      layer::Layer* parent, bool ownPicture);
    // The picture by path through the file manager; 1 when it cannot be
    // opened.
    QNResultEnum OpenPsd(const std::wstring& path, widget::Widget* owner, layer::HitTestListener* listener,
                         layer::Layer* parent, bool ownPicture);

    // An unattached layer of the entry at its picture position, with the
    // builder's listener; rect receives the entry's rectangle.
    QNResultEnum LoadImageLayer(const std::wstring& entry, math::Rect* rect, layer::ImageLayer** out);
    // The entry placed relative to the default parent, then AddLayer.
    QNResultEnum CreateImageLayer(const std::wstring& entry, int hitMode, layer::Layer* parent,
                                  layer::ImageLayer** out);
    // As CreateImageLayer, behind the parent's other children.
    QNResultEnum CreateImageLayerBehind(const std::wstring& entry, int hitMode, layer::Layer* parent,
                                        layer::ImageLayer** out);
    // A text centred on its origin, added as AddLayer does, then moved onto
    // whole pixels so that it draws sharp.
    QNResultEnum CreateTextLayer(const resource::ResourcePtr<render::Font>& font, const std::wstring& text, int hitMode,
                                 layer::Layer* parent, layer::TextLayer** out);
    // Applies the hit mode, keeps the layer and appends it to the parent
    // (the default parent when null).
    void AddLayer(layer::Layer* layer, int hitMode, layer::Layer* parent);
    // As AddLayer, as the parent's first child.
    void InsertLayer(layer::Layer* layer, int hitMode, layer::Layer* parent);
    widget::TrapHitTestListener* GetTrapListener();

    // The renderer the images are made with; the game application's unless
    // set.
    void SetRender(render::Render* render) { mRender = render; }
    file::ImageContainer* GetPicture() const { return mPicture; }
    const std::vector<layer::Layer*>& GetCreatedLayers() const { return mCreated; }

private:
    QNResultEnum CreatePlaced(const std::wstring& entry, layer::ImageLayer** out);
    void Keep(layer::Layer* layer, int hitMode);

    std::vector<layer::Layer*> mCreated;
    file::ImageContainer* mPicture = nullptr;
    bool mOwnPicture = false;
    widget::Widget* mOwner = nullptr;
    layer::Layer* mParent = nullptr;
    layer::HitTestListener* mListener = nullptr;
    std::unique_ptr<widget::TrapHitTestListener> mTrapListener;
    render::Render* mRender = nullptr;
};

}  // namespace gui
