#pragma once

#include <array>
#include <functional>
#include <string>

#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetListener.h"

namespace layer {
class ImageLayer;
}
namespace render {
class Image;
}

// The start-up logos: up to five full-screen pictures, each shown for 2 s
// with a 0.5 s fade in and out; then the frame removes itself and tells the
// game. Clicks and keys do nothing on it.
class SplashScreen : public widget::Frame, public widget::WidgetListener {
public:
    static constexpr int kMaxLogos = 5;
    static constexpr float kLogoTime = 2.0f;
    using Slots = std::array<std::string, kMaxLogos>;

    // Loads the pictures "logo/logo.ini" names; onFinished runs once, when
    // the last logo has gone (at the first update when there is none).
    explicit SplashScreen(std::function<void()> onFinished);
    ~SplashScreen() override;

    QNResultEnum OnUpdate(float dt) override;

    // The names of the list file's text, slot by slot: tokens between ";"
    // trimmed of blanks and tabs, the label "LogoList" skipped, every other
    // token a list of names between "," (each trimmed of blanks and tabs and
    // of a trailing line end) that fills the slots again from the first, at
    // most five; empty names take no slot.
    static Slots ReadLogoList(const std::string& text);
    // The logo's opacity at time t of its 2 s.
    static float Alpha(float t);

    int GetIndex() const { return mIndex; }
    render::Image* GetLogo(int index) const { return mLogos[static_cast<std::size_t>(index)]; }
    layer::ImageLayer* GetShown() const { return mShown; }

private:
    bool HasLogo() const { return mIndex < kMaxLogos && mLogos[static_cast<std::size_t>(mIndex)]; }
    void ShowPresent();

    std::function<void()> mOnFinished;
    float mTime = 0.0f;
    int mIndex = 0;
    bool mAnnounced = false;
    bool mFinished = false;
    std::array<render::Image*, kMaxLogos> mLogos{};
    layer::ImageLayer* mShown = nullptr;
};
