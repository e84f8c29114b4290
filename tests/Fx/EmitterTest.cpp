/*
 * Checks the particle emitter. The tests cover loop modes, interrupting, identical results however
 * time is split, per-kind capacity, duplication, random seeding, following the emitter's position,
 * preroll, and the quads and rendered lists it produces. Emitters come from the sample definitions
 * named burst, steady, still and kinds, or are built by hand. Update takes milliseconds and
 * returns whether the effect is still running, while GetTime reports seconds. Most comparisons of
 * state go through Lists and SameLists, which compare the rendered particle lists.
 */
#include "Fx/Emitter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fx/Random.h"
#include "SampleParticles.h"

namespace {

using fxtest::Lists;
using fxtest::SameLists;
using fxtest::SampleEmitter;

// A step that adds up without rounding: 1/64 s.
constexpr double kStepMs = 15.625;

// Corners 0 and 2 are opposite, so their midpoint is the quad's centre.
float CentreX(const fx::ParticleVertices& p) { return (p.corners[0].x + p.corners[2].x) * 0.5f; }
float CentreY(const fx::ParticleVertices& p) { return (p.corners[0].y + p.corners[2].y) * 0.5f; }

// Twice the signed area in y-down coordinates: positive is clockwise on screen.
float Winding(const fx::ParticleVertices& p) {
    // This is the shoelace sum over the four edges. It is left undivided because only its sign is
    // tested.
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const fx::ParticleCorner& a = p.corners[i];
        const fx::ParticleCorner& b = p.corners[(i + 1) % 4];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

struct LoopCase {
    const char* emitter;
    int loopMode;
    bool ends;
    double lastBirth;  // seconds: the end comes after it by at most the longest life
    double longestLife;
};

TEST(EmitterTest, LoopModesDecideWhetherTheEffectEnds) {
    const LoopCase cases[] = {
        {"burst", fx::LOOP_ONCE, true, 0.0, 1.0},       {"burst", fx::LOOP_FOREVER, false, 0.0, 0.0},
        {"burst", fx::LOOP_AUTHORED, true, 0.0, 1.0},                                   // authored once
        {"steady", fx::LOOP_AUTHORED, false, 0.0, 0.0},                                 // authored loop
        {"steady", fx::LOOP_ONCE, true, 1.0, 0.5},      {"steady", 7, true, 1.0, 0.5},  // unknown modes play once
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(std::string(c.emitter) + " mode " + std::to_string(c.loopMode));
        auto emitter = SampleEmitter(c.emitter);
        ASSERT_NE(emitter, nullptr);
        emitter->SetLoopMode(c.loopMode);
        emitter->Restart();
        // Right after Restart a zero-length update still reports running.
        EXPECT_TRUE(emitter->Update(0.0));
        double endedAt = -1.0;
        // 320 steps of 1/64 s cover 5 seconds, longer than any case's end.
        for (int i = 0; i < 5 * 64; ++i) {
            bool running = emitter->Update(kStepMs);
            if (endedAt < 0.0) {
                if (!running) {
                    endedAt = emitter->GetTime();
                    EXPECT_EQ(emitter->GetParticleCount(), 0);
                } else {
                    // While running, either particles are alive or the definition's duration has
                    // not yet passed.
                    EXPECT_TRUE(emitter->GetParticleCount() > 0 ||
                                emitter->GetTime() < emitter->GetDefinition().duration);
                }
            } else {
                EXPECT_FALSE(running) << "an ended effect stays ended";
            }
        }
        if (c.ends) {
            EXPECT_GE(endedAt, emitter->GetDefinition().duration);
            // The end comes no earlier than the duration and no later than the last birth plus the
            // longest life plus one step.
            EXPECT_LE(endedAt, c.lastBirth + c.longestLife + kStepMs / 1000.0);
        } else {
            EXPECT_LT(endedAt, 0.0);
            EXPECT_GT(emitter->GetParticleCount(), 0);
        }
    }
}

TEST(EmitterTest, InterruptLetsLiveParticlesFinishThenEnds) {
    auto emitter = SampleEmitter("steady");
    emitter->SetLoopMode(fx::LOOP_FOREVER);
    // ToInterval1 jumps to the end of the preroll, 0.5 s, and after 500 ms more the emitter is
    // well populated.
    emitter->ToInterval1();
    emitter->Update(500.0);
    int alive = emitter->GetParticleCount();
    ASSERT_GT(alive, 5);

    emitter->SetInterrupt(true);
    EXPECT_TRUE(emitter->IsInterrupt());
    double interruptedAt = emitter->GetTime();
    bool running = true;
    while (running && emitter->GetTime() < interruptedAt + 2.0) {
        running = emitter->Update(kStepMs);
        EXPECT_LE(emitter->GetParticleCount(), alive) << "nothing new is born";
        alive = emitter->GetParticleCount();
        // Under interrupt the effect runs exactly as long as particles remain.
        EXPECT_EQ(running, alive > 0);
    }
    EXPECT_FALSE(running);
    EXPECT_LE(emitter->GetTime() - interruptedAt, 0.5 + kStepMs / 1000.0);  // the longest life

    // Lifting the interrupt brings births back from now on.
    emitter->SetInterrupt(false);
    EXPECT_TRUE(emitter->Update(100.0));
    EXPECT_GT(emitter->GetParticleCount(), 0);
    // At 40 per second, 100 ms gives about 4 births. A result of at most 5 shows the time spent
    // interrupted is not made up.
    EXPECT_LE(emitter->GetParticleCount(), 5);  // 40 per second: not the births missed meanwhile
}

TEST(EmitterTest, InterruptWithNothingAliveEndsAtOnce) {
    auto emitter = SampleEmitter("burst");
    emitter->Restart();
    emitter->SetInterrupt(true);
    // With nothing alive, the first update ends the effect, even one of zero length.
    EXPECT_FALSE(emitter->Update(0.0));
    EXPECT_FALSE(emitter->Update(kStepMs));
    EXPECT_EQ(emitter->GetParticleCount(), 0);
}

TEST(EmitterTest, SameStepsGiveSameListsAndTheSplitOfTimeDoesNotMatter) {
    // The steps include zeros and fractions to show that two emitters fed the same sequence stay
    // identical.
    const double steps[] = {0.0, 10.0, 33.3, 16.7, 50.0, 0.0, 250.0, 16.0, 1.0};
    auto a = SampleEmitter("steady");
    auto b = SampleEmitter("steady");
    for (auto* e : {a.get(), b.get()}) {
        e->SetLoopMode(fx::LOOP_FOREVER);
        e->ToInterval1();
    }
    for (double ms : steps) {
        a->Update(ms);
        b->Update(ms);
        ASSERT_TRUE(SameLists(Lists(*a), Lists(*b))) << "after " << ms;
    }

    // Half a second in 32 steps or in one: the same particles, bit for bit.
    a->Restart();
    b->Restart();
    // 32 * 15.625 = 500 ms, the same span as b's single step.
    for (int i = 0; i < 32; ++i) a->Update(kStepMs);
    b->Update(500.0);
    EXPECT_GT(a->GetParticleCount(), 0);
    EXPECT_TRUE(SameLists(Lists(*a), Lists(*b)));
}

TEST(EmitterTest, FullKindDropsBirthsUntilADeathWhateverTheSteps) {
    // Kind values are set by hand: a rate of 1000 per second but at most 5 alive, living 50 to 200
    // ms. So births are mostly dropped until deaths free a slot.
    auto def = std::make_shared<fx::EmitterDef>();
    def->name = "crowded";
    def->loop = true;
    fx::ParticleKind kind;
    kind.rate = 1000.0f;
    kind.max = 5;
    kind.life = {0.05f, 0.2f};
    kind.speed = {10.0f, 100.0f};
    kind.spread = 360.0f;
    def->kinds.push_back(kind);

    fx::Emitter fine(def);
    fx::Emitter coarse(def);
    fine.SetLoopMode(fx::LOOP_AUTHORED);
    coarse.SetLoopMode(fx::LOOP_AUTHORED);
    for (int i = 0; i < 64; ++i) {
        fine.Update(kStepMs);
        ASSERT_LE(fine.GetParticleCount(), 5);
    }
    coarse.Update(1000.0);
    EXPECT_GT(fine.GetParticleCount(), 0);
    // Fine steps and one 1000 ms step drop the same births, so the lists match exactly.
    EXPECT_TRUE(SameLists(Lists(fine), Lists(coarse)));

    // A long fast-forward stays cheap and lands in the same steady state.
    coarse.Update(100000.0);
    EXPECT_GT(coarse.GetParticleCount(), 0);
    EXPECT_LE(coarse.GetParticleCount(), 5);
}

TEST(EmitterTest, DuplicatesRunIndependently) {
    auto original = SampleEmitter("steady");
    original->SetLoopMode(fx::LOOP_FOREVER);
    original->ToInterval1();
    original->Update(100.0);
    // The duplicate starts from the original's full live state.
    auto copy = original->Duplicate();
    const auto atCopy = Lists(*copy);
    ASSERT_TRUE(SameLists(Lists(*original), atCopy));

    original->Update(100.0);
    EXPECT_TRUE(SameLists(Lists(*copy), atCopy)) << "the copy does not move with the original";
    copy->Update(100.0);
    // Advanced by the same 100 ms, the copy matches the original again, so its random state was
    // copied too.
    EXPECT_TRUE(SameLists(Lists(*copy), Lists(*original))) << "same state, same future";

    original->Stop();
    EXPECT_EQ(original->GetParticleCount(), 0);
    EXPECT_GT(copy->GetParticleCount(), 0);
    EXPECT_TRUE(copy->Update(100.0));
}

TEST(EmitterTest, RandomModeMakesCopiesDiffer) {
    auto prototype = SampleEmitter("burst");
    auto a = prototype->Duplicate();
    auto b = prototype->Duplicate();
    a->Restart();
    b->Restart();
    a->Update(100.0);
    b->Update(100.0);
    // With random mode off, both copies use the definition's seed and produce identical particles.
    EXPECT_TRUE(SameLists(Lists(*a), Lists(*b))) << "off: the definition's seed";

    a->SetRandomMode(true);
    b->SetRandomMode(true);
    a->Restart();
    b->Restart();
    a->Update(100.0);
    b->Update(100.0);
    EXPECT_FALSE(SameLists(Lists(*a), Lists(*b))) << "on: a seed per start";

    // Switched on after the start, before the first births, as callers do
    // when they spawn an effect and then ask for variety.
    auto c = prototype->Duplicate();
    auto d = prototype->Duplicate();
    c->Restart();
    d->Restart();
    // Random mode set after Restart but before the first update still gives each copy its own
    // seed.
    c->SetRandomMode(true);
    d->SetRandomMode(true);
    c->Update(100.0);
    d->Update(100.0);
    EXPECT_FALSE(SameLists(Lists(*c), Lists(*d)));
}

TEST(EmitterTest, PositionModeDecidesWhetherLiveParticlesFollow) {
    auto emitter = SampleEmitter("still");
    emitter->SetLoopMode(fx::LOOP_FOREVER);  // a new particle every second
    emitter->SetPosition(100.0f, 50.0f);
    emitter->Restart();
    // still gives one particle by 500 ms, centred on the emitter's position.
    emitter->Update(500.0);
    auto lists = Lists(*emitter);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].particles.size(), 1u);
    EXPECT_FLOAT_EQ(CentreX(lists[0].particles[0]), 100.0f);
    EXPECT_FLOAT_EQ(CentreY(lists[0].particles[0]), 50.0f);

