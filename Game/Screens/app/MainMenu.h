#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/TextLayer.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/ButtonListener.h"
#include "Framework/GameControlHelper.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/DialogNavigator.h"

namespace layer {
class ImageLayer;
class ParticlesLayer;
}  // namespace layer
namespace render {
class ParticleEmitter;
}

class ProductInfo;
class ShadowFrame;

// A menu button that plays a short particle effect when the pointer enters
// it, at most one every half second.
class MainMenuButton : public ZorvekButton {
public:
    static constexpr float kEffectInterval = 0.5f;

    MainMenuButton();
    ~MainMenuButton() override;

    QNResultEnum Load(file::ImageContainer* picture, const std::wstring& inactive, const std::wstring& active,
                      const std::wstring& base, const std::string& effect);
    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnStateChanged(int newState) override;
    // An effect the particle file lacks plays nothing.
    void PlayEffect();

    const std::vector<layer::ParticlesLayer*>& GetRunningEffects() const { return mRunning; }

private:
    std::string mEffect;
    float mInterval = kEffectInterval;
    std::vector<layer::ParticlesLayer*> mRunning;
    float mSinceEffect = 0.0f;
};

// The board after the logos and whenever the player leaves a level: the
// layered picture with its looping effects, the play, profile, options and
// exit buttons, the player's name and the copyright line. Its controls fade
// out while dialogs are open over it; while the game is paused it stands
// still under the pause overlay.
class MainMenu : public widget::BaseBoard,
                 public widget::ButtonListener,
                 public gui::GameControlHelper,
                 public MainMenuLink {
public:
    static constexpr float kFadeSpeed = 2.0f;
    static constexpr const wchar_t* kPicture = L"data/gui/main_menu";

    MainMenu();
    ~MainMenu() override;

    QNResultEnum Init() override;
    std::string GetName() const override { return "Menu"; }
    QNResultEnum OnUpdate(float dt) override;
    QNResultEnum OnClick(widget::Button* button) override;

    // The controls fade towards the flag; the player's name is chosen anew.
    void SetActive(bool active);
    void SetMenuActive(bool active) override { SetActive(active); }
    // The play road runs by itself on the second update from now, when the
    // menu is on screen; until then the controls are hidden.
    void RequestPlay();
    void SetPlayerName(const std::wstring& name);
    // What the last Init that failed was missing.
    static const std::wstring& GetLastFailure() { return LastFailure(); }

    bool IsActive() const { return mActive; }
    float GetOpacity() const { return mOpacity; }
    bool IsPlayRequested() const { return mPlayRequested; }
    // The pause overlay is in the frame manager or on its way there.
    bool IsPauseShown() const;
    const std::vector<render::ParticleEmitter*>& GetEffects() const { return mEffects; }
    MainMenuButton* GetPlayButton() const { return mPlay; }
    MainMenuButton* GetProfileButton() const { return mProfile; }
    MainMenuButton* GetOptionsButton() const { return mOptions; }
    MainMenuButton* GetExitButton() const { return mExit; }
    layer::TextLayer* GetNameText() const { return mName; }
    layer::TextLayer* GetCopyrightText() const { return mCopyright; }
    layer::ImageLayer* GetNamePlate() const { return mNamePlate; }

private:
    static std::wstring& LastFailure();
    QNResultEnum Missing(const std::wstring& what);
    // A missing effect is logged and left out: the menu is usable without it.
    void AddEffect(const std::string& name, float x, float y, float warmUp);
    QNResultEnum AddMenuButton(const std::wstring& name, const layer::TextLayer::FontPtr& font,
                               const std::wstring& captionKey, const std::string& effect, MainMenuButton** out);
    QNResultEnum AddImage(const std::wstring& entry, layer::ImageLayer** out = nullptr, layer::Layer* parent = nullptr);
    // Layers next to each other in the drawing order that never move, drawn
    // into one picture (opaque: the first covers the others' box).
    QNResultEnum AddStillLayers(std::initializer_list<const wchar_t*> entries, bool opaque);
    void ApplyOpacity();
    // The buttons take clicks only while the menu is active, has no play
    // request waiting and has faded fully in: an invisible Play would run
    // the play road a second time.
    bool TakesClicks() const;
    // The game's play road; without the game's routes the menu stays (0).
    QNResultEnum PlayRoad();
    void UpdateClickable();

    bool mActive = true;
    float mOpacity = 1.0f;
    std::vector<render::ParticleEmitter*> mEffects;
    MainMenuButton* mPlay = nullptr;
    MainMenuButton* mProfile = nullptr;
    MainMenuButton* mOptions = nullptr;
    MainMenuButton* mExit = nullptr;
    layer::TextLayer* mName = nullptr;
    layer::TextLayer* mCopyright = nullptr;
    layer::ImageLayer* mNamePlate = nullptr;
    std::unique_ptr<ShadowFrame> mPause;
    std::unique_ptr<ProductInfo> mProduct;
    bool mSkipUpdate = false;
    bool mPlayRequested = false;
};
