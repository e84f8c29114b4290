/*
 * A slider drawn from a picture's entries: the bar, shown only up to the knob, a frame, the knob
 * hung in a holder, and a particle emitter that follows the knob. Load wires these parts and fixes
 * the knob's track from mLowest to mHighest; ValueAt and PositionOf map linearly between that
 * track and the value range. A press on the bar glides the knob there with easing, a press on the
 * knob drags it, and OnUpdate drives the glide, the particles and the knob's shrink. Free helpers
 * build volume sliders and pass their values to the sound system.
 */
#include "Game/Screens/controls/ZorvekSlider.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Core/Base/Log.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/MouseCapture.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "Core/Widget/WidgetTypeId.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// 0 at 0, 0.5 at 0.5 and 1 at 1, slow at both ends: t of 0.25 gives about 0.146.
float EaseInOut(float t) { return 0.5f - static_cast<float>(std::cos(static_cast<double>(kPi * t))) / 2.0f; }

// Zero for a missing layer or image.
float ImageWidth(const layer::ImageLayer* layer) {
    const render::Image* image = layer ? layer->GetImage() : nullptr;
    return image ? static_cast<float>(image->GetWidth()) : 0.0f;
}

float ImageHeight(const layer::ImageLayer* layer) {
    const render::Image* image = layer ? layer->GetImage() : nullptr;
    return image ? static_cast<float>(image->GetHeight()) : 0.0f;
}

}  // namespace

// Draws only the source rectangle of the image, with the layer's alignment; a layer without an
// image draws nothing.
QNResultEnum SliderLayer::DrawContent(render::Graphics* graphics) {
    render::Image* image = GetImage();
    if (!image) return QN_OK;
    layer::ContentDrawScope scope(graphics, this, true);
    auto request = graphics->DrawImageRect(image, mSourceX, mSourceY, mSourceWidth, mSourceHeight);
    request->horizontalAnchor = GetHorizontalAlignment();
    request->verticalAnchor = GetVerticalAlignment();
    return QN_OK;
}

void SliderLayer::SetSourceRect(float x, float y, float width, float height) {
    mSourceX = x;
    mSourceY = y;
    mSourceWidth = width;
    mSourceHeight = height;
}

// Load fills the four slots: bar, frame, knob and the knob's holder.
ZorvekSlider::ZorvekSlider() { SetImageSlots(mImages, 4); }

ZorvekSlider::~ZorvekSlider() {
    // The control is the widget's layer but not the widget's to delete.
    widget::Slider::SetLayer(nullptr, false, false);
}

const widget::WidgetTypeId& ZorvekSlider::GetTypeId() const { return ClassTypeId(); }

widget::WidgetTypeId& ZorvekSlider::ClassTypeId() {
    // Made once, on the first call, below the Slider's id.
    static widget::WidgetTypeId id = widget::WidgetTypeId::DerivedFrom(widget::Slider::ClassTypeId());
    return id;
}

