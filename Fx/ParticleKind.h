#pragma once

#include <cstdint>
#include <string>

namespace fx {

// Where a kind's particles are born, around the emitter's position.
enum class SpawnShape {
    Point,
    Circle,  // anywhere inside a disc of radius width
    Rect,    // anywhere inside a width x height rectangle centred on the emitter
};

// A closed range of a random value, drawn once per particle.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    bool operator==(const FloatRange& other) const { return min == other.min && max == other.max; }
};

// One kind of particle of an emitter: how many are born, how they move and
// how they look over their life. Angles are degrees; 0 points right and 90
// up on screen. Lengths are pixels, times seconds.
struct ParticleKind {
    int atlas = 0;                              // static atlas index
    bool intense = false;                       // additive blending
    float frame[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // u0 v0 u1 v1 in the atlas
    float rate = 0.0f;                          // particles per second
    int burst = 0;                              // particles at each cycle's start
    int max = 1000;                             // live particles at most
    FloatRange life{1.0f, 1.0f};
    FloatRange speed{0.0f, 0.0f};
    float angle = 90.0f;
    float spread = 0.0f;                             // the whole cone, centred on angle
    float gravity[2] = {0.0f, 0.0f};                 // pixels per second squared, y down
    float size[2] = {16.0f, 16.0f};                  // at birth and at death
    FloatRange scale{1.0f, 1.0f};                    // each particle's size factor
    FloatRange rotation{0.0f, 0.0f};                 // at birth
    FloatRange spin{0.0f, 0.0f};                     // degrees per second, positive clockwise on screen
    uint32_t color[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};  // 0xAARRGGBB at birth and at death
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    SpawnShape shape = SpawnShape::Point;
    float shapeSize[2] = {0.0f, 0.0f};  // circle: radius, 0; rect: width, height

    bool operator==(const ParticleKind& other) const;
    bool operator!=(const ParticleKind& other) const { return !(*this == other); }

    // Empty when the kind can be simulated with that many atlases, else
    // what is wrong with it.
    std::string Validate(int atlasCount) const;
};

// Limits that keep a damaged or careless file from stalling the game.
constexpr float kMaxRate = 10000.0f;
constexpr int kMaxBurst = 10000;
constexpr int kMaxLiveParticles = 10000;
constexpr float kMaxSeconds = 3600.0f;
// Shorter cycles and lives would turn a long update into endless births.
constexpr float kMinSeconds = 0.01f;

}  // namespace fx
