#include "Game/Screens/app/MainMenu.h"

#include <algorithm>
#include <cassert>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/CachedLayer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/TextLayout.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "Game/Screens/app/ProductInfo.h"

namespace {

// Without a particle system the result is null, which both callers treat as no effect.
render::ParticleEmitter* NewEmitter(const std::string& name) {
    render::ParticleSystem* system = render::ParticleSystem::Peek();
    return system ? system->CreateEmitter(name) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The buttons

MainMenuButton::MainMenuButton() = default;

// The button owns every effect layer still in mRunning; each is detached from its parent before
// deletion, so the parent keeps no pointer to freed memory.
MainMenuButton::~MainMenuButton() {
    for (layer::ParticlesLayer* effect : mRunning) {
        layer::Layer::RemoveFromParent(effect);
        delete effect;
    }
}

QNResultEnum MainMenuButton::Load(file::ImageContainer* picture, const std::wstring& inactive,
                                  const std::wstring& active, const std::wstring& base, const std::string& effect) {
    // The picture entries load first; on failure the effect name and interval are left unchanged.
    if (QNResultEnum r = ZorvekButton::Load(picture, inactive, active, base)) return r;
    mEffect = effect;
    mInterval = kEffectInterval;
    return QN_OK;
}

QNResultEnum MainMenuButton::OnStateChanged(int newState) {
    if (QNResultEnum r = ZorvekButton::OnStateChanged(newState)) return r;
    // mSinceEffect must be strictly greater than the interval, and it starts at 0. A hover 0.3 s
    // after the last effect, or before half a second of updates has passed, plays nothing.
    if (newState == widget::Button::STATE_HOVER && mSinceEffect > mInterval) PlayEffect();
    return QN_OK;
}

void MainMenuButton::PlayEffect() {
    // The timer restarts even when no emitter is made, so a missing effect is not retried on every
    // hover.
    mSinceEffect = 0.0f;
    render::ParticleEmitter* emitter = NewEmitter(mEffect);
    if (!emitter) return;
    // Loop mode 0, against 1 for the menu's own effects; OnUpdate removes the layer once its
    // emitter no longer reports playing.
    emitter->SetLoopMode(0);
    emitter->SetRandomMode(1);
    emitter->Update(0.0f);
    emitter->SetState(render::PARTICLE_PLAYING);
    auto* effect = new layer::ParticlesLayer();
    // Only the layer is ever deleted here, in OnUpdate and in the destructor; the emitter is never
    // deleted directly.
    effect->SetEmitter(emitter, true);
    // The control sits at the centre of its faces.
    gui::GameControl::AddChild(effect);
    mRunning.push_back(effect);
}

QNResultEnum MainMenuButton::OnUpdate(float dt) {
    if (QNResultEnum r = ZorvekButton::OnUpdate(dt)) return r;
    mSinceEffect += dt;
    // erase returns the next element, so the iterator advances by hand only on the kept branch; a
    // null or stopped emitter gets its layer detached and deleted.
    for (auto it = mRunning.begin(); it != mRunning.end();) {
        layer::ParticlesLayer* effect = *it;
        render::ParticleEmitter* emitter = effect->GetEmitter();
        if (emitter && emitter->GetState() == render::PARTICLE_PLAYING) {
            emitter->Update(dt);
            ++it;
            continue;
        }
        layer::Layer::RemoveFromParent(effect);
        delete effect;
        it = mRunning.erase(it);
    }
    return QN_OK;
}

// ---------------------------------------------------------------------------
// The menu

MainMenu::MainMenu() : mProduct(std::make_unique<ProductInfo>()) {
    if (game::gRender) SetRender(game::gRender);
    // The destructor clears this registration only if the navigator still points at this menu.
    if (DialogNavigator* navigator = DialogNavigator::Instance()) navigator->SetMainMenu(this);
}

MainMenu::~MainMenu() {
    if (mCopyright) {
        layer::Layer::RemoveFromParent(mCopyright);
        delete mCopyright;
        mCopyright = nullptr;
    }
    // Teardown: the children go whatever a listener answers.
    static_cast<void>(RemoveAllChildren(true, true));
    if (DialogNavigator* navigator = DialogNavigator::Instance()) {
        if (navigator->GetMainMenu() == this) navigator->SetMainMenu(nullptr);
    }
    // The overlay is the menu's: the manager must not keep a pointer to it.
    if (mPause && game::gFrameManager) game::gFrameManager->ForgetFrame(mPause.get());
    mPause.reset();
}

// A function-local static shared by every menu, so the reason survives the failed menu's
// destruction and stays readable through GetLastFailure.
std::wstring& MainMenu::LastFailure() {
    static std::wstring text;
    return text;
}

// Records the reason, logs it and returns QN_FAIL, so every build step can simply return
// Missing(...).
QNResultEnum MainMenu::Missing(const std::wstring& what) {
    LastFailure() = what;
    QN_LOG_ERROR(L"The main menu cannot be built: %s\n") % what;
    return QN_FAIL;
}

QNResultEnum MainMenu::AddImage(const std::wstring& entry, layer::ImageLayer** out, layer::Layer* parent) {
    // Any non-OK result from CreateImageLayer becomes a Missing failure naming the picture and the
    // entry.
    if (CreateImageLayer(entry, gui::HIT_MODE_NONE, parent, out) != QN_OK)
        return Missing(L"the picture \"" + std::wstring(kPicture) + L"\" has no usable entry \"" + entry + L"\"");
    return QN_OK;
}

QNResultEnum MainMenu::AddStillLayers(std::initializer_list<const wchar_t*> entries, bool opaque) {
    // Without caching, each entry is added as its own image layer, in list order.
    if (!layer::CachedLayer::IsCaching()) {
        for (const wchar_t* entry : entries) {
            if (QNResultEnum r = AddImage(entry)) return r;
        }
        return QN_OK;
    }
    // The picture's box: its layers' places, known before they are read.
    math::BoundingBox box{};
    // The first entry sets both corners, then each rectangle extends the box. For example,
    // (10,20,100,50) and (0,40,30,30) give min (0,20) and max (110,70), an area 110 by 50.
    for (const wchar_t* entry : entries) {
        const base::ImageInfo* info = GetPicture()->GetImageInfo(entry);
        // Every entry is checked before anything is created, so a missing one fails without
        // leaving an empty cached layer on the board.
        if (!info)
            return Missing(L"the picture \"" + std::wstring(kPicture) + L"\" has no usable entry \"" + entry + L"\"");
        const math::Vector3 corner{static_cast<float>(info->rect.x), static_cast<float>(info->rect.y), 0.0f};
        if (entry == *entries.begin()) box.min = box.max = corner;
        box.Extend(corner);
        box.Extend(corner +
                   math::Vector3{static_cast<float>(info->rect.width), static_cast<float>(info->rect.height), 0.0f});
    }
    auto* still = new layer::CachedLayer(opaque);
    still->SetArea(box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y);
    still->ReleasePicturesOnceDrawn();
    // The cached layer takes the place in the drawing order where its entries would have gone.
    AddLayer(still, gui::HIT_MODE_NONE, nullptr);
    // Each layer is drawn into the picture as soon as it is read and gives
    // its pixels back, so that only one of them is held at a time.
    for (const wchar_t* entry : entries) {
        // A failure here returns with the cached layer and the images added so far left on the
        // board.
        if (QNResultEnum r = AddImage(entry, nullptr, still)) return r;
        if (QNResultEnum r = still->DrawNewChildrenNow(game::gRender)) return r;
    }
    return QN_OK;
}

void MainMenu::AddEffect(const std::string& name, float x, float y, float warmUp) {
    render::ParticleEmitter* emitter = NewEmitter(name);
    // Nothing is pushed on this path, so mEffects holds only real emitters and OnUpdate calls them
    // without a null check.
    if (!emitter) {
        QN_LOG_ERROR(L"The main menu has no effect \"%s\"\n") % base::ToWide(name, base::ENCODING_UTF8);
        return;
    }
    emitter->SetLoopMode(1);
    emitter->SetPosition(x, y, 0);
    emitter->SetState(render::PARTICLE_PLAYING);
    emitter->Update(0.0f);
    // A long warm-up shows the effect in full swing from the first frame.
    emitter->Update(warmUp);
    // Kept in mEffects so that OnUpdate advances it every frame.
    mEffects.push_back(emitter);
    auto* effect = new layer::ParticlesLayer();
    effect->SetEmitter(emitter, true);
    AddLayer(effect, gui::HIT_MODE_NONE, nullptr);
}

QNResultEnum MainMenu::AddMenuButton(const std::wstring& name, const layer::TextLayer::FontPtr& font,
                                     const std::wstring& captionKey, const std::string& effect, MainMenuButton** out) {
    // The button stays in a unique_ptr until AddChild succeeds, so each earlier failure deletes
    // it; after release, out keeps the raw pointer.
    auto button = std::make_unique<MainMenuButton>();
    const std::wstring base = L"buttons/" + name;
    // For example, "play" uses buttons/play/in, buttons/play/ac and buttons/play/sh for the
    // inactive, active and base faces.
    if (button->Load(GetPicture(), base + L"/in", base + L"/ac", base + L"/sh", effect) != QN_OK)
        return Missing(L"the picture \"" + std::wstring(kPicture) + L"\" has no button \"" + base + L"\"");
    layer::TextLayer* caption = nullptr;
    if (button->CreateTextLayer(font, GetGuiText(captionKey), gui::HIT_MODE_NONE, nullptr, &caption) != QN_OK)
        return Missing(L"no font for the button \"" + base + L"\"");
    caption->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    caption->GetLayout().letterSpacing = 2.0f;
    caption->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    caption->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    // The layout and anchors changed, so the bounds are recomputed before the caption snaps to a
    // whole pixel.
    caption->InvalidateContentBounds();
    caption->SnapToPixel();
    // The menu receives this button's clicks in OnClick.
    button->SetButtonListener(this);
    if (QNResultEnum r = AddChild(button.get())) return r;
    *out = button.release();
    return QN_OK;
}

QNResultEnum MainMenu::Init() {
    // Made before anything can fail, so the destructor and OnUpdate still find the overlay after a
    // failed Init.
    mPause = std::make_unique<ShadowFrame>();
    // After a successful Init the shared failure text is empty.
    LastFailure().clear();
    if (OpenPsd(kPicture, this, nullptr, nullptr, true) != QN_OK)
        return Missing(L"there is no picture \"" + std::wstring(kPicture) + L"\"");
    const layer::TextLayer::FontPtr& small = game::PublishedFont(game::FONT_SMALL);
    const layer::TextLayer::FontPtr& medium = game::PublishedFont(game::FONT_MEDIUM);
    const layer::TextLayer::FontPtr& large = game::PublishedFont(game::FONT_LARGE);

    // Back to front; the effects lie between the picture's layers. The run
    // of still layers over the clouds (ground, bushes, both beams) is drawn
    // once into a translucent picture. The back under them is one picture
    // already: a copy of it would cost a screen-wide target at start-up and
    // save nothing per frame.
    if (QNResultEnum r = AddImage(L"back/back")) return r;
    AddEffect("clouds", 1000.0f, 200.0f, 100.0f);
    if (QNResultEnum r = AddStillLayers({L"back/ground", L"middle/bushes", L"middle/light1", L"middle/light2"}, false))
        return r;
    AddEffect("vol_a", 60.0f, 160.0f, 0.0f);
    // The trees are two entries, one at each side, drawn where one picture
    // of both would be: the data set leaves out the clear middle between.
    for (const wchar_t* entry : {L"middle/trees1", L"middle/trees2"}) {
        if (QNResultEnum r = AddImage(entry)) return r;
    }
    AddEffect("fly", 900.0f, 450.0f, 0.0f);
    // The same effect again, started two seconds further on than the one at 900.
    AddEffect("fly", 120.0f, 450.0f, 2.0f);
    if (QNResultEnum r = AddMenuButton(L"play", large, L"MenuPlay", "btn_over_0", &mPlay)) return r;
    if (QNResultEnum r = AddMenuButton(L"profile", small, L"MenuProfiles", "btn_over_1", &mProfile)) return r;
    // Kept in mNamePlate so that ApplyOpacity fades it with the controls.
    if (QNResultEnum r = AddImage(L"buttons/name", &mNamePlate)) return r;

    // Only the entry's rectangle is used, and the name is centred on it. A rectangle at (400,600)
    // sized 200 by 40 puts the text at (500,620); integer halving drops odd pixels.
    const base::ImageInfo* nameRect = GetPicture()->GetImageInfo(L"buttons/player_name");
    if (!nameRect)
        return Missing(L"the picture \"" + std::wstring(kPicture) + L"\" has no entry \"buttons/player_name\"");
    // Created with placeholder text, which SetPlayerName replaces.
    if (CreateTextLayer(small, L"ProfileName", gui::HIT_MODE_NONE, nullptr, &mName) != QN_OK)
        return Missing(L"no font for the player's name");
    mName->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    mName->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    mName->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    mName->SetX(static_cast<float>(nameRect->rect.x + nameRect->rect.width / 2));
    mName->SetY(static_cast<float>(nameRect->rect.y + nameRect->rect.height / 2));

    if (QNResultEnum r = AddMenuButton(L"options", medium, L"MenuOptions", "btn_over_1", &mOptions)) return r;
    if (QNResultEnum r = AddMenuButton(L"exit", medium, L"MenuExit", "btn_over_1", &mExit)) return r;
    if (QNResultEnum r = AddImage(L"logo")) return r;

    // A bare text layer rather than a widget, so ApplyOpacity never sets its opacity, and the
    // destructor deletes it by hand.
    mCopyright = new layer::TextLayer();
    mCopyright->SetFont(small);
    mCopyright->SetText(mProduct->GetCopyright());
    mCopyright->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    mCopyright->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    mCopyright->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    // These give the anchor (512, 748), and the half scale shrinks the line around it.
    mCopyright->SetX(1024.0f * 0.5f);
    mCopyright->SetY(768.0f - 20.0f);
    mCopyright->SetScale(math::Vector3{0.5f, 0.5f, 1.0f});
    mCopyright->SetHitTestable(false);
    GetLayer()->AddChild(mCopyright);

    for (const wchar_t* entry : {L"spell_2", L"spell_1"}) {
        if (QNResultEnum r = AddImage(entry)) return r;
    }
    // Applied once at build time so the new children and the buttons' clickable state match
    // mOpacity before the first update.
    ApplyOpacity();
    return QN_OK;
}

void MainMenu::ApplyOpacity() {
    // Only child widgets' layers, plus the two layers kept by pointer, are faded here.
    for (widget::Widget* child : GetChildren()) {
        if (layer::Layer* layer = child->GetLayer()) layer->SetOpacity(mOpacity);
    }
    if (mName) mName->SetOpacity(mOpacity);
    if (mNamePlate) mNamePlate->SetOpacity(mOpacity);
    // Every opacity change also re-checks clickability, since TakesClicks requires full opacity.
    UpdateClickable();
}

// During a fade-in at opacity 0.99, clicks are still refused.
bool MainMenu::TakesClicks() const { return mActive && !mPlayRequested && mOpacity >= 1.0f; }

// Runs on every ApplyOpacity, that is on every update. SetDisabled is called only when the wanted
// state differs from the current one.
void MainMenu::UpdateClickable() {
    // A disabled menu passes it on to its buttons, which drop their hover.
    const bool disabled = !TakesClicks();
    // A button that refuses keeps its look; the menu's own flag holds.
    if (IsDisabled() != disabled) static_cast<void>(SetDisabled(disabled));
}

QNResultEnum MainMenu::PlayRoad() {
    // With routes, their Play result is returned; without them the unrouted play is reported and
    // the menu stays.
    if (ScreenRoutes* moves = game::gScreenRoutes) return moves->Play();
    static_cast<void>(game::Unrouted(L"play"));
    return QN_OK;
}

QNResultEnum MainMenu::OnUpdate(float dt) {
    // While the profile asks for a pause, only the overlay is shown and ShowIn's result is
    // returned. The effects, the fade and a waiting play request all wait.
    if (game::gProfile && game::gProfile->IsPauseRequested())
        return mPause ? mPause->ShowIn(game::gFrameManager) : QN_OK;
    // RequestPlay sets this, so the update right after it does nothing, and the play road runs on
    // the next one.
    if (mSkipUpdate) {
        mSkipUpdate = false;
        return QN_OK;
    }
    for (render::ParticleEmitter* effect : mEffects) effect->Update(dt);
    const float target = mActive ? 1.0f : 0.0f;
    const float step = kFadeSpeed * dt;
    // Moves by at most kFadeSpeed*dt without overshooting. At dt 0.1, fading out from 1 goes 0.8,
    // 0.6, and so on, reaching 0 after about five updates.
    mOpacity = mOpacity < target ? std::min(target, mOpacity + step) : std::max(target, mOpacity - step);
    ApplyOpacity();
    if (mPlayRequested) {
        // Cleared before PlayRoad, so the road runs once whatever it returns.
        mPlayRequested = false;
        return PlayRoad();
    }
    return QN_OK;
}

QNResultEnum MainMenu::OnClick(widget::Button* button) {
    // A button reports its clicks with itself.
    assert(button);
    // A press taken just before the menu went inactive ends here.
    if (!TakesClicks()) return QN_OK;
    DialogNavigator* navigator = DialogNavigator::Instance();
    // Play needs no navigator; the other buttons do nothing without one.
    if (button == static_cast<widget::Button*>(mPlay)) return PlayRoad();
    if (!navigator) return QN_OK;
    if (button == static_cast<widget::Button*>(mOptions)) return navigator->OpenOptions(nullptr);
    if (button == static_cast<widget::Button*>(mExit)) return navigator->OpenExitConfirmation(nullptr);
    // A profiles dialog that cannot open leaves the menu as it is.
    if (button == static_cast<widget::Button*>(mProfile)) static_cast<void>(navigator->OpenProfiles(nullptr));
    return QN_OK;
}

void MainMenu::SetActive(bool active) {
    mActive = active;
    // The fade happens later in OnUpdate, but clickability changes at once, so deactivating blocks
    // clicks before the controls have faded.
    UpdateClickable();
    GameProfile* profile = game::gProfile;
    if (profile) {
        // The placeholder never plays while a named player exists.
        static_cast<void>(profile->LeavePlaceholder());
    }
    const std::wstring name = profile ? profile->GetPlayerName() : std::wstring();
    // An empty name, or no profile, shows the Guest text instead.
    SetPlayerName(name.empty() ? GetGuiText(L"Guest") : name);
}

void MainMenu::RequestPlay() {
    // Opacity jumps to 0 instead of fading, and mActive false keeps OnUpdate from fading back in.
    // ApplyOpacity then hides the controls and disables the buttons at once, so a second Play
    // click is refused.
    mSkipUpdate = true;
    mPlayRequested = true;
    mOpacity = 0.0f;
    mActive = false;
    ApplyOpacity();
}

// True only when the overlay exists and IsIn reports it in the global frame manager.
bool MainMenu::IsPauseShown() const { return mPause && mPause->IsIn(game::gFrameManager); }

void MainMenu::SetPlayerName(const std::wstring& name) {
    // Before Init has made the name layer, the name is dropped; a later SetActive sets it again.
    if (mName) mName->SetText(name);
}
