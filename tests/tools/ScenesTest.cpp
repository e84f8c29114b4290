// The game screen's scenes as the builder writes them, loaded through the
// engine: what the game relies on in each (where a beam reaches, that a
// background covers the screen behind the board and loops, where the
// slides come to rest, what the tween curves start and end at).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BuiltDataSet.h"
#include "Core/Animation/AnimData.h"
#include "Core/Animation/AnimRecord.h"
#include "Core/Animation/Mesh.h"
#include "Core/Resource/ResourceManager.h"
#include "support/NullRender.h"
#include "support/ScopedCurrentFolder.h"

namespace {

using animation::AnimRecord;

// Width of one board cell in scene units. A beam over n cells runs (n-1) cells, so for 3 cells its
// mesh spans x 0 to 128.
constexpr float kCell = 64.0f;

class BuiltScenesTest : public ::testing::Test {
protected:
    // BuiltGameFolder gives an empty path and sets the error on failure. The folder is made
    // current because the resource manager is given relative paths.
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(game);
        // The null renderer must have started, since each loaded scene is given it before Load.
        ASSERT_EQ(render.initResult, QN_OK);
    }
    void TearDown() override {
        // Each scene is unloaded and its handle dropped while the game folder is still current;
        // only after that is the current folder restored.
        for (auto& scene : loaded) {
            EXPECT_EQ(scene->UnLoad(), QN_OK);
            scene.Reset();
        }
        cwd.reset();
    }

    // Names come without folder or extension, so '3_la' opens data/scene/3_la.scn. The wide path
    // widens each char, which holds only for ASCII names. A missing scene gives null, but a failed
    // Load is only reported and the pointer is still returned.
    animation::AnimData* Load(const std::string& name) {
        auto scene = resource::ResourceManager::Instance()->Get<animation::AnimData>(
            std::wstring(L"data/scene/") + std::wstring(name.begin(), name.end()) + L".scn");
        EXPECT_TRUE(scene) << name;
        if (!scene) return nullptr;
        scene->SetRender(&render);
        EXPECT_EQ(scene->Load(), QN_OK) << name;
        // Kept so TearDown unloads it; the returned raw pointer stays valid while this handle
        // lives.
        loaded.push_back(scene);
        return scene.Get();
    }

    std::string game;
    std::unique_ptr<support::ScopedCurrentFolder> cwd;
    support::NullRender render;
    std::vector<resource::ResourcePtr<animation::AnimData>> loaded;
};

TEST_F(BuiltScenesTest, EachBeamRunsAlongXOverItsCellsAndIsGoneByItsEnd) {
    for (int cells = 2; cells <= 7; ++cells) {
        const std::string name = std::to_string(cells) + "_la";
        animation::AnimData* scene = Load(name);
        ASSERT_TRUE(scene);
        EXPECT_GE(scene->GetEndTime(), 1.0f) << name;
        ASSERT_GT(scene->GetRecordCount(), 0u) << name;
        bool visibleEarly = false;
        for (std::size_t i = 0; i < scene->GetRecordCount(); ++i) {
            const AnimRecord& record = *scene->GetRecord(i);
            ASSERT_NE(record.mesh, nullptr) << name << " " << record.objectName;
            EXPECT_TRUE(record.additive) << name << " " << record.objectName;
            const math::BoundingBox& box = record.mesh->GetBoundingBox();
            // Only objects whose names start with 'beam' carry the beam's length; rfind at
            // position 0 tests for that prefix.
            if (record.objectName.rfind("beam", 0) == 0) {
                EXPECT_FLOAT_EQ(box.min.x, 0.0f) << name;
                EXPECT_FLOAT_EQ(box.max.x, static_cast<float>(cells - 1) * kCell) << name;
            }
            // Every object straddles y 0, the line the beam runs along.
            EXPECT_LT(box.min.y, 0.0f) << name;
            EXPECT_GT(box.max.y, 0.0f) << name;
            const animation::AnimChannel& dissolve = record.channels[AnimRecord::CHANNEL_DISSOLVE];
            // At least one object must be less than half dissolved at 0.3 s, so something shows
            // early. Every object must be fully dissolved, at 1, by the end.
            visibleEarly = visibleEarly || dissolve.Evaluate(0.3f) < 0.5f;
            EXPECT_FLOAT_EQ(dissolve.Evaluate(scene->GetEndTime()), 1.0f) << name << " " << record.objectName;
        }
        EXPECT_TRUE(visibleEarly) << name;
    }
}

