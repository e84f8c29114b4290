#pragma once

#include <string>

#include "Core/Math/Rect.h"
#include "Core/Math/Vector3.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetListener.h"

namespace layer {
class Layer;
class TextLayer;
}  // namespace layer

// Hears the text of a line edit, at the update after each change.
class LineEditListener {
public:
    virtual ~LineEditListener() = default;
    virtual void OnTextChanged(const std::wstring& text) = 0;
};

// One line of typed text on a picture frame, centred, with "_" behind it as
// the caret. It takes the character that follows a digit or letter key-down
// (so Shift and the keyboard layout decide which one), at most kMaxLength of
// them, and only those the text's font can draw; backspace takes the last
// one back. Keys reach it while it is its frame's key target. The frame and
// text layers stay their creator's; the text hangs under the frame.
class LineEdit : public widget::Widget, public widget::WidgetListener {
public:
    static constexpr std::size_t kMaxLength = 10;
    static constexpr int kKeyBackspace = 8;

    // frameRect and textRect are the picture's rectangles of the two
    // entries, in the same space; the text is centred on its rectangle. The
    // owner (if any) takes the edit as a child widget, its frame layer
    // under parentLayer. It starts disabled, its layers hidden.
    LineEdit(widget::Widget* owner, layer::Layer* parentLayer, LineEditListener* listener, layer::Layer* frame,
             const math::Rect& frameRect, layer::TextLayer* text, const math::Rect& textRect);
    ~LineEdit() override;

    // Hides the layers while disabled. A disabled edit takes no keys.
    QNResultEnum SetEditDisabled(bool disabled);

    const std::wstring& GetText() const { return mText; }
    // The display and the listener follow at the next update.
    void SetText(const std::wstring& text);

    QNResultEnum OnKeyDown(int key) override;
    QNResultEnum OnChar(wchar_t character) override;
    QNResultEnum OnUpdate(float dt) override;

    layer::TextLayer* GetTextLayer() const { return mTextLayer; }
    layer::Layer* GetFrameLayer() const { return mFrameLayer; }

private:
    bool CanDraw(wchar_t character) const;

    std::wstring mText;
    math::Vector3 mTextAt{0.0f, 0.0f, 0.0f};
    bool mChanged = false;
    bool mAccept = false;
    layer::Layer* mFrameLayer;
    layer::TextLayer* mTextLayer;
    LineEditListener* mListener;
};
