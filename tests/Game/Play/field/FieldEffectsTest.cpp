/*
 * Checks ParticlesController, FieldEffects and MoviesController against effects the fixture loads
 * from the particle file fx2. Spawning an unknown name adds nothing. A timed effect leaves either
 * at its end or once its last particle dies, and its finished callback runs once. FieldEffects
 * hands out EffectId values for effects on a lower or an upper controller; an id goes stale when
 * its effect is stopped or ends by itself, and a controller may outlive the FieldEffects that
 * filled it. MoviesController plays a scene written to disk with SceneWriter and drops each
 * playback after its own duration.
 */
#include "Game/Play/field/FieldEffects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/AnimRecord.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/SceneLWLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleFixture.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "tools/scenewriter/SceneWriter.h"

namespace {

// Counts the effects that went.
class GoneCounter : public base::Delegate1<layer::ParticlesLayer*, void> {
public:
    // Holds only a pointer to the test's counter, so the counter must outlive every controller
    // that can still call Invoke.
    explicit GoneCounter(int* count) : mCount(count) {}
    const void* GetTarget() const override { return mCount; }
    const void* GetMethod() const override { return nullptr; }
    // Which layer ended is ignored; the tests only need the number of calls.
    void Invoke(layer::ParticlesLayer*) override { ++*mCount; }

private:
    int* mCount;
};

// Appends every EffectId it is called with, in call order, so a test can check both which ids
// finished and how often.
class IdCounter : public base::Delegate1<EffectId, void> {
public:
    explicit IdCounter(std::vector<EffectId>* ids) : mIds(ids) {}
    const void* GetTarget() const override { return mIds; }
    const void* GetMethod() const override { return nullptr; }
    void Invoke(EffectId id) override { mIds->push_back(id); }

private:
    std::vector<EffectId>* mIds;
};

class FieldEffectsTest : public particletest::ParticleFixture {
protected:
    // The effects the tests spawn by name come from fx2; a failed load stops the test before its
    // body runs.
    void SetUp() override { ASSERT_EQ(system->LoadFile("fx2", &render), QN_OK); }
};

TEST_F(FieldEffectsTest, AnUnknownNameAddsNothing) {
    ParticlesController controller(system);
    layer::ParticlesLayer* made = nullptr;
    // A name absent from the loaded file gives QN_FAIL, leaves the out pointer null and adds no
    // child layer.
    EXPECT_EQ(controller.Spawn("nothing", math::Vector3{1, 2, 0}, &made), QN_FAIL);
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(controller.GetChildren().empty());
}

TEST_F(FieldEffectsTest, TimedEffectsGoAtOnceOrWhenTheirParticlesAreGone) {
    struct Case {
        const char* name;
        bool removeAtOnce;
        float goneAfter;  // seconds, at most
        // Up to this time the effect must still be counted as live.
        float stillThereAt;
    };
    // "still": one particle living 2 s. Timed for 0.5 s: at once it goes at
    // 0.5 s; otherwise it stops emitting and goes when the particle dies.
    const Case cases[] = {{"at once", true, 0.5f, 0.45f}, {"winding down", false, 2.2f, 1.5f}};
    // "at once" must be gone by 0.5 s and still there before 0.45 s; "winding down" keeps its 2 s
    // particle, so it must stay past 1.5 s and be gone by about 2.2 s.
    for (const Case& c : cases) {
        ParticlesController controller(system);
        int gone = 0;
        layer::ParticlesLayer* made = nullptr;
        // The callback gets a pointer to the local gone, which lives for this whole iteration.
        ASSERT_EQ(controller.SpawnTimed("still", math::Vector3{5, 5, 0}, 0.0f, 0.5f, c.removeAtOnce,
                                        ParticlesController::FinishedPtr(new GoneCounter(&gone)), &made),
                  QN_OK)
            << c.name;
        float time = 0.0f;
        // The 5 s cap stops a controller that never empties from looping forever; the check on
        // time below then fails.
        while (controller.GetCount() > 0 && time < 5.0f) {
            ASSERT_EQ(controller.Update(0.05f), QN_OK);
            time += 0.05f;
            if (time < c.stillThereAt) {
                EXPECT_EQ(controller.GetCount(), 1u) << c.name << " at " << time;
            }
        }
        // The 0.06 margin allows one more 0.05 s step plus the float drift of summing 0.05, e.g.
        // 0.5 + 0.05 = 0.55 ≤ 0.56.
        EXPECT_LE(time, c.goneAfter + 0.06f) << c.name;
        EXPECT_EQ(gone, 1) << c.name << ": the callback runs once";
        EXPECT_TRUE(controller.GetChildren().empty()) << c.name;
    }
}

TEST_F(FieldEffectsTest, IdsFollowTheirEffectsAndGoStaleWhenTheyEnd) {
    ParticlesController lower(system);
    ParticlesController upper(system);
    // FieldEffects sends each spawn to the lower or the upper controller by its EffectLayer; the
    // third argument is null here.
    FieldEffects effects(&lower, &upper, nullptr);
    std::vector<EffectId> finished;
    EffectOptions looping;
    looping.loop = true;
    looping.onFinished = base::SharedPtr<base::Delegate1<EffectId, void>>(new IdCounter(&finished));
    EffectId sparkle = kNoEffect;
    ASSERT_EQ(effects.Spawn("warm", EffectLayer::Upper, math::Vector3{10, 20, 0}, looping, &sparkle), QN_OK);
    EXPECT_NE(sparkle, kNoEffect);
    EXPECT_EQ(upper.GetCount(), 1u);
    EXPECT_EQ(lower.GetCount(), 0u);

    // A value other than kNoEffect is set first, so the test sees a failed Spawn reset the out id.
    EffectId missing = 7;
    EXPECT_EQ(effects.Spawn("nothing", EffectLayer::Lower, math::Vector3{}, EffectOptions{}, &missing), QN_FAIL);
    EXPECT_EQ(missing, kNoEffect);

    effects.Move(sparkle, math::Vector3{30, 40, 0}, false);
    float x = 0.0f, y = 0.0f;
    // Find returns the live layer for an id; its emitter holds the moved position.
    effects.Find(sparkle)->GetEmitter()->GetPosition(x, y);
    EXPECT_FLOAT_EQ(x, 30.0f);
    EXPECT_FLOAT_EQ(y, 40.0f);

    // A looping effect plays on until stopped; then it winds down and goes.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(upper.Update(0.1f), QN_OK);
    // After 4 s of updates the looping effect is still counted.
    EXPECT_EQ(upper.GetCount(), 1u);
    // Stop invalidates the id at once, though the layer keeps playing until its particles die.
    effects.Stop(sparkle);
    EXPECT_EQ(effects.Find(sparkle), nullptr) << "a stopped id is no longer valid";
    // Moving a stale id must leave the winding-down layer alone.
    effects.Move(sparkle, math::Vector3{0, 0, 0}, false);  // ignored
    // The loop ends early as soon as the upper controller is empty.
    for (int i = 0; i < 40 && upper.GetCount() > 0; ++i) ASSERT_EQ(upper.Update(0.1f), QN_OK);
    EXPECT_EQ(upper.GetCount(), 0u);
    // onFinished fires exactly once, with the id the effect had, after its layer has gone.
    EXPECT_EQ(finished, (std::vector<EffectId>{sparkle}));

    // A one-shot effect forgets its id by itself.
    EffectId pop = kNoEffect;
    // Ids are not reused: the new effect's id differs from the stale one.
    ASSERT_EQ(effects.Spawn("pop", EffectLayer::Lower, math::Vector3{}, EffectOptions{}, &pop), QN_OK);
    EXPECT_NE(pop, sparkle);
    // 2 s of updates on the lower controller alone end the one-shot; its id then finds nothing and
    // no effect is live.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(lower.Update(0.1f), QN_OK);
    EXPECT_EQ(effects.Find(pop), nullptr);
    EXPECT_EQ(effects.GetLiveCount(), 0u);
}

// The FieldEffects is destroyed while its effect still plays on upper; later updates must finish
// that effect without calling into the destroyed object.
TEST_F(FieldEffectsTest, ControllersThatOutliveTheSinkCallIntoNothing) {
    ParticlesController upper(system);
    {
        // Without a lower controller, a spawn on EffectLayer::Lower fails.
        FieldEffects effects(nullptr, &upper, nullptr);
        EffectId id = kNoEffect;
        ASSERT_EQ(effects.Spawn("still", EffectLayer::Upper, math::Vector3{}, EffectOptions{}, &id), QN_OK);
        EffectId none = kNoEffect;
        EXPECT_EQ(effects.Spawn("still", EffectLayer::Lower, math::Vector3{}, EffectOptions{}, &none), QN_FAIL)
            << "no lower layer";
    }
    // 4 s is enough for the single 2 s particle of "still" to die.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(upper.Update(0.1f), QN_OK);
    EXPECT_EQ(upper.GetCount(), 0u);
}

}  // namespace

