/*
 * Tests the emitter wrapper over its layer emitter, using effects from the fixture's sample file:
 * how states move the layer's running flag, time and interrupt, how an effect ends, deferred
 * restarts, position and mode forwarding, and drawing. SetUp loads the file, so every test can
 * call Create by name. A test then drives the emitter with SetState and Update. DrawFrame runs one
 * frame through a Graphics context, and the null renderer's record holds the draws, vertices and
 * errors. The count and the two boxes that the draw request writes land in the fixture's fields
 * and are checked after the frame.
 */
#include "Core/Render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>

#include "Core/Math/BoundingBox.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"
#include "Fx/Emitter.h"
#include "ParticleFixture.h"

namespace {

using particletest::ParticleFixture;
using render::ParticleEmitter;

class ParticleEmitterTest : public ParticleFixture {
protected:
    // ASSERT_EQ inside SetUp stops the test when loading fails, so no test body runs against an
    // empty system.
    void SetUp() override { ASSERT_EQ(system->LoadFile("fx2.ptc", &render), QN_OK); }

    // One frame drawing the emitter through a fresh context, translated by
    // (10, 20) when asked; the context's blend mode after the draw goes to
    // blendAfter.
    void DrawFrame(ParticleEmitter* emitter, const std::function<void(render::Graphics&)>& prepare = nullptr) {
        render.RunFrame([&] {
            render::Graphics graphics(&render);
            if (prepare) prepare(graphics);
            {
                // The request lives only in this block, so its lifetime has ended before the blend
                // mode is read below.
                auto request = graphics.DrawParticles(emitter);
                request->outputs.count = &count;
                request->outputs.boxBeforeHook = &before;
                request->outputs.boxAfterHook = &after;
                // With translate set, the quads and the after-hook box come out shifted by (10,
                // 20), which QuadsAreClockwiseInTheContextsColourAndTint checks.
                if (translate) auto moved = request.Translate(10.0f, 20.0f);
            }
            // This is read after the request's block, so it shows the mode the context has once
            // the draw is done, not the mode the draw used.
            blendAfter = static_cast<int>(graphics.GetBlendMode());
        });
    }

