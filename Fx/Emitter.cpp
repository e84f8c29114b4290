/*
 * Plays one effect definition over time. Each update moves emitter time forward, gives every
 * particle kind its births in that span, and then drops the particles whose life has run out.
 * Births come from two counters per kind: a steady stream at multiples of 1/rate, and bursts at
 * the start of each cycle of `duration` seconds. The earlier of the two goes first, and a burst
 * wins a tie. Particles keep only their birth state, and MakeVertices works out position, size,
 * rotation and colour from their age at the current time, so nothing is stepped frame by frame.
 */
#include "Fx/Emitter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Fx/RenderedList.h"

namespace fx {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr float kPi = 3.14159265358979323846f;
constexpr float kRadiansPerDegree = kPi / 180.0f;

// The smallest index i with i x step >= t, for births at multiples of step.
uint64_t FirstIndexAtOrAfter(double t, double step) {
    // `!(t > 0.0)` sends zero, negative times and NaN all to index 0.
    if (!(t > 0.0)) return 0;
    // Example: t = 0.3, step = 0.1 gives 0.3 / 0.1 = 2.9999999999999996 and a ceiling of 3. The
    // loops below confirm it, since 2 x 0.1 = 0.2 < 0.3 and 3 x 0.1 = 0.30000000000000004 >= 0.3.
    double guess = std::ceil(t / step);
    // A guess this large becomes the largest index. This keeps the cast below inside the range of
    // uint64_t and puts that birth beyond any reachable time.
    if (guess >= 9.0e18) return std::numeric_limits<uint64_t>::max();
    auto i = static_cast<uint64_t>(guess);
    // The division above and the products that time births can round apart.
    while (i > 0 && static_cast<double>(i - 1) * step >= t) --i;
    while (static_cast<double>(i) * step < t) ++i;
    return i;
}

// Blends each 8-bit channel of the packed colours on its own, lowest byte first. Only the top byte
// is scaled by alphaFactor. Each result is rounded and clamped to 0..255. Example: from 0xFF000000
// to 0, with t = 0.5 and factor 1, the top byte is 127.5, which rounds to 128.
uint32_t LerpColor(uint32_t from, uint32_t to, float t, float alphaFactor) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float a = static_cast<float>((from >> shift) & 0xFFu);
        float b = static_cast<float>((to >> shift) & 0xFFu);
        float c = a + (b - a) * t;
        if (shift == 24) c *= alphaFactor;
        long channel = std::lround(c);
        channel = std::clamp(channel, 0L, 255L);
        out |= static_cast<uint32_t>(channel) << shift;
    }
    return out;
}

}  // namespace

Emitter::Emitter(std::shared_ptr<const EmitterDef> def) : mDef(std::move(def)) {
    // mKinds must be sized before Reset, because Reset and Reseed walk it kind by kind.
    mKinds.resize(mDef->kinds.size());
    Reset();
}

// The copy takes the particles, counters and generator states as they are, so it carries on from
// the same point while sharing the definition.
std::unique_ptr<Emitter> Emitter::Duplicate() const { return std::make_unique<Emitter>(*this); }

void Emitter::SetLoopMode(int mode) {
    mLoopMode = (mode == LOOP_FOREVER || mode == LOOP_AUTHORED) ? mode : LOOP_ONCE;
    // A once effect past its cycle that starts looping continues from now,
    // without the births it would have had meanwhile.
    for (std::size_t k = 0; k < mKinds.size(); ++k) SkipBirthsBefore(k, mTime);
}

bool Emitter::IsLooping() const {
    if (mLoopMode == LOOP_FOREVER) return true;
    if (mLoopMode == LOOP_AUTHORED) return mDef->loop;
    return false;
}

void Emitter::SetPosition(float x, float y) {
    // With the mode on, the particles and the last spawn point shift by the same delta. Off, only
    // the position changes, and the next update spreads its births from the old spawn point to the
    // new one.
    if (mPositionMode) {
        float dx = x - mX;
        float dy = y - mY;
        for (KindState& state : mKinds) {
            for (Particle& p : state.particles) {
                p.x += dx;
                p.y += dy;
            }
        }
        mSpawnX += dx;
        mSpawnY += dy;
    }
    mX = x;
    mY = y;
}

