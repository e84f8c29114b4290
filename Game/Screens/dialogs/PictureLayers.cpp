/*
 * Helps a dialog lay out its picture. Entries are looked up in the dialog's picture for their
 * image and rectangle, and the layers, texts and buttons made from them go straight onto the
 * dialog. RectOf underlies the point helpers, so a missing entry is logged on each lookup and
 * places things from (0, 0).
 */
#include "Game/Screens/dialogs/PictureLayers.h"

#include <memory>

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"

namespace screens {

layer::Layer* PictureLayers::Add(const std::wstring& entry) {
    // The layer is made without a parent and then added to the dialog's own layer, never hit.
    BuiltLayer<layer::ImageLayer> built = CreateImageLayer(mDialog->GetPicture(), entry, nullptr);
    mDialog->AddLayer(built.layer, gui::HIT_MODE_NONE, nullptr);
    return built.layer;
}

math::IntRect PictureLayers::RectOf(const std::wstring& entry) const {
    file::ImageContainer* picture = mDialog->GetPicture();
    const base::ImageInfo* info = picture ? picture->GetImageInfo(entry) : nullptr;
    if (!info) {
        QN_LOG_ERROR(L"No picture entry \"%s\"\n") % entry;
        return math::IntRect{0, 0, 0, 0};
    }
    return info->rect;
}

math::Vector3 PictureLayers::PointOf(const std::wstring& entry, float fx, float fy) const {
    const math::IntRect rect = RectOf(entry);
    // For a rect of (100, 40, 200, 60), fx 0.5 and fy 0.5 give (200, 70).
    return math::Vector3{static_cast<float>(rect.x) + static_cast<float>(rect.width) * fx,
                         static_cast<float>(rect.y) + static_cast<float>(rect.height) * fy, 0.0f};
}

math::Vector3 PictureLayers::CentreWithin(const std::wstring& entry, const std::wstring& outer) const {
    const math::IntRect corner = RectOf(outer);
    // With that centre and an outer corner at (80, 30), the result is (120, 40).
    return CentreOf(entry) - math::Vector3{static_cast<float>(corner.x), static_cast<float>(corner.y), 0.0f};
}

layer::TextLayer* PictureLayers::Text(layer::Layer* parent, const std::wstring& text, game::GameFont font, float x,
                                      float y, int horizontalAnchor, float wrapWidth) {
    layer::TextLayer* created = nullptr;
    // A failed creation gives null.
    if (mDialog->CreateTextLayer(game::PublishedFont(font), text, gui::HIT_MODE_NONE, parent, &created)) return nullptr;
    render::TextLayout& layout = created->GetLayout();
    // The anchor picks the alignment: right and centre map to their own, and any other value maps
    // to left.
    layout.alignment = horizontalAnchor == render::TEXT_ANCHOR_RIGHT      ? render::TEXT_ALIGN_RIGHT
                       : horizontalAnchor == render::TEXT_ANCHOR_H_CENTER ? render::TEXT_ALIGN_CENTER
                                                                          : render::TEXT_ALIGN_LEFT;
    layout.letterSpacing = 2.0f;
    // A width of zero or less keeps the layout's own width limit.
    if (wrapWidth > 0.0f) layout.widthLimit = wrapWidth;
    created->SetHorizontalAnchor(horizontalAnchor);
    created->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    created->SetX(x);
    created->SetY(y);
    // Bounds are refreshed after the text, layout and position are all set, and before the layer
    // is snapped.
    created->InvalidateContentBounds();
    created->SnapToPixel();
    return created;
}

layer::TextLayer* PictureLayers::CenteredText(layer::Layer* parent, const std::wstring& text, game::GameFont font,
                                              float x, float y, float wrapWidth) {
    return Text(parent, text, font, x, y, render::TEXT_ANCHOR_H_CENTER, wrapWidth);
}

ZorvekButton* PictureLayers::Button(const std::wstring& inactive, const std::wstring& active,
                                    const std::wstring& shadow, widget::ButtonListener* listener) {
    auto button = std::make_unique<ZorvekButton>();
    // A failed load is only logged; the button is still added, without faces.
    if (button->Load(mDialog->GetPicture(), inactive, active, shadow) != QN_OK)
        QN_LOG_ERROR(L"The button \"%s\" has no faces\n") % inactive;
    button->SetButtonListener(listener);
    // If the dialog refuses the button, the unique_ptr deletes it and null comes back.
    if (mDialog->AddChild(button.get()) != QN_OK) return nullptr;
    // The dialog owns it now.
    return button.release();
}

}  // namespace screens
