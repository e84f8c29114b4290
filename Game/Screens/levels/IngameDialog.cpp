/*
 * Builds the in-level menu from "data/gui/ingame_menu": a frame image behind the content, three
 * labelled buttons that all report to OnClick, and sound and music sliders that start at the
 * current volumes. A click records which button it was and closes the menu for destruction. The
 * stored choice reaches the listener only in OnHidden, so the level acts after the menu has left
 * the screen. Slider moves, both while dragging and on change, go straight to ApplySliderVolume.
 */
#include "Game/Screens/levels/IngameDialog.h"

#include <memory>

#include "Core/Base/Delegate.h"
#include "Core/Layer/ImageLayer.h"
#include "Game/Play/ui/DialogListeners.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/controls/ZorvekSlider.h"

IngameDialog::IngameDialog() { SetName("IngameDialog"); }

// Teardown: the children go whatever a listener answers.
IngameDialog::~IngameDialog() { static_cast<void>(RemoveAllChildren(true, true)); }

// Any failing step returns at once, leaving the controls already added as children; the destructor
// removes them.
QNResultEnum IngameDialog::Init() {
    if (QNResultEnum r = OpenPsd(L"data/gui/ingame_menu", this, nullptr, nullptr, true)) return r;
    if (QNResultEnum r = CreateImageLayerBehind(L"ingame_menu/ingame_frame", gui::HIT_MODE_NONE, nullptr, nullptr))
        return r;
    if (QNResultEnum r = LoadButton(L"restart", L"Restart", &mRestart)) return r;
    if (QNResultEnum r = LoadButton(L"main_menu", L"MainMenu", &mMainMenu)) return r;
    if (QNResultEnum r = LoadButton(L"resume", L"Resume", &mResume)) return r;
    if (QNResultEnum r =
            AddVolumeSlider(this, GetPicture(), L"ingame_menu/sound/sound_", this, CurrentSoundVolume(), &mSound))
        return r;
    return AddVolumeSlider(this, GetPicture(), L"ingame_menu/music/music_", this, CurrentMusicVolume(), &mMusic);
}

QNResultEnum IngameDialog::LoadButton(const std::wstring& name, const std::wstring& key, ZorvekButton** out) {
    // The unique_ptr deletes the button if loading, labelling or adding fails. Once AddChild
    // succeeds, it is released and out keeps a plain pointer to the child.
    auto button = std::make_unique<ZorvekButton>();
    const std::wstring base = L"ingame_menu/" + name;
    // The three states are the entries "in", "ac" and "sh" under the button's folder, for example
    // "ingame_menu/restart/in".
    if (QNResultEnum r = button->Load(GetPicture(), base + L"/in", base + L"/ac", base + L"/sh")) return r;
    layer::TextLayer* label = nullptr;
    if (QNResultEnum r = button->CreateTextLayer(game::PublishedFont(game::FONT_MEDIUM), GetGuiText(key),
                                                 gui::HIT_MODE_NONE, nullptr, &label))
        return r;
    button->SetClickDelegate(widget::Button::ClickDelegatePtr(
        new base::MemberDelegate1<IngameDialog, widget::Button*, QNResultEnum>(this, &IngameDialog::OnClick)));
    if (QNResultEnum r = AddChild(button.get())) return r;
    *out = button.release();
    return QN_OK;
}

QNResultEnum IngameDialog::OnClick(widget::Button* button) {
    // A button that is none of the three leaves the choice as it was, yet still closes the menu.
    if (button && button == static_cast<widget::Button*>(mRestart)) mChoice = CHOICE_RESTART;
    if (button && button == static_cast<widget::Button*>(mMainMenu)) mChoice = CHOICE_MAIN_MENU;
    if (button && button == static_cast<widget::Button*>(mResume)) mChoice = CHOICE_RESUME;
    return Close(true);
}

QNResultEnum IngameDialog::OnValueChanged(widget::Slider* slider, float value) {
    ApplySliderVolume(slider, mSound, mMusic, value);
    return QN_OK;
}

QNResultEnum IngameDialog::OnHidden() {
    if (QNResultEnum r = ZorvekDialog::OnHidden()) return r;
    IngameDialogListener* listener = mListener.Get();
    if (!listener) return QN_OK;
    // CHOICE_NONE, such as a close that no button caused, tells the listener nothing.
    switch (mChoice) {
        case CHOICE_RESTART:
            return listener->OnRestart();
        case CHOICE_MAIN_MENU:
            return listener->OnMainMenu();
        case CHOICE_RESUME:
            return listener->OnResume();
        default:
            return QN_OK;
    }
}