namespace {

class MoviesTest : public particletest::ParticleFixture {};

TEST_F(MoviesTest, AMovieEndsAfterItsDurationAndALongOneStartsAtTheBeginning) {
    tools::Scene scene;
    scene.name = "beam";
    scene.endTime = 1.0f;
    tools::SceneObject object("arc");
    object.Channel(animation::AnimRecord::CHANNEL_POSITION_X) = tools::SceneChannel().Key(0, 0).Key(1, 100);
    scene.Add(object);
    std::string error;
    // The empty file under data/scene makes that folder exist for SaveScene.
    support::WriteFileBytes(folder.Path() + "data/scene/.keep", "");
    ASSERT_EQ(tools::SaveScene(scene, folder.Path() + "data/scene/beam.scn", error), QN_OK) << error;
    resource::ResourcePtr<animation::AnimData> data =
        resource::ResourceManager::Instance()->Get<animation::AnimData>(L"data/scene/beam.scn");
    ASSERT_TRUE(data);
    data->SetRender(&render);
    ASSERT_EQ(data->Load(), QN_OK);

    MoviesController movies;
    layer::SceneLWLayer* shortOne = nullptr;
    layer::SceneLWLayer* longOne = nullptr;
    // A 0.3 s play of the 1 s scene starts at 0.7 s, so only its last 0.3 s plays; a 2 s play is
    // longer than the scene and starts at 0.
    ASSERT_EQ(movies.Play(data, 0.3f, true, &shortOne), QN_OK);
    ASSERT_EQ(movies.Play(data, 2.0f, true, &longOne), QN_OK);
    EXPECT_FLOAT_EQ(longOne->GetTime(), 0.0f) << "longer than the scene: from its start";
    EXPECT_LE(shortOne->GetTime(), 0.7f + 1e-4f) << "leaves 0.3 s of the scene to play";
    EXPECT_EQ(movies.GetCount(), 2u);
    // Four updates of 0.1 s (0.4 s) pass the short play's 0.3 s but not the long play's 2 s.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(movies.Update(0.1f), QN_OK);
    EXPECT_EQ(movies.GetCount(), 1u) << "the short one ended after 0.3 s";
    // Seventeen more make 2.1 s in all, past the long play's 2 s, so no child layer is left.
    for (int i = 0; i < 17; ++i) ASSERT_EQ(movies.Update(0.1f), QN_OK);
    EXPECT_EQ(movies.GetCount(), 0u);
    EXPECT_TRUE(movies.GetChildren().empty());
}

}  // namespace
