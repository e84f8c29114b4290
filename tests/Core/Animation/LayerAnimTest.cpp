/*
 * Tests how a layer animation writes one record's evaluated channels onto a layer, and how the
 * controller applies its list of animations at the time controller's time. Records are built in
 * memory from constant or linear keys, applied at a fixed time, and the layer's position,
 * rotation, scale, opacity, colour, tint and its modified and bounds flags are read back. The
 * controller test uses a recording animation to see which animations ran, at what time, and how
 * many were deleted.
 */
#include "Core/Animation/LayerAnim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Core/Animation/AnimController.h"
#include "Core/Animation/AnimRecord.h"
#include "Core/Animation/TimeController.h"
#include "Core/Layer/Layer.h"

namespace {

using animation::AnimChannel;
using animation::AnimKey;
using animation::AnimRecord;

// A single key holds the channel at value at any time; the key's time and shape stay at their
// defaults.
void SetConstant(AnimChannel& channel, float value) {
    AnimKey key;
    key.value = value;
    channel.keys = {key};
}

// b is copied from a so it keeps the linear shape, then moved to time 1, so the channel runs from
// from to to over the span up to time 1.
void SetRamp(AnimChannel& channel, float from, float to) {
    AnimKey a;
    a.value = from;
    a.shape = animation::SHAPE_LINEAR;
    AnimKey b = a;
    b.time = 1.0f;
    b.value = to;
    channel.keys = {a, b};
}

// A record at rest: scale 1, everything else 0.
std::unique_ptr<AnimRecord> RestingRecord() {
    // Every channel is first set to 0 and then the three scale channels to 1, giving values that
    // match a freshly made layer.
    auto record = std::make_unique<AnimRecord>(nullptr);
    for (AnimChannel& channel : record->channels) SetConstant(channel, 0.0f);
    for (auto c : {AnimRecord::CHANNEL_SCALE_X, AnimRecord::CHANNEL_SCALE_Y, AnimRecord::CHANNEL_SCALE_Z})
        SetConstant(record->channels[c], 1.0f);
    return record;
}

TEST(LayerAnim, WritesEachChannelToItsPlace) {
    auto record = RestingRecord();
    // Indices follow the channel order: position x, y, z, then heading, pitch, bank, then scale x,
    // y, z, then dissolve; dissolve 0.25 is expected as opacity 0.75, one minus the dissolve.
    const float values[AnimRecord::CHANNEL_COUNT] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0.25f};
    for (int c = 0; c < AnimRecord::CHANNEL_COUNT; ++c) SetConstant(record->channels[c], values[c]);
    layer::Layer target;
    animation::LayerAnim anim(&target, record.get());
    ASSERT_EQ(anim.Apply(0.0f), QN_OK);
    EXPECT_FLOAT_EQ(target.GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(target.GetPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(target.GetPosition().z, 3.0f);
    // Heading turns about y, pitch about x, bank about z.
    EXPECT_FLOAT_EQ(target.GetRotation().x, 5.0f);
    EXPECT_FLOAT_EQ(target.GetRotation().y, 4.0f);
    EXPECT_FLOAT_EQ(target.GetRotation().z, 6.0f);
    EXPECT_FLOAT_EQ(target.GetScale().x, 7.0f);
    EXPECT_FLOAT_EQ(target.GetScale().y, 8.0f);
    EXPECT_FLOAT_EQ(target.GetScale().z, 9.0f);
    EXPECT_FLOAT_EQ(target.GetOpacity(), 0.75f);
    EXPECT_TRUE(target.IsTransformModified());
}

TEST(LayerAnim, DissolveOutsideTheUnitRangeIsClamped) {
    struct Case {
        float dissolve;
        float opacity;
    };
    // Dissolve 1.5 is clamped to 1 for opacity 0, -1 is clamped to 0 for opacity 1, and NaN is
    // expected to give full opacity as well.
    for (const Case& c : {Case{1.5f, 0.0f}, Case{-1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{std::nanf(""), 1.0f}}) {
        auto record = RestingRecord();
        SetConstant(record->channels[AnimRecord::CHANNEL_DISSOLVE], c.dissolve);
        layer::Layer target;
        animation::LayerAnim anim(&target, record.get());
        ASSERT_EQ(anim.Apply(0.0f), QN_OK);
        EXPECT_FLOAT_EQ(target.GetOpacity(), c.opacity) << c.dissolve;
    }
}

TEST(LayerAnim, ColourChannelsAreClampedAndKeepTheAlpha) {
    auto record = RestingRecord();
    // Colour channels are optional; allocating them here is what makes Apply write the layer's
    // colour and tint.
    record->colour = std::make_unique<AnimRecord::ColourChannels>();
    SetConstant((*record->colour)[AnimRecord::COLOUR_RED], 1.5f);
    SetConstant((*record->colour)[AnimRecord::COLOUR_GREEN], -0.5f);
    SetConstant((*record->colour)[AnimRecord::COLOUR_BLUE], 0.25f);
    SetConstant((*record->colour)[AnimRecord::COLOUR_TINT], 2.0f);
    layer::Layer target;
    // Alpha 0.3 is set beforehand to show that the animation writes red, green and blue but leaves
    // alpha as it was.
    target.SetColor(math::Color{0.5f, 0.5f, 0.5f, 0.3f});
    animation::LayerAnim anim(&target, record.get());
    ASSERT_EQ(anim.Apply(0.0f), QN_OK);
    // Red 1.5 is clamped to 1, green -0.5 to 0, blue 0.25 passes unchanged, and tint 2 is clamped
    // to 1.
    EXPECT_FLOAT_EQ(target.GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(target.GetColor().g, 0.0f);
    EXPECT_FLOAT_EQ(target.GetColor().b, 0.25f);
    EXPECT_FLOAT_EQ(target.GetColor().a, 0.3f);
    EXPECT_FLOAT_EQ(target.GetTintAmount(), 1.0f);
}

TEST(LayerAnim, RecordWithoutColourLeavesTheColourAlone) {
    auto record = RestingRecord();
    layer::Layer target;
    target.SetColor(math::Color{0.1f, 0.2f, 0.3f, 0.4f});
    target.SetTintAmount(0.7f);
    animation::LayerAnim anim(&target, record.get());
    ASSERT_EQ(anim.Apply(0.0f), QN_OK);
    EXPECT_FLOAT_EQ(target.GetColor().g, 0.2f);
    EXPECT_FLOAT_EQ(target.GetTintAmount(), 0.7f);
}

TEST(LayerAnim, EqualValuesLeaveTheTransformUntouched) {
    auto record = RestingRecord();
    layer::Layer target;
    animation::LayerAnim anim(&target, record.get());
    ASSERT_EQ(anim.Apply(0.0f), QN_OK);
    // The resting record equals a new layer's values, so no transform change is flagged and the
    // parent-space bounds stay valid.
    EXPECT_FALSE(target.IsTransformModified());
    EXPECT_TRUE(target.IsParentSpaceBoundsValid());
}

TEST(LayerAnim, MotionBelowTheVectorToleranceStillMoves) {
    // A slow curve: a ten-thousandth of a pixel from one frame to the next.
    auto record = RestingRecord();
    SetRamp(record->channels[AnimRecord::CHANNEL_POSITION_X], 0.0f, 0.0001f);
    layer::Layer target;
    animation::LayerAnim anim(&target, record.get());
    // At time 0 the ramp is still 0, equal to the layer's position, so nothing is flagged yet.
    ASSERT_EQ(anim.Apply(0.0f), QN_OK);
    EXPECT_FALSE(target.IsTransformModified());
    // At time 1 the position moves by 0.0001, smaller than the tolerance the test name refers to,
    // yet it must still count as a change that marks the transform and invalidates the bounds.
    ASSERT_EQ(anim.Apply(1.0f), QN_OK);
    EXPECT_FLOAT_EQ(target.GetPosition().x, 0.0001f);
    EXPECT_TRUE(target.IsTransformModified());
    EXPECT_FALSE(target.IsParentSpaceBoundsValid());
}

// Records the times it was applied at, and fails when told to.
class RecordingAnim : public animation::Anim {
public:
    // The vector, result and counter belong to the test; each instance appends every time it is
    // applied at and bumps the counter once when deleted, so deletions by the controller can be
    // counted.
    RecordingAnim(std::vector<float>* times, QNResultEnum result, int* deleted)
        : mTimes(times), mResult(result), mDeleted(deleted) {}
    ~RecordingAnim() override { ++*mDeleted; }
    QNResultEnum Apply(float time) override {
        mTimes->push_back(time);
        return mResult;
    }

private:
    std::vector<float>* mTimes;
    QNResultEnum mResult;
    int* mDeleted;
};

TEST(AnimController, AppliesAtTheControllersTimeUntilTheFirstError) {
    std::vector<float> times;
    int deleted = 0;
    animation::TimeController clock;
    animation::AnimController controller;
    EXPECT_EQ(controller.Apply(), QN_FAIL);  // no time controller yet
    controller.SetTimeController(&clock);
    controller.AddAnim(new RecordingAnim(&times, QN_OK, &deleted));
    controller.AddAnim(new RecordingAnim(&times, QN_FAIL, &deleted));
    controller.AddAnim(new RecordingAnim(&times, QN_OK, &deleted));
    // The clock reads 0.5 + 0.25 = 0.75, the time every applied animation receives.
    clock.SetTime(0.5f);
    clock.Advance(0.25f);
    // The first animation succeeds, the second fails and the third is never applied, so exactly
    // two times are recorded.
    EXPECT_EQ(controller.Apply(), QN_FAIL);
    EXPECT_EQ(times, (std::vector<float>{0.75f, 0.75f}));
    // DeleteAnims deletes all three added animations, including the one never applied, and empties
    // the list; Apply with nothing to apply then succeeds.
    controller.DeleteAnims();
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(controller.GetAnims().empty());
    EXPECT_EQ(controller.Apply(), QN_OK);
}

}  // namespace