void Emitter::SetRandomMode(bool on) {
    // Reseeds only when switching from off to on. Repeated calls with on keep the current
    // sequence.
    if (on && !mRandomMode) Reseed(Random::NextProcessSeed());
    mRandomMode = on;
}

bool Emitter::InInterval() const { return mRunning && mTime >= static_cast<double>(mDef->preroll); }

void Emitter::ToInterval1() {
    Restart();
    // Advance takes seconds, so the pre-roll is passed as it is, unlike Update, which converts
    // milliseconds.
    if (mDef->preroll > 0.0f) Advance(mDef->preroll);
}

void Emitter::Restart() {
    Reset();
    mRunning = true;
}

void Emitter::Stop() {
    Reset();
    mRunning = false;
}

bool Emitter::Update(double ms) {
    if (!mRunning) return false;
    Advance(ms > 0.0 ? ms / 1000.0 : 0.0);
    // Live particles keep the effect alive even when it is interrupted or past its cycle. Example:
    // played once with a duration of 2 s, at 2.5 s with no particle left, Update returns false.
    if (GetParticleCount() > 0) return true;
    if (mInterrupted) return false;
    return IsLooping() || mTime < static_cast<double>(mDef->duration);
}

bool Emitter::CreateFirstRenderedList(RenderedList& list, int maxParticles) const {
    list.mEmitter = this;
    // A negative limit is stored as 0, the no-limit value.
    list.mMaxParticles = maxParticles > 0 ? maxParticles : 0;
    return list.Build(0, 0);
}

int Emitter::GetParticleCount() const {
    std::size_t count = 0;
    for (const KindState& state : mKinds) count += state.particles.size();
    return static_cast<int>(count);
}

// Leaves the running flag, the interrupt, the modes and the position alone. The spawn point snaps
// to the current position, so the first update's births do not trail from a stale place.
void Emitter::Reset() {
    mTime = 0.0;
    for (KindState& state : mKinds) {
        state.particles.clear();
        state.nextRate = 0;
        state.nextCycle = 0;
    }
    // With random mode off, every reset reuses the definition's seed, so each playback repeats the
    // last one.
    Reseed(mRandomMode ? Random::NextProcessSeed() : mDef->seed);
    mSpawnX = mX;
    mSpawnY = mY;
}

void Emitter::Reseed(uint64_t seed) {
    // A generator per kind keeps each kind's draws in its own birth order,
    // whatever the other kinds do within an update.
    for (std::size_t k = 0; k < mKinds.size(); ++k) mKinds[k].random.Seed(seed, k);
}

void Emitter::Advance(double seconds) {
    double t0 = mTime;
    double t1 = t0 + seconds;
    // Births for every kind across [t0, t1) come first, and deaths at t1 after them. The time is
    // stored only once emission is done, because EmitKind works from the t0 and t1 it is given.
    for (std::size_t k = 0; k < mKinds.size(); ++k) EmitKind(k, t0, t1);
    mTime = t1;
    for (KindState& state : mKinds) {
        // An age equal to the life counts as dead: a particle born at 0 with a life of 1.0 is gone
        // after an update that ends at 1.0.
        auto dead = [t1](const Particle& p) { return t1 - p.birth >= static_cast<double>(p.life); };
        state.particles.erase(std::remove_if(state.particles.begin(), state.particles.end(), dead),
                              state.particles.end());
    }
    // The trail start moves only after emission, since Spawn interpolates from it towards the
    // current position.
    mSpawnX = mX;
    mSpawnY = mY;
}

double Emitter::NextBurstTime(std::size_t kind) const {
    const KindState& state = mKinds[kind];
    if (mDef->kinds[kind].burst <= 0) return kInfinity;
    // nextCycle > 0 means the burst of cycle 0 has happened. Played once with a duration of 2,
    // that is the only burst; looping adds bursts at 2, 4 and so on.
    if (!IsLooping() && state.nextCycle > 0) return kInfinity;
    return static_cast<double>(state.nextCycle) * static_cast<double>(mDef->duration);
}

