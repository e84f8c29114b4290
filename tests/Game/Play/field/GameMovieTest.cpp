/*
 * Builds a small animated scene in memory, turns it into bytes, reads it back as animation data
 * and checks which records GameMovie::IsStillRecord reports as still.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Animation/AnimRecord.h"
#include "Core/Animation/SceneFixture.h"
#include "Game/Play/field/GameMovie.h"

namespace {

using animation::AnimRecord;
using tools::SceneChannel;
using tools::SceneObject;

// The objects that never move are told from those that do: a curve with one
// value in all its keys stands still; a parent that moves carries its child.
TEST(GameMovieStill, AnObjectIsStillWhenNoCurveOfItOrItsParentsChanges) {
    tools::Scene scene;
    scene.name = "still";
    scene.endTime = 4.0f;
    SceneObject back("back");
    back.Channel(AnimRecord::CHANNEL_POSITION_Z) = SceneChannel::Constant(-30);
    scene.Add(back);
    SceneObject keyedAlike("keyed_alike");
    keyedAlike.Channel(AnimRecord::CHANNEL_POSITION_Y) = SceneChannel().Key(0, 5).Key(2, 5).Key(4, 5);
    scene.Add(keyedAlike);
    SceneObject drift("drift");
    drift.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel().Key(0, 0).Key(4, 300);
    // Add returns the object's index, which rider takes as its parent; rider has no channel of its
    // own, so only its parent can make it move.
    const int drifting = scene.Add(drift);
    SceneObject rider("rider");
    rider.parent = drifting;
    scene.Add(rider);
    SceneObject fading("fading");
    // fading changes only its dissolve and tinted only its red colour, and both are expected to
    // count as moving.
    fading.Channel(AnimRecord::CHANNEL_DISSOLVE) = SceneChannel().Key(0, 0).Key(1, 1);
    scene.Add(fading);
    SceneObject tinted("tinted");
    tinted.hasColour = true;
    tinted.colour[AnimRecord::COLOUR_RED] = SceneChannel().Key(0, 0.2f).Key(1, 0.8f);
    scene.Add(tinted);

    // The scene goes through its byte form and AnimData::Read, so the check runs on records read
    // by AnimData rather than on the scene objects.
    const std::string bytes = scenetest::SceneBytes(scene);
    base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    animation::AnimData data;
    ASSERT_EQ(data.Read(in), QN_OK);
    const struct {
        const char* name;
        bool still;
    } cases[] = {{"back", true},   {"keyed_alike", true}, {"drift", false},
                 {"rider", false}, {"fading", false},     {"tinted", false}};
    // The loop pairs case i with record i, so the record count must match the number of cases
    // first.
    ASSERT_EQ(data.GetRecordCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(GameMovie::IsStillRecord(data, i), cases[i].still) << cases[i].name;
}

}  // namespace