QNResultEnum ZorvekSlider::Load(file::ImageContainer* picture, const std::wstring& bar, const std::wstring& knob,
                                const std::wstring& frame) {
    // The frame name is not checked here.
    if (bar.empty() || knob.empty()) {
        QN_LOG_ERROR(L"A slider needs a bar and a knob\n");
        return QN_FAIL;
    }
    // The slider is its own widget layer, and mPart hears it both as widget and as layer.
    widget::Slider::SetLayer(this, false, false);
    widget::Slider::SetListener(&mPart, false);
    layer::Layer::SetListener(&mPart);
    if (game::gRender) SetRender(game::gRender);
    if (QNResultEnum r = gui::GameControlHelper::Init(picture, this, &mPart, nullptr, false)) return r;

    // The bar's image moves into a layer that shows it up to the knob.
    layer::ImageLayer* loaded = nullptr;
    if (QNResultEnum r = AddImage(0, bar, &loaded)) return r;
    auto barLayer = std::make_unique<SliderLayer>();
    render::Image* barImage = loaded->GetImage();
    // The image passes from the loaded layer to the new bar layer before the loaded one is
    // deleted; slot 0 then holds the bar layer instead.
    loaded->SetImage(barImage, false);
    barLayer->SetImage(barImage, true);
    barLayer->SetPosition(loaded->GetPosition());
    barLayer->SetListener(&mPart);
    // The whole image at first; PlaceKnob later cuts it at the knob.
    barLayer->SetSourceRect(0.0f, 0.0f, ImageWidth(barLayer.get()), ImageHeight(barLayer.get()));
    delete loaded;
    mBar = barLayer.release();
    mImages[0] = mBar;

    if (QNResultEnum r = AddImage(1, frame, nullptr)) return r;

    // The knob hangs in a holder at its grip, so that it shrinks about it
    // while pressed; the holder's x is the knob's position.
    layer::ImageLayer* knobImage = nullptr;
    if (QNResultEnum r = AddImage(2, knob, &knobImage)) return r;
    // Slot 2 stays empty while the images are centred, so the knob is reached only through its
    // holder; it gets its slot back afterwards.
    mImages[2] = nullptr;
    const int knobWidth = static_cast<int>(ImageWidth(knobImage));
    const int knobHeight = static_cast<int>(ImageHeight(knobImage));
    const math::Vector3 entry = knobImage->GetPosition();
    auto holder = std::make_unique<layer::ImageLayer>();
    // The grip is 2 units left of the knob's centre: a 20 by 30 knob at (100, 10) gives a holder
    // at (108, 25) and a knob at (-8, -15) inside it, so it still draws at (100, 10).
    holder->SetPosition(math::Vector3{entry.x + static_cast<float>(knobWidth / 2) - 2.0f,
                                      entry.y + static_cast<float>(knobHeight / 2), 0.0f});
    knobImage->SetPosition(
        math::Vector3{2.0f - static_cast<float>(knobWidth / 2), -static_cast<float>(knobHeight / 2), 0.0f});
    holder->AddChild(knobImage);
    mImages[3] = holder.release();
    CenterOnImages();
    mImages[2] = knobImage;

    // Presses on the frame go nowhere.
    if (mImages[1]) mImages[1]->SetListener(GetTrapListener());

    // With a knob 20 wide and a bar at x 50 and 200 wide, the track runs from 60 to 238.
    mKnobHalfWidth = static_cast<float>(knobWidth / 2);
    mLowest = mKnobHalfWidth + mBar->GetPosition().x;
    mHighest = mLowest + ImageWidth(mBar) - static_cast<float>(knobWidth) - 2.0f;
    // A bar too short for the knob gives a track without travel.
    if (mHighest < mLowest) mHighest = mLowest;

    auto particles = std::make_unique<layer::ParticlesLayer>();
    render::ParticleSystem* system = render::ParticleSystem::Peek();
    // Without a particle system or a "scroll" emitter the particle layer stays empty.
    mEmitter = system ? system->CreateEmitter("scroll") : nullptr;
    if (mEmitter) {
        mEmitter->SetLoopMode(1);
        particles->SetEmitter(mEmitter, true);
    }
    mParticles = particles.release();
    AddLayer(mParticles, gui::HIT_MODE_NONE, nullptr);

    // A new slider starts at its maximum.
    return SetValueChanged(GetMaximum(), true);
}

float ZorvekSlider::ClampToTrack(float x) const { return std::clamp(x, mLowest, mHighest); }

float ZorvekSlider::ValueAt(float x) const {
    const float minimum = GetMinimum();
    const float travel = mHighest - mLowest;
    // A track without travel maps to the minimum.
    if (!(travel > 0.0f)) return minimum;
    // On the track above with a range of 0 to 1, x 149 gives 0.5; positions past the ends clamp.
    return minimum + (GetMaximum() - minimum) * (ClampToTrack(x) - mLowest) / travel;
}

