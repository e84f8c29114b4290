#pragma once

#include <cstddef>
#include <cstdint>

namespace fx {

class Emitter;

// One corner of a particle's quad: position in the emitter's coordinates
// (y down) and texture coordinates in the atlas (0..1).
struct ParticleCorner {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// A particle as drawn: corners top-left, top-right, bottom-right,
// bottom-left (clockwise on screen), and its colour 0xAARRGGBB.
struct ParticleVertices {
    ParticleCorner corners[4];
    uint32_t color = 0;
};

// This frame's particles of an emitter, one list per run of kinds that share
// an atlas and a blending, in definition order, each kind's particles oldest
// first. Valid while the emitter is neither updated nor changed.
class RenderedList {
public:
    int GetCount() const { return mCount; }
    int GetAtlas() const { return mAtlas; }
    bool IsIntense() const { return mIntense; }

    // Moves on to the next list; false (count 0) when none is left.
    bool CreateNext();
    // The list's next particle; false when the list is used up.
    bool GetNextParticle(ParticleVertices& out);

private:
    friend class Emitter;

    bool Build(std::size_t kind, std::size_t particle);

    const Emitter* mEmitter = nullptr;
    int mMaxParticles = 0;
    int mCount = 0;
    int mAtlas = 0;
    bool mIntense = false;
    // The next particle to hand out, and where the following list begins.
    std::size_t mKind = 0;
    std::size_t mParticle = 0;
    int mGiven = 0;
    std::size_t mEndKind = 0;
    std::size_t mEndParticle = 0;
};

}  // namespace fx
