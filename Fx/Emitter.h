#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Fx/EmitterDef.h"
#include "Fx/Random.h"

namespace fx {

class RenderedList;
struct ParticleVertices;

// Loop modes: play once, loop forever, or as the definition says.
enum LoopMode {
    LOOP_ONCE = 0,
    LOOP_FOREVER = 1,
    LOOP_AUTHORED = 2,
};

// One playing copy of an effect: its definition (shared) and its own time,
// particles, random generators, position and modes. Times in the interface
// are milliseconds. A new emitter stands at its start, time 0, running.
//
// Each particle moves in closed form from its birth (position, velocity,
// gravity), so an update of any length costs only the births and deaths in
// it, and the same total time gives the same particles however it is split.
class Emitter {
public:
    explicit Emitter(std::shared_ptr<const EmitterDef> def);
    Emitter(const Emitter&) = default;
    Emitter& operator=(const Emitter&) = default;

    // A copy with the same definition and a state of its own.
    std::unique_ptr<Emitter> Duplicate() const;

    // Whether the caller passes real elapsed time to Update (true) or the
    // fixed step of GetUpdateTime. Update advances by what it is given
    // either way.
    void SetInterpolationMode(bool on) { mInterpolation = on; }
    bool IsInterpolationMode() const { return mInterpolation; }
    int GetUpdateTime() const { return mDef->updateMs; }

    // LOOP_FOREVER and LOOP_AUTHORED are kept, anything else is LOOP_ONCE.
    void SetLoopMode(int mode);
    int GetLoopMode() const { return mLoopMode; }
    // Whether the current mode makes the effect loop.
    bool IsLooping() const;

    // With the mode on, live particles move along with the next
    // SetPosition; off, they stay where they are and only new ones follow.
    void SetPositionMode(bool moveParticles) { mPositionMode = moveParticles; }
    bool GetPositionMode() const { return mPositionMode; }
    void SetPosition(float x, float y);
    float GetX() const { return mX; }
    float GetY() const { return mY; }

    // On: every start takes a fresh seed from the process-wide sequence, so
    // copies differ; switching it on reseeds at once for the particles still
    // to come. Off: every start takes the definition's seed, so copies
    // played alike look alike.
    void SetRandomMode(bool on);
    bool GetRandomMode() const { return mRandomMode; }

    // Interrupted, nothing new is born; the effect ends when the live
    // particles are gone.
    void SetInterrupt(bool on) { mInterrupted = on; }
    bool IsInterrupt() const { return mInterrupted; }

    // Whether the emitter runs and its time has reached the visible part
    // (after the pre-roll). Nothing should be drawn outside it.
    bool InInterval() const;
    // Whether the definition has a pre-roll before its visible part.
    bool IsInterval1() const { return mDef->preroll > 0.0f; }
    // Restarts and simulates the pre-roll at once.
    void ToInterval1();
    // Time 0, no particles, running (the interrupt stays as it is).
    void Restart();
    // No particles and not running: nothing to draw, Update ends at once.
    void Stop();

    // Advances by ms milliseconds (negative counts as 0). False when the
    // effect has ended: stopped, played once with its cycle over and no
    // particle left, or interrupted with none left.
    bool Update(double ms);

    // The first of this frame's particle lists; false (count 0) when
    // nothing is alive. Consecutive kinds with the same atlas and blending
    // share a list; a list holds at most maxParticles (0: no limit), so a
    // caller with fixed-size buffers can take each list in one piece.
    bool CreateFirstRenderedList(RenderedList& list, int maxParticles = 0) const;

    const EmitterDef& GetDefinition() const { return *mDef; }
    bool IsRunning() const { return mRunning; }
    // Emitter time in seconds since the last start.
    double GetTime() const { return mTime; }
    int GetParticleCount() const;

private:
    friend class RenderedList;

    struct Particle {
        double birth = 0.0;  // emitter time
        float life = 0.0f;
        float x = 0.0f;  // where it was born (moved with the emitter in position mode)
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        float scale = 1.0f;
        float rotation = 0.0f;  // radians
        float spin = 0.0f;      // radians per second
    };

    struct KindState {
        Random random;
        std::vector<Particle> particles;  // oldest first
        uint64_t nextRate = 0;            // index of the next steady birth
        uint64_t nextCycle = 0;           // index of the next burst's cycle
    };

    void Reset();
    void Reseed(uint64_t seed);
    void Advance(double seconds);
    void EmitKind(std::size_t kind, double t0, double t1);
    // The next birth times of a kind; infinity when none is left.
    double NextBurstTime(std::size_t kind) const;
    double NextRateTime(std::size_t kind) const;
    // Moves the counters past every birth before time t.
    void SkipBirthsBefore(std::size_t kind, double t);
    void Spawn(std::size_t kind, double birth, double t0, double t1);
    void MakeVertices(std::size_t kind, std::size_t index, ParticleVertices& out) const;

    std::shared_ptr<const EmitterDef> mDef;
    std::vector<KindState> mKinds;
    double mTime = 0.0;
    bool mRunning = true;
    bool mInterrupted = false;
    bool mInterpolation = false;
    int mLoopMode = LOOP_ONCE;
    bool mRandomMode = false;
    bool mPositionMode = false;
    float mX = 0.0f;
    float mY = 0.0f;
    // Where the spawn point stood at the last update: births within an
    // update are spread along the way to the current position, so a moving
    // emitter leaves a trail rather than clumps.
    float mSpawnX = 0.0f;
    float mSpawnY = 0.0f;
};

}  // namespace fx
