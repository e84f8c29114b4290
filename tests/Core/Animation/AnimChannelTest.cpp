#include "Core/Animation/AnimChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Base/Stream.h"
#include "support/CaseName.h"

namespace {

using animation::AnimChannel;
using animation::AnimKey;

AnimKey Key(float time, float value, uint32_t shape, std::vector<float> params = {}) {
    AnimKey key;
    key.time = time;
    key.value = value;
    key.shape = shape;
    for (std::size_t i = 0; i < params.size() && i < 6; ++i) key.params[i] = params[i];
    return key;
}

AnimChannel Channel(std::vector<AnimKey> keys, uint32_t pre, uint32_t post) {
    AnimChannel channel;
    channel.keys = std::move(keys);
    channel.preBehaviour = pre;
    channel.postBehaviour = post;
    return channel;
}

// (0, 0) and (1, 10), both linear.
std::vector<AnimKey> Ramp() { return {Key(0, 0, animation::SHAPE_LINEAR), Key(1, 10, animation::SHAPE_LINEAR)}; }

struct EvaluateCase {
    const char* what;
    std::vector<AnimKey> keys;
    uint32_t pre;
    uint32_t post;
    float time;
    float expected;  // worked out by hand
};

class EvaluateTable : public ::testing::TestWithParam<EvaluateCase> {};

TEST_P(EvaluateTable, GivesTheHandComputedValue) {
    const EvaluateCase& c = GetParam();
    const AnimChannel channel = Channel(c.keys, c.pre, c.post);
    const float value = channel.Evaluate(c.time);
    EXPECT_FALSE(std::isnan(value)) << c.what;
    EXPECT_NEAR(value, c.expected, 1e-4f) << c.what;
}

using namespace animation;

// Keys (1, 0) and (2, 10): a range that does not start at time 0.
std::vector<AnimKey> LateRamp() { return {Key(1, 0, SHAPE_LINEAR), Key(2, 10, SHAPE_LINEAR)}; }

// A symmetric 2D Bezier span from (0, 0) to (1, 10): the time handles sit at
// a third and two thirds, so the curve's parameter equals its time, and the
// value handles hold flat at both ends: value = 10 (3 s^2 (1 - s) + s^3).
std::vector<AnimKey> Bezier2D() {
    return {Key(0, 0, SHAPE_BEZIER_2D, {0, 0, 1.0f / 3.0f, 0}), Key(1, 10, SHAPE_BEZIER_2D, {-1.0f / 3.0f, 0, 0, 0}),
            Key(2, 10, SHAPE_BEZIER_2D, {-1.0f / 3.0f, 0, 1.0f / 3.0f, 0})};
}

INSTANTIATE_TEST_SUITE_P(
    Channels, EvaluateTable,
    ::testing::Values(
        EvaluateCase{"no keys", {}, BEHAVIOUR_CONSTANT, BEHAVIOUR_CONSTANT, 3.0f, 0.0f},
        EvaluateCase{"one key", {Key(2, 7, SHAPE_TCB)}, BEHAVIOUR_RESET, BEHAVIOUR_RESET, 9.0f, 7.0f},
        EvaluateCase{"linear middle", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_CONSTANT, 0.5f, 5.0f},
        EvaluateCase{"exactly at the first key", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_CONSTANT, 0.0f, 0.0f},
        EvaluateCase{"exactly at the last key", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_CONSTANT, 1.0f, 10.0f},
        EvaluateCase{"post reset", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_RESET, 2.0f, 0.0f},
        EvaluateCase{"post constant", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_CONSTANT, 2.0f, 10.0f},
        EvaluateCase{"post linear", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_LINEAR, 2.0f, 20.0f},
        EvaluateCase{"pre linear", Ramp(), BEHAVIOUR_LINEAR, BEHAVIOUR_CONSTANT, -1.0f, -10.0f},
        EvaluateCase{"post repeat", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_REPEAT, 1.25f, 2.5f},
        EvaluateCase{"post offset repeat", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_OFFSET_REPEAT, 1.5f, 15.0f},
        EvaluateCase{"post oscillate", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_OSCILLATE, 1.25f, 7.5f},
        EvaluateCase{"post oscillate, even cycle", Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_OSCILLATE, 2.25f, 2.5f},
        // The mirror lies about the middle of the key range, not about 0.
        EvaluateCase{"oscillate over keys at 1 and 2", LateRamp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_OSCILLATE, 2.25f,
                     7.5f},
        // One cycle before the range: cycle count -1, which is odd.
        EvaluateCase{"pre oscillate, negative odd cycle", Ramp(), BEHAVIOUR_OSCILLATE, BEHAVIOUR_CONSTANT, -0.25f,
                     2.5f},
        EvaluateCase{"pre offset repeat, negative cycle", Ramp(), BEHAVIOUR_OFFSET_REPEAT, BEHAVIOUR_CONSTANT, -0.5f,
                     -5.0f},
        EvaluateCase{"pre repeat", LateRamp(), BEHAVIOUR_REPEAT, BEHAVIOUR_CONSTANT, -0.75f, 2.5f},
        EvaluateCase{"pre offset repeat at a key after a cycle", Ramp(), BEHAVIOUR_OFFSET_REPEAT, BEHAVIOUR_CONSTANT,
                     -2.0f, -20.0f},
        // Keys sharing a time, with t just past them inside the tolerance.
        EvaluateCase{"equal key times",
                     {Key(0, 0, SHAPE_LINEAR), Key(0, 5, SHAPE_LINEAR), Key(1, 10, SHAPE_LINEAR)},
                     BEHAVIOUR_CONSTANT,
                     BEHAVIOUR_CONSTANT,
                     0.0001f,
                     5.0f},
        EvaluateCase{"post linear over end keys sharing a time",
                     {Key(0, 0, SHAPE_LINEAR), Key(1, 4, SHAPE_LINEAR), Key(1, 6, SHAPE_LINEAR)},
                     BEHAVIOUR_CONSTANT,
                     BEHAVIOUR_LINEAR,
                     3.0f,
                     6.0f},
        EvaluateCase{"pre linear over end keys sharing a time",
                     {Key(0, 3, SHAPE_LINEAR), Key(0, 6, SHAPE_LINEAR), Key(1, 10, SHAPE_LINEAR)},
                     BEHAVIOUR_LINEAR,
                     BEHAVIOUR_CONSTANT,
                     -1.0f,
                     3.0f},
        // Range 0..2 with every TCB parameter 0: the outgoing tangent at key 0
        // is 10 (no key before it), the incoming one at key 1 is
        // 0.5 ((0 - 10) + 10) = 0; at u = 0.5 the Hermite basis is 0.5, 0.5,
        // 0.125, -0.125: 5 + 1.25 = 6.25.
        EvaluateCase{"TCB",
                     {Key(0, 0, SHAPE_TCB), Key(1, 10, SHAPE_TCB), Key(2, 0, SHAPE_TCB)},
                     BEHAVIOUR_CONSTANT,
                     BEHAVIOUR_CONSTANT,
                     0.5f,
                     6.25f},
        // Tension 1 flattens both tangents: the plain Hermite ease,
        // 10 (3 u^2 - 2 u^3) at u = 0.25.
        EvaluateCase{"TCB with tension 1",
                     {Key(0, 0, SHAPE_TCB, {1, 0, 0}), Key(1, 10, SHAPE_TCB, {1, 0, 0})},
                     BEHAVIOUR_CONSTANT,
                     BEHAVIOUR_CONSTANT,
                     0.25f,
                     1.5625f},
        // Outgoing tangent 20 at key 0, incoming 0 at key 1; at u = 0.5:
        // 0.5 * 10 + 0.125 * 20 = 7.5.
        EvaluateCase{"Hermite tangents",
                     {Key(0, 0, SHAPE_HERMITE, {0, 20}), Key(1, 10, SHAPE_HERMITE, {0, 0})},
                     BEHAVIOUR_CONSTANT,
                     BEHAVIOUR_CONSTANT,
                     0.5f,
                     7.5f},
        EvaluateCase{"stepped holds the earlier key",
                     {Key(0, 3, SHAPE_LINEAR), Key(1, 10, SHAPE_STEPPED)},
                     BEHAVIOUR_CONSTANT,
                     BEHAVIOUR_CONSTANT,
                     0.9f,
                     3.0f},
        EvaluateCase{"2D Bezier at s = 0.25", Bezier2D(), BEHAVIOUR_CONSTANT, BEHAVIOUR_CONSTANT, 0.25f, 1.5625f},
        EvaluateCase{"2D Bezier at s = 0.5", Bezier2D(), BEHAVIOUR_CONSTANT, BEHAVIOUR_CONSTANT, 0.5f, 5.0f},
        // Inside the span tolerance past an inner key: the span still ends
        // there, and the bisection must end although the curve never reaches
        // that time.
        EvaluateCase{"2D Bezier just past an inner key", Bezier2D(), BEHAVIOUR_CONSTANT, BEHAVIOUR_CONSTANT, 1.00015f,
                     10.0f},
        EvaluateCase{"linear just past an inner key",
                     {Key(0, 0, SHAPE_LINEAR), Key(1, 10, SHAPE_LINEAR), Key(2, 0, SHAPE_LINEAR)},
                     BEHAVIOUR_CONSTANT,
                     BEHAVIOUR_CONSTANT,
                     1.0001f,
                     10.001f}),
    support::NameByWhat());

TEST(AnimChannel, OffsetRepeatAddsTheOffsetAtAKeyToo) {
    // At a key time the key's own value is taken, still shifted by the
    // cycles passed: t = 2 maps to key 0 after two cycles.
    const AnimChannel channel = Channel(Ramp(), BEHAVIOUR_CONSTANT, BEHAVIOUR_OFFSET_REPEAT);
    EXPECT_FLOAT_EQ(channel.Evaluate(2.0f), 20.0f);
    EXPECT_FLOAT_EQ(channel.Evaluate(3.5f), 35.0f);
}

TEST(AnimChannel, CountsMoreCyclesThanAnIntHolds) {
    // Three billion cycles of the ramp, each adding 10.
    const AnimChannel channel = Channel(Ramp(), BEHAVIOUR_OFFSET_REPEAT, BEHAVIOUR_OFFSET_REPEAT);
    EXPECT_NEAR(channel.Evaluate(3e9f), 3e10f, 3e10f * 1e-6f);
    EXPECT_NEAR(channel.Evaluate(-3e9f), -3e10f, 3e10f * 1e-6f);
}

std::string KeyBytes(float value, float time, uint32_t shape) {
    base::MemoryStream out;
    EXPECT_EQ(base::WriteF32(out, value), QN_OK);
    EXPECT_EQ(base::WriteF32(out, time), QN_OK);
    EXPECT_EQ(base::WriteU32(out, shape), QN_OK);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(base::WriteF32(out, static_cast<float>(i) + 0.5f), QN_OK);
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
}

std::string ChannelBytes(uint32_t count, uint32_t pre, uint32_t post, const std::string& keys) {
    base::MemoryStream out;
    EXPECT_EQ(base::WriteU32(out, count), QN_OK);
    EXPECT_EQ(base::WriteU32(out, pre), QN_OK);
    EXPECT_EQ(base::WriteU32(out, post), QN_OK);
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize()) + keys;
}