    // Mode false: moving the emitter leaves live particles where they are.
    emitter->SetPositionMode(false);
    emitter->SetPosition(200.0f, 50.0f);
    EXPECT_EQ(emitter->GetX(), 200.0f);
    EXPECT_EQ(emitter->GetY(), 50.0f);
    EXPECT_FLOAT_EQ(CentreX(Lists(*emitter)[0].particles[0]), 100.0f) << "mode 0: stays behind";

    emitter->SetPositionMode(true);
    // Mode true: a move of (10, 10) carries the live particle from (100, 50) to (110, 60).
    emitter->SetPosition(210.0f, 60.0f);
    EXPECT_FLOAT_EQ(CentreX(Lists(*emitter)[0].particles[0]), 110.0f) << "mode 1: moves along";
    EXPECT_FLOAT_EQ(CentreY(Lists(*emitter)[0].particles[0]), 60.0f);

    // Moved without its particles during the update that holds the birth
    // at 1 s: the birth lies halfway along the way, not at either end.
    emitter->Update(250.0);
    // Time is now 0.75 s. The next 500 ms update runs to 1.25 s, and the birth at 1 s falls
    // halfway through it. Meanwhile the emitter moved from 210 to 310, so the birth lands at 210 +
    // 50 = 260.
    emitter->SetPositionMode(false);
    emitter->SetPosition(310.0f, 60.0f);
    emitter->Update(500.0);
    lists = Lists(*emitter);
    ASSERT_EQ(lists[0].particles.size(), 2u);
    EXPECT_FLOAT_EQ(CentreX(lists[0].particles[1]), 260.0f);
}