    // The -1 defaults act as markers: a draw that never writes its count leaves -1, so a 0 really
    // comes from the request.
    int count = -1;
    math::BoundingBox before;
    math::BoundingBox after;
    bool translate = false;
    // This holds the blend mode cast to int, and stays -1 until a DrawFrame has run.
    int blendAfter = -1;
};

// What one step of the state machine leaves behind.
struct Step {
    // This is the label passed to SCOPED_TRACE, so a failure names the row.
    const char* what;
    // The action runs first, then every expectation of the row is checked against the emitter.
    std::function<void(ParticleEmitter&)> act;
    // This is the value GetState must return after the action.
    int state;
    bool running;  // the layer's emitter has not been stopped
    double time;   // its time in seconds
    // This is the layer's IsInterrupt flag after the action.
    bool interrupted;
};

// Every row acts on the same emitter in order, so each row's expectations depend on all the rows
// above it.
TEST_F(ParticleEmitterTest, StatesMoveTheEmitterAsTheCallersExpect) {
    // Loop mode 1 keeps the layer looping, so later rows can play and update without it running
    // out.
    auto warm = Create("warm");  // 0.5 s pre-roll
    warm->SetLoopMode(1);
    // set turns a state number into a row action that calls SetState with it.
    auto set = [](int state) { return [state](ParticleEmitter& e) { e.SetState(state); }; };
    // The rows trace this: play from stopped starts the layer at the 0.5 s pre-roll, and 0.25 s of
    // update gives 0.75. Play from interrupted only clears the interrupt and keeps 0.75. Stop from
    // playing stops the layer and zeroes its time, but stop from interrupted leaves the layer
    // running. Interrupt from stopped first starts at 0.5. An unknown state such as 7 is kept, and
    // Update returns it without advancing time.
    const Step steps[] = {
        {"made", [](ParticleEmitter&) {}, 0, true, 0.0, false},
        {"play starts at the visible part", set(1), 1, true, 0.5, false},
        {"update", [](ParticleEmitter& e) { e.Update(0.25f); }, 1, true, 0.75, false},
        {"play again changes nothing", set(1), 1, true, 0.75, false},
        {"interrupt inside the interval keeps going", set(2), 2, true, 0.75, true},
        {"play lifts the interrupt", set(1), 1, true, 0.75, false},
        {"interrupt", set(2), 2, true, 0.75, true},
        {"stop from interrupted does not stop the layer", set(0), 0, true, 0.75, true},
        {"play from stopped starts over", set(1), 1, true, 0.5, false},
        {"stop from playing stops the layer", set(0), 0, false, 0.0, false},
        {"interrupt from stopped starts, then interrupts", set(2), 2, true, 0.5, true},
        {"other values are only stored", set(7), 7, true, 0.5, true},
        {"and do not update", [](ParticleEmitter& e) { EXPECT_EQ(e.Update(1.0f), 7); }, 7, true, 0.5, true},
        {"restart plays from the visible part", [](ParticleEmitter& e) { e.Restart(); }, 1, true, 0.5, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The action runs before the checks, so the first row ("made") checks the emitter just as
        // Create returned it.
        step.act(*warm);
        EXPECT_EQ(warm->GetState(), step.state);
        EXPECT_EQ(warm->GetEmitter()->IsRunning(), step.running);
        EXPECT_DOUBLE_EQ(warm->GetEmitter()->GetTime(), step.time);
        EXPECT_EQ(warm->GetEmitter()->IsInterrupt(), step.interrupted);
    }
}

// The ending is tried from state 1 (played out) and from state 2 (wound down), each time on a
// fresh pop emitter.
TEST_F(ParticleEmitterTest, AnEndedEffectBecomesStoppedAndStaysSo) {
    for (int state : {1, 2}) {
        SCOPED_TRACE(state);
        auto pop = Create("pop");  // 5 particles of 0.2 s, once
        pop->SetState(1);
        // The first 0.05 s step emits the burst of 5 at once.
        EXPECT_EQ(pop->Update(0.05f), 1);
        EXPECT_EQ(pop->GetEmitter()->GetParticleCount(), 5);
        pop->SetState(state);
        int updates = 0;
        while (pop->Update(0.05f) != 0 && updates < 100) ++updates;
        EXPECT_LE(updates, 4);
        EXPECT_EQ(pop->GetState(), 0);
        // Played out, the layer's emitter is stopped; wound down, it is left alone.
        EXPECT_EQ(pop->GetEmitter()->IsRunning(), state == 2);
        const double time = pop->GetEmitter()->GetTime();
        EXPECT_EQ(pop->Update(0.05f), 0);
        // The comparison is exact, not DOUBLE_EQ, because a stopped emitter must leave the time
        // untouched.
        EXPECT_EQ(pop->GetEmitter()->GetTime(), time) << "a stopped emitter is not advanced";
    }
}

// With restartPending set, SetState(1) leaves the layer's restart to the next Update.
TEST_F(ParticleEmitterTest, RestartPendingRestartsAtTheNextUpdate) {
    auto warm = Create("warm");
    warm->restartPending = true;
    warm->SetState(1);
    EXPECT_EQ(warm->GetEmitter()->GetTime(), 0.0) << "the start is left to the update";
    // That Update restarts at the 0.5 s pre-roll, then advances by 0.125: 0.5 + 0.125 = 0.625.
    EXPECT_EQ(warm->Update(0.125f), 1);
    EXPECT_FALSE(warm->restartPending);
    EXPECT_DOUBLE_EQ(warm->GetEmitter()->GetTime(), 0.625);

    // Without interpolation every update is the effect's own step (30 ms).
    warm->GetEmitter()->SetInterpolationMode(false);
    // With interpolation off, a 5 s update advances one 30 ms step only: 0.625 + 0.030 = 0.655.
    warm->Update(5.0f);
    EXPECT_DOUBLE_EQ(warm->GetEmitter()->GetTime(), 0.655);
}

TEST_F(ParticleEmitterTest, PositionAndModesReachTheLayer) {
    auto still = Create("still");
    still->SetPosition(10.0f, 20.0f, 1);
    float x = 0.0f;
    float y = 0.0f;
    still->GetPosition(x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
    EXPECT_TRUE(still->GetEmitter()->GetPositionMode());
    still->SetPosition(0.0f, 0.0f, 0);
    EXPECT_FALSE(still->GetEmitter()->GetPositionMode());

    // Pairs of {argument, expected layer loop mode}: 0, 1 and 2 pass through, while 3 and -1 both
    // end up as 0.
    const int loops[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& m : loops) {
        still->SetLoopMode(m[0]);
        EXPECT_EQ(still->GetEmitter()->GetLoopMode(), m[1]) << m[0];
    }
    // Any nonzero value, 5 here, turns the layer's random mode on.
    still->SetRandomMode(5);
    EXPECT_TRUE(still->GetEmitter()->GetRandomMode());
    still->SetRandomMode(0);
    EXPECT_FALSE(still->GetEmitter()->GetRandomMode());
}

// kinds holds four bursts. A short update emits all 10 particles before the draw.
TEST_F(ParticleEmitterTest, OneDrawPerListWithItsAtlasAndBlendingAndTheContextsModeKept) {
    auto kinds = Create("kinds");
    kinds->SetState(1);
    kinds->Update(0.01f);
    DrawFrame(kinds.get(), [](render::Graphics& g) { g.SetBlendMode(render::BLEND_OPAQUE); });
    EXPECT_TRUE(render.record.errors.empty());
    EXPECT_EQ(blendAfter, static_cast<int>(render::BLEND_OPAQUE));
    // The bursts add up to 1 + 2 + 3 + 4 = 10 particles.
    EXPECT_EQ(count, 10);

    struct Expected {
        uint32_t blend;
        int atlas;
        uint32_t primitives;
    };
    // Bursts of 1, 2, 3 and 4 in kinds of atlas 0 intense, 1, 1 and 0.
    const Expected expected[] = {
        {render::BLEND_ADDITIVE, 0, 2}, {render::BLEND_ALPHA, 1, 10}, {render::BLEND_ALPHA, 0, 8}};
    ASSERT_EQ(render.record.draws.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const support::NullDraw& draw = render.record.draws[i];
        EXPECT_EQ(draw.blendMode, expected[i].blend) << i;
        // Each draw must bind the texture of the atlas its list uses.
        EXPECT_EQ(draw.texture, system->GetAtlas(expected[i].atlas)->GetTexture()) << i;
        EXPECT_EQ(draw.type, static_cast<uint32_t>(render::PRIMITIVE_TRIANGLE_LIST)) << i;
        EXPECT_TRUE(draw.indexed) << i;
        EXPECT_EQ(draw.primitiveCount, expected[i].primitives) << i;
        // Every list goes through the same textured multiply shader, whatever its blending.
        EXPECT_EQ(draw.shader, render.GetShaderTexturedMult()->GetImpl()) << i;
    }
}

TEST_F(ParticleEmitterTest, QuadsAreClockwiseInTheContextsColourAndTint) {
    auto still = Create("still");  // red, side 10
    still->SetPosition(100.0f, 50.0f, 0);
    still->SetState(1);
    // The update of 0.5 s stays inside the particle's 2 s life, so the one red particle is still
    // alive at its birth point.
    still->Update(0.5f);
    const float tint = 0.25f;
    translate = true;
    // The context's colour has alpha 0.5 and its tint is 0.25. Both must reach every vertex.
    DrawFrame(still.get(), [tint](render::Graphics& g) {
        g.SetColor(math::Color{1.0f, 1.0f, 1.0f, 0.5f});
        g.SetTintAmount(tint);
    });
    EXPECT_TRUE(render.record.errors.empty());
    ASSERT_EQ(render.record.draws.size(), 1u);
    const auto quads = particletest::Quads(render.record.draws[0]);
    ASSERT_EQ(quads.size(), 1u);

    // Corners top-left, top-right, bottom-right, bottom-left, moved by the
    // request's translation and snapped half a pixel.
    const float corners[4][4] = {{95, 45, 0, 0}, {105, 45, 1, 0}, {105, 55, 1, 1}, {95, 55, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        const support::NullVertex& v = quads[0][static_cast<std::size_t>(i)];
        // For example, the top-left x is 95 + 10 − 0.5 = 104.5 once the translation and the
        // half-pixel snap are applied.
        EXPECT_FLOAT_EQ(v.x, corners[i][0] + 10.0f - 0.5f) << i;
        EXPECT_FLOAT_EQ(v.y, corners[i][1] + 20.0f - 0.5f) << i;
        EXPECT_EQ(v.u, corners[i][2]) << i;
        EXPECT_EQ(v.v, corners[i][3]) << i;
        // 0xFFFF0000 x (1, 1, 1, 0.5): alpha 127.5 truncated.
        EXPECT_EQ(v.diffuse, 0x7FFF0000u) << std::hex << v.diffuse;
        // The tint travels in the specular colour, packed by the same helper that Graphics
        // exposes.
        EXPECT_EQ(v.specular, render::Graphics::PackTint(tint)) << std::hex << v.specular;
    }
    for (const auto& t : render.record.draws[0].Triangles()) {
        // This is the z of the cross product of two triangle edges. A positive value on a screen
        // whose y grows downward means the corners run clockwise.
        const float cross = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x);
        EXPECT_GT(cross, 0.0f) << "clockwise on a y-down screen";
    }

    // The boxes: the particles as placed, and after the request's hook.
    EXPECT_FLOAT_EQ(before.min.x, 95.0f);
    EXPECT_FLOAT_EQ(before.min.y, 45.0f);
    EXPECT_FLOAT_EQ(before.max.x, 105.0f);
    EXPECT_FLOAT_EQ(before.max.y, 55.0f);
    // The after-hook box is the before box moved by the request's (10, 20) translation: 95 + 10 =
    // 105 and 45 + 20 = 65. It has no half-pixel snap.
    EXPECT_FLOAT_EQ(after.min.x, 105.0f);
    EXPECT_FLOAT_EQ(after.min.y, 65.0f);
    EXPECT_FLOAT_EQ(after.max.x, 115.0f);
    EXPECT_FLOAT_EQ(after.max.y, 75.0f);
    EXPECT_EQ(count, 1);
}

TEST_F(ParticleEmitterTest, StoppedOrHiddenEmitterDrawsNothing) {
    auto warm = Create("warm");
    // Stopped, although its layer emitter has live particles.
    warm->GetEmitter()->ToInterval1();
    ASSERT_GT(warm->GetEmitter()->GetParticleCount(), 0);
    DrawFrame(warm.get());
    EXPECT_TRUE(render.record.draws.empty());
    EXPECT_EQ(count, 0);
    // An empty box has its minimum above its maximum, and both the before box and the after box
    // report one.
    EXPECT_GT(before.min.x, before.max.x) << "an empty box";
    EXPECT_GT(after.min.y, after.max.y);

    // Playing, but inside the pre-roll.
    warm->SetState(1);
    warm->GetEmitter()->Restart();
    // The layer is advanced directly. The ASSERTs confirm that it has particles but is still short
    // of its visible interval.
    warm->GetEmitter()->Update(400.0);
    ASSERT_GT(warm->GetEmitter()->GetParticleCount(), 0);
    ASSERT_FALSE(warm->GetEmitter()->InInterval());
    // count is reset to -1 so that the 0 expected below must come from this second draw.
    count = -1;
    DrawFrame(warm.get());
    EXPECT_TRUE(render.record.draws.empty());
    EXPECT_EQ(count, 0);
}

// Ten crowds of 400 particles give 4000 quads, or 8000 triangles, in one frame.
TEST_F(ParticleEmitterTest, LargeListsAreCutToFitTheBufferCaches) {
    // 4000 quads: their indices overflow the main index buffer, whose
    // overflow buffers take 170 quads each.
    std::vector<std::unique_ptr<ParticleEmitter>> crowds;
    for (int i = 0; i < 10; ++i) {
        crowds.push_back(Create("crowd"));
        crowds.back()->SetState(1);
        crowds.back()->Update(0.01f);
    }
    int total = 0;
    // A second frame repeats the same work, to check that the caches still fit everything after
    // the first frame has used them.
    for (int frame = 0; frame < 2; ++frame) {
        total = 0;
        render.RunFrame([&] {
            render::Graphics graphics(&render);
            for (auto& crowd : crowds) {
                int drawn = 0;
                // The request is a temporary that ends with this statement, and drawn is read on
                // the next line, where it is expected to be filled.
                graphics.DrawParticles(crowd.get())->outputs.count = &drawn;
                total += drawn;
            }
        });
        EXPECT_EQ(render.frameResult, QN_OK);
        EXPECT_TRUE(render.record.errors.empty());
        EXPECT_EQ(total, 4000);
        uint32_t primitives = 0;
        for (const support::NullDraw& draw : render.record.draws) primitives += draw.primitiveCount;
        // Each quad is two triangles, so 4000 quads must add up to 8000 primitives across all the
        // draws.
        EXPECT_EQ(primitives, 8000u);
    }
}

}  // namespace