double Emitter::NextRateTime(std::size_t kind) const {
    const KindState& state = mKinds[kind];
    float rate = mDef->kinds[kind].rate;
    if (rate <= 0.0f) return kInfinity;
    // Birth times are built as index x (1/rate), the same product FirstIndexAtOrAfter tests with
    // step 1/rate, so timing and skipping agree. Example: rate 10 puts index 3 at
    // 0.30000000000000004.
    double t = static_cast<double>(state.nextRate) * (1.0 / static_cast<double>(rate));
    // Played once, the stream stops strictly before the duration: rate 10 and duration 1 give
    // indices 0..9, which is ten births.
    if (!IsLooping() && t >= static_cast<double>(mDef->duration)) return kInfinity;
    return t;
}

void Emitter::SkipBirthsBefore(std::size_t kind, double t) {
    KindState& state = mKinds[kind];
    const ParticleKind& def = mDef->kinds[kind];
    // std::max keeps the counters from moving back, so a skip never replays births that were
    // already counted.
    if (def.rate > 0.0f)
        state.nextRate = std::max(state.nextRate, FirstIndexAtOrAfter(t, 1.0 / static_cast<double>(def.rate)));
    if (def.burst > 0)
        state.nextCycle = std::max(state.nextCycle, FirstIndexAtOrAfter(t, static_cast<double>(mDef->duration)));
}

// Takes the earliest pending birth again and again until it reaches t1, which is excluded. The
// counter moves before spawning, so a birth lost to a full kind is still used up.
void Emitter::EmitKind(std::size_t kind, double t0, double t1) {
    if (mInterrupted) {
        // The counters move past every birth up to t1, so clearing the interrupt resumes from then
        // rather than releasing the backlog.
        SkipBirthsBefore(kind, t1);
        return;
    }
    KindState& state = mKinds[kind];
    const ParticleKind& def = mDef->kinds[kind];
    const auto max = static_cast<std::size_t>(def.max);
    for (;;) {
        double burstTime = NextBurstTime(kind);
        double rateTime = NextRateTime(kind);
        bool burst = burstTime <= rateTime;
        double birth = burst ? burstTime : rateTime;
        // Written as `!(birth < t1)`, the test also ends the loop when both counters give
        // infinity.
        if (!(birth < t1)) return;
        int count = burst ? def.burst : 1;
        if (burst)
            ++state.nextCycle;
        else
            ++state.nextRate;
        for (int i = 0; i < count; ++i) {
            // Deaths are otherwise removed only at the end of Advance, so a full kind first drops
            // the particles already dead at this birth time.
            if (state.particles.size() >= max) {
                auto dead = [birth](const Particle& p) { return birth - p.birth >= static_cast<double>(p.life); };
                state.particles.erase(std::remove_if(state.particles.begin(), state.particles.end(), dead),
                                      state.particles.end());
            }
            if (state.particles.size() >= max) {
                // Full until the first death: every birth before it is lost,
                // so skip them in one step instead of one by one.
                double firstDeath = kInfinity;
                for (const Particle& p : state.particles)
                    firstDeath = std::min(firstDeath, p.birth + static_cast<double>(p.life));
                // Every remaining particle dies after this birth, so the skip always moves time
                // forward. Example: max 5, all alive until 0.8, in an update to 1.0: the births
                // before 0.8 are dropped. The break also drops the rest of the current burst.
                SkipBirthsBefore(kind, std::min(firstDeath, t1));
                break;
            }
            Spawn(kind, birth, t0, t1);
        }
    }
}