float ZorvekSlider::PositionOf(float value) const {
    const float minimum = GetMinimum();
    const float range = GetMaximum() - minimum;
    // An empty range puts the knob at the low end.
    if (range == 0.0f) return mLowest;
    return ClampToTrack(mLowest + (mHighest - mLowest) * (value - minimum) / range);
}

// The holder's x is the knob's place; 0 before Load.
float ZorvekSlider::GetKnobX() const { return mImages[3] ? mImages[3]->GetPosition().x : 0.0f; }

void ZorvekSlider::PlaceKnob(float x) {
    if (mImages[3]) mImages[3]->SetX(x);
    // The bar shows up to the knob: a bar at 50 and a knob at 149 show 99 units.
    if (mBar) mBar->SetSourceRect(0.0f, 0.0f, x - mBar->GetPosition().x, ImageHeight(mBar));
    if (mEmitter) mEmitter->SetPosition(x, 0.0f, 0);
}

QNResultEnum ZorvekSlider::UpdateView() {
    PlaceKnob(PositionOf(GetValue()));
    return QN_OK;
}

QNResultEnum ZorvekSlider::Finish(float x) {
    if (QNResultEnum r = SetValueChanged(ValueAt(x), false)) return r;
    if (game::gUiSounds) game::gUiSounds->Play(L"button_click");
    return QN_OK;
}

QNResultEnum ZorvekSlider::GetMouseCapture(const math::Vector3& point, widget::MouseCapture* out) {
    math::Vector3 at{0.0f, 0.0f, 0.0f};
    layer::Layer* pressed = mPart.currentLayer;
    layer::Layer* holder = mImages[3];
    if (pressed && pressed == mBar) {
        // The knob glides to the press; later pointer positions count as
        // they are.
        mDragging = true;
        mGlideStart = GetKnobX();
        // The capture offset stays 0, so later drags use the pointer x as it is; the glide takes
        // longer the further it has to go.
        mGlideTarget = ClampToTrack(point.x + mBar->GetPosition().x);
        mGlideDuration = std::fabs(mGlideTarget - mGlideStart) / kGlideSpeed;
        mGlideElapsed = 0.0f;
    } else if (pressed && pressed == mImages[2] && holder) {
        // The knob keeps its offset to the pointer.
        mDragging = true;
        mGlideDuration = 0.0f;
        mGlideElapsed = 0.0f;
        // The pointer's offset from the grip, scaled by the holder's shrink, is subtracted from
        // later drag positions so the knob keeps its distance to the pointer.
        at.x = holder->GetScale().x * (pressed->GetPosition().x + point.x);
    }
    // The capture is taken even when neither part was pressed; drags then do nothing past the
    // default.
    if (out) out->Set(this, this, at, false);
    return QN_OK;
}

QNResultEnum ZorvekSlider::OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) {
    const float offset = capture.point.x;
    if (QNResultEnum r = mPart.DefaultMouseDrag(capture, point)) return r;
    if (!mDragging) return QN_OK;
    const float x = ClampToTrack(point.x - offset);
    // A drag during a glide only moves the glide's target.
    if (IsGliding()) {
        mGlideTarget = x;
        return QN_OK;
    }
    PlaceKnob(x);
    // While dragging the value is only changing; the release finishes it.
    return SetValueChanging(ValueAt(x), false);
}

QNResultEnum ZorvekSlider::OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                             int button) {
    // Read before the release clears the capture.
    const float offset = capture.point.x;
    QNResultEnum result = mPart.DefaultMouseUp(capture, point, button);
    const bool wasDragging = mDragging;
    mDragging = false;
    if (result) return result;
    // A glide still running reports the final value where it ends.
    if (!wasDragging || IsGliding()) return QN_OK;
    const float x = ClampToTrack(point.x - offset);
    PlaceKnob(x);
    return Finish(x);
}

