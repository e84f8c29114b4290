/*
 * Base behaviour for the game's dialogs, with a helper that places language texts into named
 * rectangles of the dialog's picture. The constructor disables the dialog. OnShown enables it
 * before the base show handling runs, and Close disables it again before telling the dialog keeper
 * and handing over to the base close. OnHidden reports the removal to the keeper after the base
 * hide succeeds. Each text builder looks up the entry's rectangle and creates a text layer in the
 * given font. It then either centres the text in the rectangle or wraps it to the rectangle's
 * width from the top-left corner. The Gui variants first turn a language key into text.
 */
#include "Game/Screens/dialogs/ZorvekDialog.h"

#include <cmath>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/TextLayout.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Screens/dialogs/DialogKeeper.h"

namespace {

// Logs an error and returns null both when there is no picture and when the entry is absent; every
// caller turns null into QN_FAIL before creating anything.
const base::ImageInfo* FindEntry(file::ImageContainer* picture, const std::wstring& entry) {
    const base::ImageInfo* info = picture ? picture->GetImageInfo(entry) : nullptr;
    if (!info) QN_LOG_ERROR(L"No text entry \"%s\"\n") % entry;
    return info;
}

}  // namespace

ZorvekDialog::ZorvekDialog() {
    // Refused only by a child, and a new dialog has none.
    static_cast<void>(SetDisabled(true));
    // Without a shared renderer no render is set here.
    if (game::gRender) SetRender(game::gRender);
}

ZorvekDialog::~ZorvekDialog() = default;

QNResultEnum ZorvekDialog::OnShown() {
    // Enabling comes before the base OnShown, and a failure stops at once, so neither the log line
    // nor the hover refresh runs.
    if (QNResultEnum r = SetDisabled(false)) return r;
    if (QNResultEnum r = widget::Dialog::OnShown()) return r;
    QN_LOG(L"Dialog \"%s\" shown\n").SetStyle(base::LogStyle::Default()) % base::ToWide(GetName(), base::ENCODING_UTF8);
    // A button already under the pointer lights up.
    widget::FrameManager* manager = GetFrameManager();
    // A dialog not yet under a frame manager skips the refresh and still succeeds.
    return manager ? manager->RefreshHover() : QN_OK;
}

QNResultEnum ZorvekDialog::Close(bool destroy) {
    // If disabling fails, neither the keeper nor the base hears of the close.
    if (QNResultEnum r = SetDisabled(true)) return r;
    // The keeper hears of the closing before the hiding: without a hide
    // effect the dialog is hidden (and its successor shown) within Close.
    if (DialogKeeper* keeper = game::gDialogKeeper) {
        if (QNResultEnum r = keeper->OnDialogClosing(this)) return r;
    }
    return widget::Dialog::Close(destroy);
}

QNResultEnum ZorvekDialog::OnHidden() {
    // The keeper is told only after the base hide succeeded; with no keeper the hide simply
    // succeeds.
    if (QNResultEnum r = widget::Dialog::OnHidden()) return r;
    DialogKeeper* keeper = game::gDialogKeeper;
    return keeper ? keeper->OnDialogRemoved(this) : QN_OK;
}

QNResultEnum ZorvekDialog::CreateCenteredText(const std::wstring& entry, const std::wstring& text,
                                              const layer::TextLayer::FontPtr& font, layer::TextLayer** out) {
    const base::ImageInfo* info = FindEntry(GetPicture(), entry);
    if (!info) return QN_FAIL;
    layer::TextLayer* created = nullptr;
    if (QNResultEnum r = CreateTextLayer(font, text, gui::HIT_MODE_NONE, nullptr, &created)) return r;
    created->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    created->GetLayout().letterSpacing = 2.0f;
    // Whole halves, so that an odd rectangle does not blur the text.
    created->SetX(static_cast<float>(info->rect.x + info->rect.width / 2));
    created->SetY(static_cast<float>(info->rect.y + info->rect.height / 2));
    // The anchors make the position the text's centre, so the line stays centred whatever its
    // measured width. For example, x 10 and width 51 give the integer centre 35, not 35.5.
    created->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    created->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    created->SnapToPixel();
    // out is optional; a null out still creates the text.
    if (out) *out = created;
    return QN_OK;
}

QNResultEnum ZorvekDialog::CreateTextBox(const std::wstring& entry, const std::wstring& text,
                                         const layer::TextLayer::FontPtr& font, int alignment, layer::TextLayer** out) {
    const base::ImageInfo* info = FindEntry(GetPicture(), entry);
    if (!info) return QN_FAIL;
    layer::TextLayer* created = nullptr;
    if (QNResultEnum r = CreateTextLayer(font, text, gui::HIT_MODE_NONE, nullptr, &created)) return r;
    render::TextLayout& layout = created->GetLayout();
    layout.alignment = alignment;
    // Only the width bounds the text, by wrapping. With both anchors 0 the position is the
    // rectangle's top-left corner, and lines sit 5 closer than the font's spacing.
    layout.widthLimit = static_cast<float>(info->rect.width);
    layout.extraLineSpacing = -5.0f;
    layout.letterSpacing = 2.0f;
    created->SetX(static_cast<float>(info->rect.x));
    created->SetY(static_cast<float>(info->rect.y));
    created->SetHorizontalAnchor(0);
    created->SetVerticalAnchor(0);
    created->SnapToPixel();
    if (out) *out = created;
    return QN_OK;
}

QNResultEnum ZorvekDialog::AddGuiText(const std::wstring& entry, const std::wstring& key,
                                      const layer::TextLayer::FontPtr& font, layer::TextLayer** out) {
    // The key is resolved in the language section first; placement and failure rules are
    // CreateCenteredText's.
    return CreateCenteredText(entry, GetGuiText(key), font, out);
}

QNResultEnum ZorvekDialog::AddGuiTextBox(const std::wstring& entry, const std::wstring& key,
                                         const layer::TextLayer::FontPtr& font, int alignment, layer::TextLayer** out) {
    return CreateTextBox(entry, GetGuiText(key), font, alignment, out);
}
