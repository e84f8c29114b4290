#pragma once

#include <string>

#include "Core/Layer/ImageLayer.h"
#include "Core/Widget/Slider.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"
#include "Framework/GameControl.h"

namespace file {
class ImageContainer;
}
namespace layer {
class ParticlesLayer;
}
namespace render {
class ParticleEmitter;
}
namespace widget {
class SliderListener;
class Widget;
class WidgetTypeId;
}  // namespace widget

// An image layer that draws only a rectangle of its image (in image
// pixels, from the image's top-left corner); it still hits over the whole
// image, so the part it hides can be pressed.
class SliderLayer : public layer::ImageLayer {
public:
    QNResultEnum DrawContent(render::Graphics* graphics) override;

    void SetSourceRect(float x, float y, float width, float height);
    float GetSourceWidth() const { return mSourceWidth; }
    float GetSourceHeight() const { return mSourceHeight; }

private:
    float mSourceX = 0.0f;
    float mSourceY = 0.0f;
    float mSourceWidth = 0.0f;
    float mSourceHeight = 0.0f;
};

// The game's slider: a frame, a bar shown up to the knob, and a knob that is
// dragged or glides (200 units a second, eased in and out) to where the bar
// was pressed, with the "scroll" sparks while it is in use. Changing values
// are reported on the way, the final one at the end with "button_click".
// The knob stays between the two ends of its track whatever value it is
// given.
class ZorvekSlider : public gui::GameControl, public widget::Slider {
public:
    static constexpr float kGlideSpeed = 200.0f;

    ZorvekSlider();
    ~ZorvekSlider() override;

    const widget::WidgetTypeId& GetTypeId() const override;
    static widget::WidgetTypeId& ClassTypeId();

    // The bar, knob and frame entries; the value becomes the maximum. A
    // slider without a bar or a knob cannot be used: 1. Every error comes
    // back at once.
    QNResultEnum Load(file::ImageContainer* picture, const std::wstring& bar, const std::wstring& knob,
                      const std::wstring& frame);

    // Places the knob for the value.
    QNResultEnum UpdateView() override;

    // The value of a knob position, and the knob position of a value, in
    // the control's coordinates; a track without travel stands for the
    // minimum.
    float ValueAt(float x) const;
    float PositionOf(float value) const;

    QNResultEnum OnUpdate(float dt);
    QNResultEnum OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point, int button);
    QNResultEnum OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point);
    QNResultEnum GetMouseCapture(const math::Vector3& point, widget::MouseCapture* out);

    float GetLowestX() const { return mLowest; }
    float GetHighestX() const { return mHighest; }
    float GetKnobX() const;
    bool IsDragging() const { return mDragging; }
    bool IsGliding() const { return mGlideDuration > 0.0f; }
    float GetGlideDuration() const { return mGlideDuration; }
    float GetPress() const { return mPress; }
    bool AreParticlesPlaying() const { return mParticlesPlaying; }
    SliderLayer* GetBar() const { return mBar; }
    layer::ImageLayer* GetKnobHolder() const { return mImages[3]; }
    // Null when the particle file has no "scroll".
    render::ParticleEmitter* GetEmitter() const { return mEmitter; }

private:
    // The slider's widget listener and its layers' hit-test listener.
    class Part : public widget::WidgetListener, public widget::WidgetHitTestListener {
    public:
        explicit Part(ZorvekSlider* owner) : widget::WidgetHitTestListener(owner), mOwner(owner) {}
        QNResultEnum OnUpdate(float dt) override { return mOwner->OnUpdate(dt); }
        QNResultEnum OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                       int button) override {
            return mOwner->OnCapturedMouseUp(capture, point, button);
        }
        QNResultEnum OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) override {
            return mOwner->OnCapturedMouseDrag(capture, point);
        }
        QNResultEnum GetMouseCapture(const math::Vector3& point, widget::MouseCapture* out) override {
            return mOwner->GetMouseCapture(point, out);
        }
        // The defaults, for the owner's overrides to run first.
        QNResultEnum DefaultMouseUp(const widget::MouseCapture& capture, const math::Vector3& point, int button) {
            return widget::WidgetListener::OnCapturedMouseUp(capture, point, button);
        }
        QNResultEnum DefaultMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) {
            return widget::WidgetListener::OnCapturedMouseDrag(capture, point);
        }

    private:
        ZorvekSlider* mOwner;
    };

    void PlaceKnob(float x);
    float ClampToTrack(float x) const;
    // The end of a glide or of a drag: the value, then the click.
    QNResultEnum Finish(float x);

    Part mPart{this};
    // Bar, frame, knob image, knob holder.
    layer::ImageLayer* mImages[4] = {};
    SliderLayer* mBar = nullptr;
    layer::ParticlesLayer* mParticles = nullptr;
    render::ParticleEmitter* mEmitter = nullptr;
    float mLowest = 0.0f;
    float mHighest = 0.0f;
    float mKnobHalfWidth = 0.0f;
    float mPress = 0.0f;
    bool mParticlesPlaying = false;
    bool mDragging = false;
    float mGlideStart = 0.0f;
    float mGlideTarget = 0.0f;
    float mGlideDuration = 0.0f;
    float mGlideElapsed = 0.0f;
};

// A volume slider of a dialog's picture from the entries prefix + "bar",
// "begunok" (the knob), "frame", and "back" drawn behind it, where presses
// are swallowed; it reports to the listener and joins the parent. Its
// value is the volume given, held within 0..1.
QNResultEnum AddVolumeSlider(widget::Widget* parent, file::ImageContainer* picture, const std::wstring& prefix,
                             widget::SliderListener* listener, float volume, ZorvekSlider** out);

// The sound system's volumes (the record's default without one).
float CurrentSoundVolume();
float CurrentMusicVolume();
// The sound slider sets the effects' volume, the music slider the music's,
// held within 0..1; any other slider nothing.
void ApplySliderVolume(widget::Slider* slider, const ZorvekSlider* sound, const ZorvekSlider* music, float value);
