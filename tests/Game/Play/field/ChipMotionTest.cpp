/*
 * Checks the two idle motions of a chip, ChipWobble and ChipSway, by stepping them at 60 frames a
 * second and checking their offsets. A wobble trembles within an amplitude of 1, with a rate that
 * keeps wandering between 20 and 40. It fades to nothing once deactivated. A sway swings along a
 * given direction, or circles when the direction is zero, and its phase is set from a distance.
 */
#include "Game/Play/field/ChipMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(ChipWobbleTest, TremblesWithinItsAmplitudeAtWanderingRatesAndFades) {
    ChipWobble wobble;
    wobble.Setup(1.0f, 40.0f, 100.0f, 0.3f);
    EXPECT_GE(wobble.GetRateX(), 20.0f);
    EXPECT_LT(wobble.GetRateX(), 40.0f);
    wobble.Update(0.1f);
    // Before SetActive(true) an update leaves the offset at zero.
    EXPECT_EQ(wobble.GetOffset().x, 0.0f) << "at rest it does nothing";

    wobble.SetActive(true);
    float biggest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        wobble.Update(1.0f / 60.0f);
        biggest = std::max(biggest, std::fabs(wobble.GetOffset().x));
        EXPECT_LE(std::fabs(wobble.GetOffset().x), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(wobble.GetOffset().y), 1.0f + 1e-5f);
        EXPECT_GE(wobble.GetRateX(), 20.0f - 1e-3f);
        EXPECT_LE(wobble.GetRateX(), 40.0f + 1e-3f);
    }
    EXPECT_GT(biggest, 0.5f) << "it does tremble";
    EXPECT_FLOAT_EQ(wobble.GetIntensity(), 1.0f);
    wobble.SetActive(false);
    // Thirty frames are half a second, more than the 0.3 s fade.
    for (int i = 0; i < 30; ++i) wobble.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(wobble.GetIntensity(), 0.0f) << "faded out within 0.3 s";
    EXPECT_FLOAT_EQ(wobble.GetOffset().x, 0.0f);
}

TEST(ChipSwayTest, SwingsAlongItsDirectionOrCirclesWithoutOne) {
    struct Case {
        const char* name;
        math::Vector3 direction;
        float distance;
        bool circles;
    };
    const Case cases[] = {
        {"towards a bonus to the right", {3, 0, 0}, 100.0f, false},
        {"towards a bonus above", {0, -2, 0}, 200.0f, false},
        {"the bonus itself", {0, 0, 0}, 0.0f, true},
    };
    for (const Case& c : cases) {
        ChipSway sway;
        sway.Setup(2.0f, 10.0f, 0.3f);
        sway.SetDirection(c.direction, c.distance);
        // The phase is the distance over 200: 100 gives 0.5, 200 gives 1.
        EXPECT_FLOAT_EQ(sway.GetPhase(), c.distance / 200.0f) << c.name;
        sway.SetActive(true);
        bool offAxis = false;
        for (int i = 0; i < 120; ++i) {
            sway.Update(1.0f / 60.0f);
            const math::Vector3& o = sway.GetOffset();
            EXPECT_LE(std::sqrt(o.x * o.x + o.y * o.y), 2.0f + 1e-4f) << c.name;
            // Along a direction the offset never leaves its line.
            if (!c.circles) {
                const math::Vector3& d = sway.GetDirection();
                // The cross product of the offset and the direction is zero only when the two are
                // parallel.
                EXPECT_NEAR(o.x * d.y - o.y * d.x, 0.0f, 1e-4f) << c.name;
            } else if (std::fabs(o.x) > 0.5f && std::fabs(o.y) > 0.5f) {
                offAxis = true;
            }
        }
        if (c.circles) {
            EXPECT_TRUE(offAxis) << c.name << ": a circle leaves both axes";
        }
    }
}

}  // namespace
