#pragma once

#include "Core/Base/SwitchScreenModeMessage.h"
#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/SliderListener.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"

class ZorvekButton;
class ZorvekSlider;
class ZorvekSwitchButton;

// The options: the sound and music volumes, and windowed or full screen as
// a pair of radio switches. Every change is saved in the player's record at
// once; a volume while its slider is dragged only sounds. The switches also
// follow a switch of the screen mode made with Alt+Enter while it is open.
class OptionsDialog : public ZorvekDialog, public widget::ButtonListener, public widget::SliderListener {
public:
    OptionsDialog();
    ~OptionsDialog() override;

    QNResultEnum Init() override;
    QNResultEnum OnClick(widget::Button* button) override;
    QNResultEnum OnValueChanged(widget::Slider* slider, float value) override;
    QNResultEnum OnValueChanging(widget::Slider* slider, float value) override;
    void OnSwitchScreenMode(const SwitchScreenModeMessage& message);

    ZorvekButton* GetBackButton() const { return mBack; }
    ZorvekSlider* GetSoundSlider() const { return mSound; }
    ZorvekSlider* GetMusicSlider() const { return mMusic; }
    ZorvekSwitchButton* GetWindowSwitch() const { return mWindow; }
    ZorvekSwitchButton* GetFullScreenSwitch() const { return mFullScreen; }

private:
    void ApplyVolume(widget::Slider* slider, float value) const;
    void ShowMode(bool windowed);

    ZorvekButton* mBack = nullptr;
    ZorvekSlider* mSound = nullptr;
    ZorvekSlider* mMusic = nullptr;
    ZorvekSwitchButton* mWindow = nullptr;
    ZorvekSwitchButton* mFullScreen = nullptr;
};