TEST(EmitterTest, PrerollIsSimulatedAtOnceAndHiddenBefore) {
    auto steady = SampleEmitter("steady");
    // steady has a preroll interval and burst has none.
    EXPECT_TRUE(steady->IsInterval1());
    EXPECT_FALSE(SampleEmitter("burst")->IsInterval1());

    steady->Restart();
    EXPECT_FALSE(steady->InInterval());
    steady->Update(250.0);
    EXPECT_FALSE(steady->InInterval());
    steady->Update(250.0);
    // InInterval turns true once 0.5 s of simulated time has passed.
    EXPECT_TRUE(steady->InInterval());
    const auto walked = Lists(*steady);

    // Jumping gives time 0.5 s and the same particles as stepping there twice by 250 ms.
    steady->ToInterval1();
    EXPECT_TRUE(steady->InInterval());
    EXPECT_DOUBLE_EQ(steady->GetTime(), 0.5);
    EXPECT_GT(steady->GetParticleCount(), 0) << "warm from the first frame";
    EXPECT_TRUE(SameLists(Lists(*steady), walked));

    steady->Stop();
    EXPECT_FALSE(steady->InInterval());
    EXPECT_FALSE(steady->IsRunning());
    EXPECT_FALSE(steady->Update(100.0));
    EXPECT_EQ(steady->GetParticleCount(), 0);
    fx::RenderedList list;
    // A stopped emitter yields no rendered list, and list stays empty.
    EXPECT_FALSE(steady->CreateFirstRenderedList(list));
    EXPECT_EQ(list.GetCount(), 0);
    // After Stop, Restart makes the emitter run again.
    steady->Restart();
    EXPECT_TRUE(steady->Update(100.0));
}

