/*
 * Builds the options dialog from the "data/gui/options" picture: its titles, a back button, sound
 * and music volume sliders, and two switches for windowed and full-screen mode. Exactly one switch
 * is shown on, matching the window's mode: Init sets them once, then subscribes the dialog to
 * SwitchScreenModeMessage, and the destructor unsubscribes it. Clicking a switch asks the
 * application to toggle the mode, and the switches move only when that message arrives. Slider
 * moves apply the volume at once and save the profile when the value settles; a mode switch saves
 * it too.
 */
#include "Game/Screens/options/OptionsDialog.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "Core/App/Application.h"
#include "Core/Base/Delegate.h"
#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/TextLayout.h"
#include "Core/Sound/SoundSystem.h"
#include "Framework/GameApplication.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/controls/ZorvekSlider.h"

namespace {

// With no game application, or one without a window, the mode reads as windowed, so the window
// switch is the one shown on.
bool IsWindowed() {
    auto* application = dynamic_cast<framework::GameApplication*>(app::Application::Peek());
    const framework::GameWindow* window = application ? application->GetWindow() : nullptr;
    return window ? window->IsWindowed() : true;
}

void SaveProfile() {
    // A store that cannot write has logged it; the options hold in memory.
    if (game::gProfile) static_cast<void>(game::gProfile->Save());
}

// A label line of a switch, centred across it with its top edge at y.
QNResultEnum AddSwitchLine(ZorvekSwitchButton* target, const std::wstring& key, float y, float scale) {
    layer::TextLayer* text = nullptr;
    if (QNResultEnum r = target->CreateTextLayer(game::PublishedFont(game::FONT_SMALL), GetGuiText(key),
                                                 gui::HIT_MODE_NONE, nullptr, &text)) {
        return r;
    }
    text->GetLayout().letterSpacing = 2.0f;
    text->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    text->SetVerticalAnchor(render::TEXT_ANCHOR_TOP);
    text->SetPosition(math::Vector3{0.0f, y, 0.0f});
    if (scale != 1.0f) text->SetScale(math::Vector3{scale, scale, 1.0f});
    text->InvalidateContentBounds();
    text->SnapToPixel();
    return QN_OK;
}

// The switch passes to the dialog only once AddChild succeeds; on an earlier failure the
// unique_ptr deletes it and *out is left untouched.
QNResultEnum LoadSwitch(OptionsDialog* dialog, const std::wstring& prefix, ZorvekSwitchButton** out) {
    auto created = std::make_unique<ZorvekSwitchButton>();
    if (QNResultEnum r =
            created->Load(dialog->GetPicture(), prefix + L"nonsel", prefix + L"ac", prefix + L"in", prefix + L"sh")) {
        return r;
    }
    created->SetButtonListener(dialog);
    if (QNResultEnum r = dialog->AddChild(created.get())) return r;
    *out = created.release();
    return QN_OK;
}

}  // namespace

OptionsDialog::OptionsDialog() { SetName("Options"); }

OptionsDialog::~OptionsDialog() {
    // Teardown: the children go whatever a listener answers.
    static_cast<void>(RemoveAllChildren(true, true));
    // Erased so that a later mode message no longer reaches this dialog through its delegate.
    SwitchScreenModeMessage::Subscribers().erase(this);
}

