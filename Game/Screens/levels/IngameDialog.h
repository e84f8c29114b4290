#pragma once

#include "Core/Widget/SliderListener.h"
#include "Game/Play/ui/DialogListeners.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"

class ZorvekButton;
class ZorvekSlider;

namespace widget {
class Button;
}

// The menu a level opens from its menu button: restart, main menu or
// resume, and the two volume sliders, which act on the sound at once and
// save nothing. The level hears which button closed the menu only once the
// menu has gone from the screen.
class IngameDialog : public ZorvekDialog, public widget::SliderListener {
public:
    enum Choice { CHOICE_NONE = 0, CHOICE_RESTART = 1, CHOICE_MAIN_MENU = 2, CHOICE_RESUME = 3 };

    IngameDialog();
    ~IngameDialog() override;

    QNResultEnum Init() override;
    QNResultEnum OnHidden() override;
    // Every button closes the menu; the three choices are remembered.
    QNResultEnum OnClick(widget::Button* button);
    // One body for both: the volume follows the slider.
    QNResultEnum OnValueChanged(widget::Slider* slider, float value) override;
    QNResultEnum OnValueChanging(widget::Slider* slider, float value) override { return OnValueChanged(slider, value); }

    // Not owned; null, or a listener that has gone, hears nothing.
    void SetIngameListener(IngameDialogListener* listener) {
        mListener = ListenerHandle<IngameDialogListener>(listener);
    }
    int GetChoice() const { return mChoice; }
    ZorvekButton* GetRestartButton() const { return mRestart; }
    ZorvekButton* GetMainMenuButton() const { return mMainMenu; }
    ZorvekButton* GetResumeButton() const { return mResume; }
    ZorvekSlider* GetSoundSlider() const { return mSound; }
    ZorvekSlider* GetMusicSlider() const { return mMusic; }

private:
    QNResultEnum LoadButton(const std::wstring& name, const std::wstring& key, ZorvekButton** out);

    ListenerHandle<IngameDialogListener> mListener;
    int mChoice = CHOICE_NONE;
    ZorvekButton* mRestart = nullptr;
    ZorvekButton* mMainMenu = nullptr;
    ZorvekButton* mResume = nullptr;
    ZorvekSlider* mSound = nullptr;
    ZorvekSlider* mMusic = nullptr;
};
