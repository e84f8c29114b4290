/*
 * Evaluates one record's curves at a single time and writes the results into a layer. Position,
 * rotation and scale are set together in one call. Dissolve is turned into opacity. For a record
 * with colour, the colour and tint curves are clamped into [0, 1] and stored.
 */
#include "Core/Animation/LayerAnim.h"

#include "Core/Animation/AnimRecord.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"

namespace animation {

namespace {

// A damaged curve may give NaN, which std::clamp passes through; it counts
// as 0 so no colour or opacity downstream is NaN.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

QNResultEnum LayerAnim::Apply(float time) {
    // Fails before anything is written to the layer.
    if (!mLayer || !mRecord) return QN_FAIL;
    const AnimRecord::Channels& c = mRecord->channels;
    // Evaluates one standard curve at the apply time.
    auto at = [&c, time](AnimRecord::Channel channel) { return c[channel].Evaluate(time); };
    const math::Vector3 position{at(AnimRecord::CHANNEL_POSITION_X), at(AnimRecord::CHANNEL_POSITION_Y),
                                 at(AnimRecord::CHANNEL_POSITION_Z)};
    const math::Vector3 rotation{at(AnimRecord::CHANNEL_PITCH), at(AnimRecord::CHANNEL_HEADING),
                                 at(AnimRecord::CHANNEL_BANK)};
    const math::Vector3 scale{at(AnimRecord::CHANNEL_SCALE_X), at(AnimRecord::CHANNEL_SCALE_Y),
                              at(AnimRecord::CHANNEL_SCALE_Z)};
    mLayer->SetTransformExact(position, rotation, scale);
    // A dissolve of 0.25 gives opacity 0.75. Dissolve above 1 gives opacity 0, and below 0 gives
    // opacity 1.
    mLayer->SetOpacity(1.0f - Clamp01(at(AnimRecord::CHANNEL_DISSOLVE)));
    if (mRecord->colour) {
        const AnimRecord::ColourChannels& colour = *mRecord->colour;
        // Starts from the layer's colour, so any fields besides r, g and b keep their values.
        math::Color layerColour = mLayer->GetColor();
        layerColour.r = Clamp01(colour[AnimRecord::COLOUR_RED].Evaluate(time));
        layerColour.g = Clamp01(colour[AnimRecord::COLOUR_GREEN].Evaluate(time));
        layerColour.b = Clamp01(colour[AnimRecord::COLOUR_BLUE].Evaluate(time));
        mLayer->SetColor(layerColour);
        mLayer->SetTintAmount(Clamp01(colour[AnimRecord::COLOUR_TINT].Evaluate(time)));
    }
    return QN_OK;
}

}  // namespace animation