QNResultEnum OptionsDialog::Init() {
    // Each step returns its failure at once; the controls made so far stay as children, and the
    // members not yet set stay null, which ShowMode allows for.
    if (QNResultEnum r = OpenPsd(L"data/gui/options", this, nullptr, nullptr, true)) return r;
    for (const wchar_t* entry : {L"title", L"main_options/quests_2", L"main_options/quests_4"}) {
        if (QNResultEnum r = CreateImageLayer(entry, gui::HIT_MODE_NONE, nullptr, nullptr)) return r;
    }
    const layer::TextLayer::FontPtr& large = game::PublishedFont(game::FONT_LARGE);
    const layer::TextLayer::FontPtr& medium = game::PublishedFont(game::FONT_MEDIUM);
    if (QNResultEnum r = AddGuiText(L"main_options/options_title", L"OptionsTitle", large)) return r;
    if (QNResultEnum r = AddGuiText(L"main_options/sound_music", L"OptionsSounds", medium)) return r;
    if (QNResultEnum r = AddGuiText(L"main_options/window_type", L"OptionsWindowType", medium)) return r;

    auto back = std::make_unique<ZorvekButton>();
    if (QNResultEnum r = back->Load(GetPicture(), L"buttons/menu/in", L"buttons/menu/ac", L"buttons/menu/sh")) return r;
    back->SetButtonListener(this);
    if (QNResultEnum r = AddChild(back.get())) return r;
    mBack = back.release();

    if (QNResultEnum r =
            AddVolumeSlider(this, GetPicture(), L"main_options/sound/sound_", this, CurrentSoundVolume(), &mSound))
        return r;
    if (QNResultEnum r =
            AddVolumeSlider(this, GetPicture(), L"main_options/music/music_", this, CurrentMusicVolume(), &mMusic))
        return r;

    if (QNResultEnum r = LoadSwitch(this, L"main_options/window/", &mWindow)) return r;
    // Two lines: the mode, and a smaller note under it.
    const layer::TextLayer::FontPtr& small = game::PublishedFont(game::FONT_SMALL);
    // With a line spacing of 22, h is 20, so the mode line's top sits at -16 and the 0.6-scaled
    // note's top at 4; with no font, h is 0 and both sit at 0.
    const float h = small ? small->GetLineSpacing() - 2.0f : 0.0f;
    if (QNResultEnum r = AddSwitchLine(mWindow, L"OptionsWindowMain", -0.8f * h, 1.0f)) return r;
    if (QNResultEnum r = AddSwitchLine(mWindow, L"OptionsWindowAdd", 0.2f * h, 0.6f)) return r;

    if (QNResultEnum r = LoadSwitch(this, L"main_options/fullscreen/", &mFullScreen)) return r;
    layer::TextLayer* label = nullptr;
    if (QNResultEnum r =
            mFullScreen->CreateTextLayer(small, GetGuiText(L"OptionsFullscreen"), gui::HIT_MODE_NONE, nullptr, &label))
        return r;
    label->GetLayout().letterSpacing = 2.0f;
    label->SnapToPixel();

    // This runs only after both switches exist, so both get their state; later changes come only
    // through the subscription below.
    ShowMode(IsWindowed());
    SwitchScreenModeMessage::Subscribers()[this].Reset(
        new base::MemberDelegate1<OptionsDialog, const SwitchScreenModeMessage&, void>(
            this, &OptionsDialog::OnSwitchScreenMode));
    return QN_OK;
}

void OptionsDialog::ShowMode(bool windowed) {
    if (mFullScreen) mFullScreen->SetOn(!windowed);
    if (mWindow) mWindow->SetOn(windowed);
}

void OptionsDialog::OnSwitchScreenMode(const SwitchScreenModeMessage& message) { ShowMode(message.windowed); }

QNResultEnum OptionsDialog::OnClick(widget::Button* button) {
    // A button reports its clicks with itself.
    assert(button);
    if (button == static_cast<widget::Button*>(mBack)) return Close(true);
    if (button == static_cast<widget::Button*>(mWindow) || button == static_cast<widget::Button*>(mFullScreen)) {
        // The selected switch takes no clicks, so this one asks for the
        // other mode; the selection moves when the switch is announced.
        auto* application = dynamic_cast<framework::GameApplication*>(app::Application::Peek());
        if (!application) {
            QN_LOG_ERROR(L"No application to switch the screen mode\n");
            return QN_OK;
        }
        // A failed switch is logged where it failed and leaves the mode as it was.
        static_cast<void>(application->SwitchScreenMode());
        // The profile is saved whether or not the switch succeeded.
        SaveProfile();
    }
    return QN_OK;
}

// ApplySliderVolume is given both sliders so that it can work out from the slider which volume to
// set.
void OptionsDialog::ApplyVolume(widget::Slider* slider, float value) const {
    ApplySliderVolume(slider, mSound, mMusic, value);
}

QNResultEnum OptionsDialog::OnValueChanged(widget::Slider* slider, float value) {
    ApplyVolume(slider, value);
    SaveProfile();
    return QN_OK;
}

// While a slider is dragged, the volume follows it without a save; OnValueChanged saves once, when
// the value settles.
QNResultEnum OptionsDialog::OnValueChanging(widget::Slider* slider, float value) {
    ApplyVolume(slider, value);
    return QN_OK;
}
