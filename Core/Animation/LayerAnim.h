#pragma once

#include "Core/Animation/Anim.h"

namespace layer {
class Layer;
}

namespace animation {

class AnimRecord;

// Writes one scene object's curves into a layer: position, rotation (x from
// pitch, y from heading, z from bank), scale, opacity from dissolve and, for
// a record with colour, the colour and tint amount. Owns neither.
class LayerAnim : public Anim {
public:
    LayerAnim(layer::Layer* layer, AnimRecord* record) : mLayer(layer), mRecord(record) {}

    QNResultEnum Apply(float time) override;

private:
    layer::Layer* mLayer;
    AnimRecord* mRecord;
};

}  // namespace animation
