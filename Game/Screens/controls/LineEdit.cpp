#include "Game/Screens/controls/LineEdit.h"

#include "Core/Layer/Layer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/TextLayout.h"

namespace {

// The engine's key codes of the digit row and the letters (whatever the
// case); the keypad and everything else type nothing here.
bool IsDigitOrLetterKey(int key) { return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z'); }

}  // namespace

LineEdit::LineEdit(widget::Widget* owner, layer::Layer* parentLayer, LineEditListener* listener, layer::Layer* frame,
                   const math::Rect& frameRect, layer::TextLayer* text, const math::Rect& textRect)
    : mFrameLayer(frame), mTextLayer(text), mListener(listener) {
    // Whole halves of the rectangles, so that the text is not blurred.
    const int tx = static_cast<int>(textRect.x), ty = static_cast<int>(textRect.y);
    const int tw = static_cast<int>(textRect.width), th = static_cast<int>(textRect.height);
    mTextAt = math::Vector3{static_cast<float>(tx + tw / 2) - frameRect.x,
                            static_cast<float>(ty + th / 2) - frameRect.y, 0.0f};
    if (mTextLayer) {
        mTextLayer->SetPosition(mTextAt);
        mTextLayer->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
        mTextLayer->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
        mTextLayer->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    }
    if (mFrameLayer) {
        if (mTextLayer) mFrameLayer->AddChild(mTextLayer);
        SetLayer(mFrameLayer, false, false);
    } else {
        CreateLayer();
        if (mTextLayer) GetLayer()->AddChild(mTextLayer);
    }
    SetListener(this, false);
    // Refused only by a child, and a new field has none.
    static_cast<void>(SetEditDisabled(true));
    // Not taken, the field shows nowhere; its creator still holds it.
    if (owner) static_cast<void>(owner->AddChild(this, parentLayer));
}

LineEdit::~LineEdit() {
    // The text layer stays its creator's; it must not go with an owned layer.
    if (mTextLayer && OwnsLayer()) layer::Layer::RemoveFromParent(mTextLayer);
    // Teardown: the field leaves whatever its parent answers.
    if (widget::Widget* parent = GetParent()) static_cast<void>(parent->RemoveChild(this, true));
}

QNResultEnum LineEdit::SetEditDisabled(bool disabled) {
    if (QNResultEnum r = SetDisabled(disabled)) return r;
    if (mFrameLayer) mFrameLayer->SetVisible(!disabled);
    if (mTextLayer) mTextLayer->SetVisible(!disabled);
    if (disabled) mAccept = false;
    return QN_OK;
}

void LineEdit::SetText(const std::wstring& text) {
    mText = text;
    mChanged = true;
}

QNResultEnum LineEdit::OnKeyDown(int key) {
    mAccept = false;
    if (IsDisabled()) return QN_OK;
    if (key == kKeyBackspace) {
        if (!mText.empty()) {
            mText.pop_back();
            mChanged = true;
        }
    } else if (IsDigitOrLetterKey(key)) {
        mAccept = true;
    }
    return QN_OK;
}

QNResultEnum LineEdit::OnChar(wchar_t character) {
    // The flag stays until the next key-down: a held key repeats its
    // character without key-downs of its own.
    if (!mAccept || IsDisabled() || mText.size() >= kMaxLength || !CanDraw(character)) return QN_OK;
    mText.push_back(character);
    mChanged = true;
    return QN_OK;
}

bool LineEdit::CanDraw(wchar_t character) const {
    // A character the font lacks would show as a gap in the name.
    if (!mTextLayer || !mTextLayer->GetFont()) return true;
    return mTextLayer->GetFont()->HasGlyph(static_cast<uint32_t>(character));
}

QNResultEnum LineEdit::OnUpdate(float) {
    if (!mChanged) return QN_OK;
    mChanged = false;
    if (mTextLayer) {
        mTextLayer->SetText(mText + L"_");
        // From the centre each time: snapping the last snapped place would
        // creep sideways as the width changes.
        mTextLayer->SetPosition(mTextAt);
        mTextLayer->SnapToPixel();
    }
    if (mListener) mListener->OnTextChanged(mText);
    return QN_OK;
}