TEST_F(BuiltScenesTest, EachBackgroundCoversTheWidestScreenBehindTheBoardAndLoopsWithoutAJump) {
    for (int cluster = 1; cluster <= 8; ++cluster) {
        const std::string name = std::to_string(cluster) + "_bg";
        animation::AnimData* scene = Load(name);
        ASSERT_TRUE(scene);
        const float end = scene->GetEndTime();
        ASSERT_GT(end, 0.0f) << name;
        bool covers = false;
        for (std::size_t i = 0; i < scene->GetRecordCount(); ++i) {
            const AnimRecord& record = *scene->GetRecord(i);
            ASSERT_NE(record.mesh, nullptr) << name << " " << record.objectName;
            const math::BoundingBox& box = record.mesh->GetBoundingBox();
            const float x = record.channels[AnimRecord::CHANNEL_POSITION_X].Evaluate(0.0f);
            const float y = record.channels[AnimRecord::CHANNEL_POSITION_Y].Evaluate(0.0f);
            // An object covers the screen when its box, at its place at time 0, reaches x
            // -683..683 and y -384..384. That is a 1366 by 768 screen centred on the origin.
            covers = covers || (x + box.min.x <= -683.0f && x + box.max.x >= 683.0f && y + box.min.y <= -384.0f &&
                                y + box.max.y >= 384.0f);
            for (int c = 0; c < AnimRecord::CHANNEL_COUNT; ++c) {
                const animation::AnimChannel& channel = record.channels[static_cast<std::size_t>(c)];
                if (c == AnimRecord::CHANNEL_POSITION_Z) {
                    // Z is sampled up to 1.5 times the end, past the first repeat, and must stay
                    // at or below 0 throughout.
                    for (float t : {0.0f, end * 0.37f, end * 0.81f, end * 1.5f})
                        EXPECT_LE(channel.Evaluate(t), 0.0f) << name;
                }
                // A channel with fewer than two keys does not move, so it needs neither a repeat
                // nor a matching end.
                if (channel.keys.size() < 2) continue;
                // A moving curve repeats, and its end meets its start.
                EXPECT_EQ(channel.postBehaviour, static_cast<uint32_t>(animation::BEHAVIOUR_REPEAT))
                    << name << " " << record.objectName << " channel " << c;
                // Start and end within 0.01 of each other means the repeat shows no jump.
                EXPECT_NEAR(channel.Evaluate(end), channel.Evaluate(0.0f), 0.01f)
                    << name << " " << record.objectName << " channel " << c;
            }
        }
        EXPECT_TRUE(covers) << name << ": nothing covers x -683..683, y -384..384";
    }
}

TEST_F(BuiltScenesTest, SlidesKeepTheirScaleAndThePanelsComeToRestAtTheOrigin) {
    // Each slides along one axis and stands still along the other: the left
    // panel leaves upwards, so the menu button in its top-right corner never
    // crosses the field.
    struct Slide {
        const char* name;
        bool restsAtEnd;
        AnimRecord::Channel along;
        AnimRecord::Channel still;
    };
    // l_move slides on Y and r_move on X, and both must rest at the origin. text_move slides on X
    // but is not held to a resting place.
    for (const Slide& slide :
         {Slide{"l_move", true, AnimRecord::CHANNEL_POSITION_Y, AnimRecord::CHANNEL_POSITION_X},
          Slide{"r_move", true, AnimRecord::CHANNEL_POSITION_X, AnimRecord::CHANNEL_POSITION_Y},
          Slide{"text_move", false, AnimRecord::CHANNEL_POSITION_X, AnimRecord::CHANNEL_POSITION_Y}}) {
        animation::AnimData* scene = Load(slide.name);
        ASSERT_TRUE(scene);
        ASSERT_GT(scene->GetRecordCount(), 0u) << slide.name;
        const AnimRecord& record = *scene->GetRecord(0);
        const float end = scene->GetEndTime();
        // The scale stays at 1, and the still axis keeps its start value, at the start, a third,
        // the half and the end.
        for (float t : {0.0f, end / 3, end / 2, end}) {
            for (auto c : {AnimRecord::CHANNEL_SCALE_X, AnimRecord::CHANNEL_SCALE_Y, AnimRecord::CHANNEL_SCALE_Z})
                EXPECT_FLOAT_EQ(record.channels[c].Evaluate(t), 1.0f) << slide.name << " at " << t;
            EXPECT_FLOAT_EQ(record.channels[slide.still].Evaluate(t), record.channels[slide.still].Evaluate(0.0f))
                << slide.name << " at " << t;
        }
        // Keys are required, so the scale of 1 comes from keys written into the scene.
        for (auto c : {AnimRecord::CHANNEL_SCALE_X, AnimRecord::CHANNEL_SCALE_Y, AnimRecord::CHANNEL_SCALE_Z})
            EXPECT_FALSE(record.channels[c].keys.empty()) << slide.name;
        // Each starts off its place, far enough to be out of the way.
        EXPECT_GE(std::abs(record.channels[slide.along].Evaluate(0.0f)), 400.0f) << slide.name;
        if (slide.restsAtEnd) {
            EXPECT_FLOAT_EQ(record.channels[AnimRecord::CHANNEL_POSITION_X].Evaluate(end), 0.0f) << slide.name;
            EXPECT_FLOAT_EQ(record.channels[AnimRecord::CHANNEL_POSITION_Y].Evaluate(end), 0.0f) << slide.name;
        }
    }
}

TEST_F(BuiltScenesTest, TheStartCurvesRunFromOneDownToZero) {
    // A tween reads 1 - curve as its progress: the curve is the share of the
    // way still to go.
    animation::AnimData* scene = Load("start_level");
    ASSERT_TRUE(scene);
    for (const char* name : {"phase_1", "phase_2"}) {
        // FindRecord looks the object up by name and gives null when it is absent, which the next
        // line catches.
        const AnimRecord* record = scene->FindRecord(name);
        ASSERT_NE(record, nullptr) << name;
        // The curve is stored in the position X channel, though the tween reads it as progress.
        const animation::AnimChannel& curve = record->channels[AnimRecord::CHANNEL_POSITION_X];
        EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 1.0f) << name;
        EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 0.0f) << name;
        // Past the middle the tween is well on its way, and it never runs
        // backwards before the start.
        EXPECT_LT(curve.Evaluate(0.6f), 0.5f) << name;
        // The curve is sampled every 0.05 from 0 to 1, and an overshoot of up to 0.01 above 1
        // still passes.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) EXPECT_LE(curve.Evaluate(t), 1.01f) << name << " at " << t;
    }
}

}  // namespace