// Draws in a fixed order: life, speed, direction, scale, rotation, spin, then shape. Changing that
// order changes every particle produced from a given seed.
void Emitter::Spawn(std::size_t kind, double birth, double t0, double t1) {
    const ParticleKind& def = mDef->kinds[kind];
    Random& random = mKinds[kind].random;
    Particle p;
    p.birth = birth;
    p.life = random.Range(def.life.min, def.life.max);
    float speed = random.Range(def.speed.min, def.speed.max);
    float half = def.spread * 0.5f;
    float direction = (def.angle + random.Range(-half, half)) * kRadiansPerDegree;
    // Angles count counter-clockwise on screen, where y grows downwards.
    p.vx = speed * std::cos(direction);
    // Negated because y grows downwards: an angle of 90 degrees gives vy = -speed, moving up the
    // screen.
    p.vy = -speed * std::sin(direction);
    p.scale = random.Range(def.scale.min, def.scale.max);
    p.rotation = random.Range(def.rotation.min, def.rotation.max) * kRadiansPerDegree;
    p.spin = random.Range(def.spin.min, def.spin.max) * kRadiansPerDegree;

    // The birth's fraction of the update places it along the way from the old spawn point.
    // Example: t0 = 1.0, t1 = 1.1 and a birth at 1.05 give 0.5, halfway. A zero-length update uses
    // 1, the current position.
    float along = t1 > t0 ? static_cast<float>((birth - t0) / (t1 - t0)) : 1.0f;
    p.x = mSpawnX + (mX - mSpawnX) * along;
    p.y = mSpawnY + (mY - mSpawnY) * along;
    if (def.shape == SpawnShape::Circle) {
        float a = random.NextFloat() * 2.0f * kPi;
        // The square root spreads points evenly over the circle's area instead of crowding them
        // near the centre.
        float r = def.shapeSize[0] * std::sqrt(random.NextFloat());
        p.x += r * std::cos(a);
        p.y += r * std::sin(a);
    } else if (def.shape == SpawnShape::Rect) {
        // The rectangle is centred on the spawn point, shapeSize[0] wide and shapeSize[1] high.
        p.x += (random.NextFloat() - 0.5f) * def.shapeSize[0];
        p.y += (random.NextFloat() - 0.5f) * def.shapeSize[1];
    }
    mKinds[kind].particles.push_back(p);
}

void Emitter::MakeVertices(std::size_t kind, std::size_t index, ParticleVertices& out) const {
    const ParticleKind& def = mDef->kinds[kind];
    const Particle& p = mKinds[kind].particles[index];
    // Age comes from the current emitter time, and t is the clamped fraction of life used for size
    // and colour.
    auto age = static_cast<float>(mTime - p.birth);
    float t = std::clamp(age / p.life, 0.0f, 1.0f);

    // Closed-form motion: birth position + velocity x age + half of gravity x age squared.
    float x = p.x + p.vx * age + 0.5f * def.gravity[0] * age * age;
    float y = p.y + p.vy * age + 0.5f * def.gravity[1] * age * age;
    // Half the side of the square: size blends from size[0] to size[1] over the life, times the
    // particle's scale. Example: 10 to 20 at t = 0.5 with scale 1 gives 15, so the half side is
    // 7.5.
    float half = 0.5f * p.scale * (def.size[0] + (def.size[1] - def.size[0]) * t);
    float angle = p.rotation + p.spin * age;
    float c = std::cos(angle) * half;
    float s = std::sin(angle) * half;

    // Top-left, top-right, bottom-right, bottom-left of the unrotated square;
    // a rotation keeps them clockwise on screen.
    static constexpr float kCornerX[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    static constexpr float kCornerY[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    // frame holds u0 v0 u1 v1, matched to the corners in the same order as kCornerX and kCornerY.
    const float u[4] = {def.frame[0], def.frame[2], def.frame[2], def.frame[0]};
    const float v[4] = {def.frame[1], def.frame[1], def.frame[3], def.frame[3]};
    for (int i = 0; i < 4; ++i) {
        // Rotates each corner offset by the angle and adds it to the centre.
        out.corners[i].x = x + kCornerX[i] * c - kCornerY[i] * s;
        out.corners[i].y = y + kCornerX[i] * s + kCornerY[i] * c;
        out.corners[i].u = u[i];
        out.corners[i].v = v[i];
    }

    float fade = 1.0f;
    if (def.fadeIn > 0.0f && age < def.fadeIn) fade = age / def.fadeIn;
    float left = p.life - age;
    // The smaller of the fade-in and fade-out ramps wins. Example: fade_out 0.5, life 2, age 1.75
    // leaves 0.25, so the fade is 0.5.
    if (def.fadeOut > 0.0f && left < def.fadeOut) fade = std::min(fade, std::max(left, 0.0f) / def.fadeOut);
    // The fade scales only the top byte of the blended colour.
    out.color = LerpColor(def.color[0], def.color[1], t, fade);
}

}  // namespace fx
