/*
 * Keeps a value clamped between a minimum and a maximum and draws only the bottom share of the
 * layer's image that GetFraction gives, so the bar fills upward as the value rises.
 */
#include "Game/Play/ui/ProgressLayer.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"

ProgressLayer::ProgressLayer(unsigned minimum, unsigned maximum) : mMin(minimum), mMax(maximum), mValue(minimum) {}

void ProgressLayer::SetMin(unsigned n) {
    mMin = n;
    mValue = n;
}

void ProgressLayer::SetMax(unsigned n) {
    mMax = n;
    mValue = mMin;
}

unsigned ProgressLayer::SetValue(unsigned n) {
    unsigned over = 0;
    if (n > mMax) {
        over = n - mMax;
        n = mMax;
    }
    mValue = n < mMin ? mMin : n;
    return over;
}

float ProgressLayer::GetFraction() const {
    // Checked first, so an empty bar and a zero span both give 0 without any division.
    if (mValue == mMin) return 0.0f;
    if (mMin == mMax || mValue == mMax) return 1.0f;
    return static_cast<float>(mValue - mMin) / static_cast<float>(mMax - mMin);
}

QNResultEnum ProgressLayer::DrawContent(render::Graphics* graphics) {
    render::Image* image = GetImage();
    if (!image) return QN_OK;
    layer::ContentDrawScope scope(graphics, this, true);
    const float width = static_cast<float>(image->GetWidth());
    const float height = static_cast<float>(image->GetHeight());
    // With fraction 0.25 and a 100-pixel-high image, 75 rows are hidden: the drawn part starts at
    // image row 75, is 25 rows high and is moved down by 75 so it sits at the bottom.
    const float hidden = (1.0f - GetFraction()) * height;
    const math::Vector3& at = GetPosition();
    graphics->DrawImageRect(image, 0.0f, hidden, width, height - hidden).Translate(at.x, at.y + hidden);
    return QN_OK;
}
