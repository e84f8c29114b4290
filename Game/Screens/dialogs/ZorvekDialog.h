#pragma once

#include <string>

#include "Core/Layer/TextLayer.h"
#include "Core/Widget/Dialog.h"
#include "Framework/GameControlHelper.h"

// The base of the game's dialogs: disabled until its show effect has ended
// and again from the moment it closes, so nothing is clicked while it moves;
// closing and hiding are told to the dialogs' keeper. Its picture builder
// places language texts into the rectangles of its layered picture.
class ZorvekDialog : public widget::Dialog, public gui::GameControlHelper {
public:
    ZorvekDialog();
    ~ZorvekDialog() override;

    QNResultEnum OnShown() override;
    QNResultEnum OnHidden() override;
    QNResultEnum Close(bool destroy) override;

    // A line centred in the entry's rectangle; 1 for a missing entry.
    QNResultEnum CreateCenteredText(const std::wstring& entry, const std::wstring& text,
                                    const layer::TextLayer::FontPtr& font, layer::TextLayer** out = nullptr);
    // A text wrapped to the entry's width from its top-left corner.
    QNResultEnum CreateTextBox(const std::wstring& entry, const std::wstring& text,
                               const layer::TextLayer::FontPtr& font, int alignment, layer::TextLayer** out = nullptr);
    // The same with the text of a key of the language section "GUI".
    QNResultEnum AddGuiText(const std::wstring& entry, const std::wstring& key, const layer::TextLayer::FontPtr& font,
                            layer::TextLayer** out = nullptr);
    QNResultEnum AddGuiTextBox(const std::wstring& entry, const std::wstring& key,
                               const layer::TextLayer::FontPtr& font, int alignment, layer::TextLayer** out = nullptr);
};