struct StillCase {
    double ms;
    float half;  // half the quad's side
    uint32_t color;
};

TEST(EmitterTest, RenderedParticleHasClockwiseCornersAtlasUVsAndColourOverLife) {
    // Size 10 to 30 and colour 0xFF204060 to 0xFF60A0E0 over a 2 s life,
    // fading in and out over 0.5 s; alpha 127.5 rounds to 0x80.
    const StillCase cases[] = {
        {250.0, 6.25f, 0x80284C70u},
        {1000.0, 10.0f, 0xFF4070A0u},
        {1750.0, 13.75f, 0x805894D0u},
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.ms);
        auto emitter = SampleEmitter("still");
        emitter->SetPosition(100.0f, 50.0f);
        emitter->Restart();
        emitter->Update(c.ms);
        auto lists = Lists(*emitter);
        ASSERT_EQ(lists.size(), 1u);
        ASSERT_EQ(lists[0].particles.size(), 1u);
        const fx::ParticleVertices& p = lists[0].particles[0];
        const float h = c.half;
        // Corners run clockwise on screen from the top-left. The UVs pick the atlas cell spanning
        // u 0.25 to 0.75 and v 0.5 to 1.
        const float expected[4][4] = {{100 - h, 50 - h, 0.25f, 0.5f},
                                      {100 + h, 50 - h, 0.75f, 0.5f},
                                      {100 + h, 50 + h, 0.75f, 1.0f},
                                      {100 - h, 50 + h, 0.25f, 1.0f}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(p.corners[i].x, expected[i][0]) << i;
            EXPECT_FLOAT_EQ(p.corners[i].y, expected[i][1]) << i;
            // UVs must match exactly, with no tolerance.
            EXPECT_EQ(p.corners[i].u, expected[i][2]) << i;
            EXPECT_EQ(p.corners[i].v, expected[i][3]) << i;
        }
        EXPECT_EQ(p.color, c.color) << std::hex << p.color;
    }

    // Spinning, rotated and shrinking particles stay clockwise.
    auto burst = SampleEmitter("burst");
    burst->Restart();
    for (int i = 0; i < 20; ++i) {
        burst->Update(kStepMs * 2);
        for (const auto& list : Lists(*burst)) {
            // A positive winding means clockwise in y-down coordinates.
            for (const auto& p : list.particles) EXPECT_GT(Winding(p), 0.0f);
        }
    }
}

