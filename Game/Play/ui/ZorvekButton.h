#pragma once

#include <string>

#include "Core/Widget/Button.h"
#include "Core/Widget/ButtonMediator.h"
#include "Framework/GameControl.h"

namespace file {
class ImageContainer;
}
namespace widget {
class WidgetTypeId;
}

// The look every game button shares.
namespace buttonlook {
// The inactive face hides under the active one in the last tenth of the
// hover fade.
float InactiveOpacity(float hover);
// Up to 5 % smaller, eased in and out.
float PressScale(float press);
// Hover and press stepped towards the button state at the game's speeds;
// true when the press scale changed.
bool StepLook(int state, float dt, float& hover, float& press, float& scale);
}  // namespace buttonlook

// The game's button: an inactive face "in" and an active face "ac" that
// cross-fades in while the pointer is over it, a shadow behind, a slight
// shrink while pressed, and its sounds. The control layer is the button's
// widget layer.
class ZorvekButton : public gui::GameControl, public widget::Button {
public:
    ZorvekButton();
    ~ZorvekButton() override;

    const widget::WidgetTypeId& GetTypeId() const override;
    static widget::WidgetTypeId& ClassTypeId();

    // The two faces and the base entry behind them (drawn, never hit); the
    // control is centred on its faces. Every error comes back at once.
    QNResultEnum Load(file::ImageContainer* picture, const std::wstring& inactive, const std::wstring& active,
                      const std::wstring& base);
    // "button_click", then the click delegate and listener.
    QNResultEnum Click() override;

    virtual QNResultEnum OnUpdate(float dt);
    virtual QNResultEnum OnStateChanged(int newState);

    layer::ImageLayer* GetInactiveImage() const { return mImages[0]; }
    layer::ImageLayer* GetActiveImage() const { return mImages[1]; }

protected:
    // The hover and press values stepped for the state; the scale set when
    // it changed.
    void StepHoverAndPress(float dt);

    // Forwards the mediator's update and state changes to the button.
    class Mediator : public widget::ButtonMediator {
    public:
        explicit Mediator(ZorvekButton* owner) : mOwner(owner) {}
        QNResultEnum OnUpdate(float dt) override { return mOwner->OnUpdate(dt); }
        QNResultEnum OnStateChanged(int newState) override { return mOwner->OnStateChanged(newState); }

    private:
        ZorvekButton* mOwner;
    };

    Mediator mMediator{this};
    layer::ImageLayer* mImages[2] = {};
    float mHover = 0.0f;
    float mPress = 0.0f;
    float mScale = 1.0f;
};

// A button that fades out (disabled at once) and back in (enabled when the
// fade has ended).
class ButtonWithHide : public ZorvekButton {
public:
    ButtonWithHide(float fadeTime, bool startHidden);

    QNResultEnum Hide();
    QNResultEnum Show();
    QNResultEnum OnUpdate(float dt) override;

    bool IsHidden() const { return mHidden; }

private:
    float mFadeTime;
    bool mHidden;
    float mProgress;
};

// An on/off button: the selected face "in", the unselected face "nonsel" and
// the hover face "ac". While on it takes no clicks and plays no sound.
class ZorvekSwitchButton : public gui::GameControl, public widget::Button {
public:
    ZorvekSwitchButton();
    ~ZorvekSwitchButton() override;

    const widget::WidgetTypeId& GetTypeId() const override;
    static widget::WidgetTypeId& ClassTypeId();

    QNResultEnum Load(file::ImageContainer* picture, const std::wstring& unselected, const std::wstring& hover,
                      const std::wstring& selected, const std::wstring& base);
    void SetOn(bool on);
    bool IsOn() const { return mOn; }

    QNResultEnum OnUpdate(float dt);
    QNResultEnum OnStateChanged(int newState);

    layer::ImageLayer* GetSelectedImage() const { return mImages[0]; }
    layer::ImageLayer* GetUnselectedImage() const { return mImages[1]; }
    layer::ImageLayer* GetHoverImage() const { return mImages[2]; }

private:
    class Mediator : public widget::ButtonMediator {
    public:
        explicit Mediator(ZorvekSwitchButton* owner) : mOwner(owner) {}
        QNResultEnum OnUpdate(float dt) override { return mOwner->OnUpdate(dt); }
        QNResultEnum OnStateChanged(int newState) override { return mOwner->OnStateChanged(newState); }

    private:
        ZorvekSwitchButton* mOwner;
    };

    Mediator mMediator{this};
    layer::ImageLayer* mImages[3] = {};
    float mHover = 0.0f;
    float mPress = 0.0f;
    bool mOn = false;
    float mOnValue = 0.0f;
    float mScale = 1.0f;
};