TEST(AnimChannel, ReadsKeysOfThirtySixBytes) {
    const std::string bytes = ChannelBytes(2, 4, 5, KeyBytes(1.5f, 0.0f, 3) + KeyBytes(-2.0f, 0.75f, 5));
    ASSERT_EQ(bytes.size(), 12u + 2u * AnimChannel::kKeyBytes);
    base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    AnimChannel channel;
    ASSERT_EQ(channel.Read(in), QN_OK);
    EXPECT_EQ(channel.preBehaviour, 4u);
    EXPECT_EQ(channel.postBehaviour, 5u);
    ASSERT_EQ(channel.keys.size(), 2u);
    EXPECT_FLOAT_EQ(channel.keys[1].value, -2.0f);
    EXPECT_FLOAT_EQ(channel.keys[1].time, 0.75f);
    EXPECT_EQ(channel.keys[1].shape, 5u);
    EXPECT_FLOAT_EQ(channel.keys[1].params[5], 5.5f);
    EXPECT_TRUE(in.IsEof());
}

TEST(AnimChannel, RefusesAKeyCountLargerThanTheStream) {
    // A huge count must fail before memory is sized for it; one key short
    // fails as well.
    for (uint32_t count : {0xFFFFFFFFu, 0x10000000u, 2u}) {
        const std::string bytes = ChannelBytes(count, 1, 1, KeyBytes(1, 0, 3));
        base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
        AnimChannel channel;
        EXPECT_EQ(channel.Read(in), QN_FAIL) << count;
    }
}

}  // namespace