TEST(EmitterTest, KindsShareAListOnlyWithTheSameAtlasAndBlending) {
    auto emitter = SampleEmitter("kinds");
    fx::RenderedList none;
    // Before Restart nothing is rendered, and an empty list cannot move on to a next one.
    EXPECT_FALSE(emitter->CreateFirstRenderedList(none));
    EXPECT_FALSE(none.CreateNext());

    emitter->Restart();
    emitter->Update(kStepMs);
    struct Shape {
        int atlas;
        bool intense;
        std::size_t count;
    };
    auto check = [&](const std::vector<Shape>& expected, int maxParticles) {
        auto lists = Lists(*emitter, maxParticles);
        ASSERT_EQ(lists.size(), expected.size()) << "max " << maxParticles;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(lists[i].atlas, expected[i].atlas) << i;
            EXPECT_EQ(lists[i].intense, expected[i].intense) << i;
            EXPECT_EQ(lists[i].particles.size(), expected[i].count) << i;
        }
    };
    // Bursts of 1, 2, 3 and 4 in kinds of atlas 0 intense, 1, 1 and 0.
    check({{0, true, 1}, {1, false, 5}, {0, false, 4}}, 0);
    check({{0, true, 1}, {1, false, 2}, {1, false, 2}, {1, false, 1}, {0, false, 2}, {0, false, 2}}, 2);
}

TEST(EmitterTest, ModesAreKeptAndUnknownLoopModesPlayOnce) {
    auto emitter = SampleEmitter("burst");
    // Each pair is the mode set and the mode read back. 3 and -1 read back as 0, like the other
    // out-of-range values that play once.
    const int modes[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& m : modes) {
        emitter->SetLoopMode(m[0]);
        EXPECT_EQ(emitter->GetLoopMode(), m[1]) << m[0];
    }
    EXPECT_FALSE(emitter->IsInterpolationMode());
    emitter->SetInterpolationMode(true);
    EXPECT_TRUE(emitter->IsInterpolationMode());
    EXPECT_EQ(emitter->GetUpdateTime(), 30);

    // A negative step is no step.
    emitter->Restart();
    // A negative step leaves the time at 0 and still reports running.
    EXPECT_TRUE(emitter->Update(-50.0));
    EXPECT_EQ(emitter->GetTime(), 0.0);
}

}  // namespace
