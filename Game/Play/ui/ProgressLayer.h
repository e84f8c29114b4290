#pragma once

#include "Core/Layer/ImageLayer.h"

// An image layer that shows the lower part of its image, in proportion to a
// value between a minimum and a maximum: a bar that fills from the bottom.
// Its draw adds the layer's own position once more on top of its world
// transform, so it is placed at half the position where the image is to
// appear.
class ProgressLayer : public layer::ImageLayer {
public:
    ProgressLayer(unsigned minimum, unsigned maximum);

    QNResultEnum DrawContent(render::Graphics* graphics) override;

    unsigned GetMax() const { return mMax; }
    unsigned GetValue() const { return mValue; }
    // Both reset the value to the minimum.
    void SetMin(unsigned n);
    void SetMax(unsigned n);
    // Held between the minimum and the maximum; what lies above the maximum
    // is returned.
    unsigned SetValue(unsigned n);
    bool IsFull() const { return mValue == mMax; }
    float GetFraction() const;

private:
    unsigned mMin;
    unsigned mMax;
    unsigned mValue;
};