QNResultEnum ZorvekSlider::OnUpdate(float dt) {
    if (mEmitter) mEmitter->Update(dt);

    // The emitter is switched only when use starts or stops.
    const bool inUse = IsHovered() || IsCaptured() || IsGliding();
    if (inUse != mParticlesPlaying) {
        mParticlesPlaying = inUse;
        if (mEmitter) mEmitter->SetState(inUse ? render::PARTICLE_PLAYING : render::PARTICLE_INTERRUPTED);
    }

    const float press = mPress;
    // Press climbs to 1 at 10 per second, so in about 0.1 s, while the knob is dragged without a
    // glide; the knob then shrinks to 0.95.
    math::StepTowards(mPress, 10.0f * dt, mDragging && !IsGliding() ? 1.0f : 0.0f);
    if (mPress != press && mImages[3]) {
        const float scale = 1.0f - 0.05f * mPress;
        mImages[3]->SetScale(math::Vector3{scale, scale, 1.0f});
    }

    if (!IsGliding()) return QN_OK;
    math::StepTowards(mGlideElapsed, dt, mGlideDuration);
    // At the end the knob snaps to its target and the zero length ends the glide; a drag still
    // held keeps the value changing, a finished press reports it with a click.
    if (mGlideElapsed >= mGlideDuration) {
        const float target = mGlideTarget;
        mGlideDuration = 0.0f;
        mGlideElapsed = 0.0f;
        PlaceKnob(target);
        if (mDragging) return SetValueChanging(ValueAt(target), false);
        return Finish(target);
    }
    // The eased place between start and target.
    const float x = mGlideStart + (mGlideTarget - mGlideStart) * EaseInOut(mGlideElapsed / mGlideDuration);
    PlaceKnob(x);
    return SetValueChanging(ValueAt(x), false);
}

// The entries are prefix plus "bar", "begunok", "frame" and "back"; on failure the slider is
// deleted and out is untouched. The volume is set silently, so the listener hears nothing at
// start, and the parent takes the slider only once all else has worked.
QNResultEnum AddVolumeSlider(widget::Widget* parent, file::ImageContainer* picture, const std::wstring& prefix,
                             widget::SliderListener* listener, float volume, ZorvekSlider** out) {
    auto slider = std::make_unique<ZorvekSlider>();
    if (QNResultEnum r = slider->Load(picture, prefix + L"bar", prefix + L"begunok", prefix + L"frame")) return r;
    layer::ImageLayer* back = nullptr;
    if (QNResultEnum r = slider->CreateImageLayerBehind(prefix + L"back", gui::HIT_MODE_TRAP, nullptr, &back)) {
        return r;
    }
    slider->SetSliderListener(listener);
    if (QNResultEnum r = slider->SetValueSilently(std::clamp(volume, 0.0f, 1.0f), true)) return r;
    if (QNResultEnum r = parent->AddChild(slider.get())) return r;
    *out = slider.release();
    return QN_OK;
}

// Without a sound system, the profile's default volume.
float CurrentSoundVolume() {
    const SoundSystem* sound = SoundSystem::Peek();
    return sound ? sound->GetSoundVolume() : GameProfile::kDefaultVolume;
}

float CurrentMusicVolume() {
    const SoundSystem* sound = SoundSystem::Peek();
    return sound ? sound->GetMusicVolume() : GameProfile::kDefaultVolume;
}

// Routed by identity: a slider that is neither, or no sound system, changes nothing; the value is
// clamped to 0..1.
void ApplySliderVolume(widget::Slider* slider, const ZorvekSlider* sound, const ZorvekSlider* music, float value) {
    SoundSystem* system = SoundSystem::Peek();
    if (!slider || !system) return;
    const float volume = std::clamp(value, 0.0f, 1.0f);
    if (sound && slider == static_cast<const widget::Slider*>(sound)) system->SetSoundVolume(volume);
    if (music && slider == static_cast<const widget::Slider*>(music)) system->SetMusicVolume(volume);
}
