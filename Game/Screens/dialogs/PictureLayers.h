#pragma once

#include <string>

#include "Core/Base/Result.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/ui/GameShared.h"

class ZorvekButton;
class ZorvekDialog;

namespace layer {
class Layer;
class TextLayer;
}  // namespace layer
namespace widget {
class ButtonListener;
}

namespace screens {

// Layers of a dialog's picture, kept (and deleted) by the dialog. A missing
// entry still gives a layer, without image, at (0, 0): the dialog goes on.
class PictureLayers {
public:
    explicit PictureLayers(ZorvekDialog* dialog) : mDialog(dialog) {}

    // The entry's image at its picture position on the dialog's layer, not
    // hit.
    layer::Layer* Add(const std::wstring& entry);
    // Zero for a missing entry.
    math::IntRect RectOf(const std::wstring& entry) const;
    // The point at (fx, fy) of the entry's size from its corner.
    math::Vector3 PointOf(const std::wstring& entry, float fx, float fy) const;
    math::Vector3 CentreOf(const std::wstring& entry) const { return PointOf(entry, 0.5f, 0.5f); }
    // The centre of an entry relative to the corner of another.
    math::Vector3 CentreWithin(const std::wstring& entry, const std::wstring& outer) const;
    // A text at (x, y) of the parent, vertically centred, anchored by its
    // left edge, centre or right edge, wrapped at wrapWidth when positive;
    // not hit.
    layer::TextLayer* Text(layer::Layer* parent, const std::wstring& text, game::GameFont font, float x, float y,
                           int horizontalAnchor, float wrapWidth);
    layer::TextLayer* CenteredText(layer::Layer* parent, const std::wstring& text, game::GameFont font, float x,
                                   float y, float wrapWidth);
    // A game button from three faces, heard by the listener, a child of the
    // dialog. Faces the picture lacks leave it without image (logged).
    ZorvekButton* Button(const std::wstring& inactive, const std::wstring& active, const std::wstring& shadow,
                         widget::ButtonListener* listener);

private:
    ZorvekDialog* mDialog;
};

}  // namespace screens
