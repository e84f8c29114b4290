/*
 * Builds a message dialog from the "data/gui/dialog" picture. Init adds a title image, the title
 * and body texts in the large font, and the menu, back and next buttons the constructor asked for.
 * Each button reports to OnClick, which hands the click to mListener. The dialog is its own
 * listener, so its overrides run the matching delegate; a button without a delegate answers QN_OK
 * and does nothing.
 */
#include "Game/Screens/dialogs/CommonDialog.h"

#include <cassert>
#include <memory>

#include "Core/Layer/ImageLayer.h"
#include "Core/Render/TextLayout.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"

// The base listener ignores every button and answers QN_OK.
QNResultEnum CommonDialogListener::OnMenuButton(CommonDialog*) { return QN_OK; }
QNResultEnum CommonDialogListener::OnBackButton(CommonDialog*) { return QN_OK; }
QNResultEnum CommonDialogListener::OnNextButton(CommonDialog*) { return QN_OK; }

// mListener starts as the dialog itself, so clicks reach its own delegate-running overrides.
CommonDialog::CommonDialog(const std::wstring& titleKey, const std::wstring& textKey, bool showMenu, bool showBack,
                           bool showNext)
    : mListener(this),
      mTitleKey(titleKey),
      mTextKey(textKey),
      mShowMenu(showMenu),
      mShowBack(showBack),
      mShowNext(showNext) {
    SetName("Common");
}

// Teardown: the children go whatever a listener answers.
CommonDialog::~CommonDialog() { static_cast<void>(RemoveAllChildren(true, true)); }

QNResultEnum CommonDialog::Init() {
    // Any failing step returns its result at once; layers and buttons made before it stay on the
    // dialog until the destructor removes them.
    if (QNResultEnum r = OpenPsd(L"data/gui/dialog", this, nullptr, nullptr, true)) return r;
    layer::ImageLayer* title = nullptr;
    if (QNResultEnum r = CreateImageLayer(L"title", gui::HIT_MODE_NONE, nullptr, &title)) return r;
    const layer::TextLayer::FontPtr& font = game::PublishedFont(game::FONT_LARGE);
    if (QNResultEnum r = AddGuiText(L"defolt_menu/def_title", mTitleKey, font)) return r;
    if (QNResultEnum r = AddGuiTextBox(L"defolt_menu/def_txt", mTextKey, font, render::TEXT_ALIGN_CENTER)) return r;
    // Buttons are made in the order menu, back, next; a button left out keeps its pointer null.
    if (mShowMenu) {
        if (QNResultEnum r = LoadButton(L"menu", &mMenu)) return r;
    }
    if (mShowBack) {
        if (QNResultEnum r = LoadButton(L"back", &mBack)) return r;
    }
    if (mShowNext) {
        if (QNResultEnum r = LoadButton(L"next", &mNext)) return r;
    }
    return QN_OK;
}

QNResultEnum CommonDialog::LoadButton(const std::wstring& name, ZorvekButton** out) {
    // The unique_ptr deletes the button if loading or AddChild fails, leaving *out untouched; it
    // is released only once the dialog has taken it.
    auto button = std::make_unique<ZorvekButton>();
    const std::wstring base = L"buttons/" + name;
    // This picture has no shadows: the active face is drawn again behind.
    if (QNResultEnum r = button->Load(GetPicture(), base + L"/in", base + L"/ac", base + L"/ac")) return r;
    button->SetButtonListener(this);
    if (QNResultEnum r = AddChild(button.get())) return r;
    *out = button.release();
    return QN_OK;
}

QNResultEnum CommonDialog::OnClick(widget::Button* button) {
    // A button reports its clicks with itself.
    assert(button);
    // Buttons not shown are null and a real button never equals null, so only shown buttons match;
    // any other button is ignored.
    if (button == static_cast<widget::Button*>(mMenu)) return mListener->OnMenuButton(this);
    if (button == static_cast<widget::Button*>(mBack)) return mListener->OnBackButton(this);
    if (button == static_cast<widget::Button*>(mNext)) return mListener->OnNextButton(this);
    return QN_OK;
}

QNResultEnum CommonDialog::Run(const DelegatePtr& delegate, CommonDialog* dialog) {
    // A null delegate answers QN_OK.
    return delegate ? delegate->Invoke(dialog) : QN_OK;
}

QNResultEnum CommonDialog::OnMenuButton(CommonDialog* dialog) { return Run(mMenuDelegate, dialog); }
QNResultEnum CommonDialog::OnBackButton(CommonDialog* dialog) { return Run(mBackDelegate, dialog); }
QNResultEnum CommonDialog::OnNextButton(CommonDialog* dialog) { return Run(mNextDelegate, dialog); }

void CommonDialog::SetMenuDelegate(Function function) {
    // Each call wraps the plain function in a new static delegate and replaces the earlier one
    // held by the shared pointer.
    mMenuDelegate = DelegatePtr(new base::StaticDelegate1<CommonDialog*, QNResultEnum>(function));
}
void CommonDialog::SetNextDelegate(Function function) {
    mNextDelegate = DelegatePtr(new base::StaticDelegate1<CommonDialog*, QNResultEnum>(function));
}
