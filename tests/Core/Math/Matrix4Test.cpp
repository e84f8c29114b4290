/*
 * Checks Matrix4 under the row-vector convention: a point multiplies the matrix from the left, and
 * elements 12 to 14 are the translation. FromRows fills the 16 elements in order. The hand-written
 * single-axis rotations are the reference for SetRotation, whose combined order is roll, then
 * pitch, then yaw. The remaining tests pin which elements each setter leaves alone, that Multiply
 * and the operators form the full product even when the output aliases an input, and that
 * Translate, Scale and Rotate act after whatever the matrix already holds.
 */
#include "Core/Math/Matrix4.h"

#include "Core/Math/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

math::Matrix4 FromRows(const float (&values)[16]) {
    // Every element is overwritten below, so what the false constructor leaves in place does not
    // matter.
    math::Matrix4 result(false);
    for (int i = 0; i < 16; ++i) result.m[i] = values[i];
    return result;
}

void ExpectMatrixNear(const math::Matrix4& actual, const math::Matrix4& expected) {
    // Absolute tolerance per element; the message gives the index, so a wrong row or column can be
    // read off it.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "element " << i;
}

void ExpectVectorNear(const math::Vector3& actual, const math::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Single-axis rotations for row vectors, written out by hand.
math::Matrix4 PitchMatrix(float a) {
    // Pitch turns about x: row y becomes (0, c, s) and row z becomes (0, -s, c), the transpose of
    // the column-vector form, as in the yaw and roll helpers below.
    const float c = std::cos(a), s = std::sin(a);
    return FromRows({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
}

math::Matrix4 YawMatrix(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return FromRows({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
}

math::Matrix4 RollMatrix(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return FromRows({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(Matrix4Test, SetRotationAboutOneAxisIsThatAxisRotation) {
    const float a = 0.7f;
    struct Case {
        const char* name;
        math::Vector3 angles;
        math::Matrix4 expected;
    };
    const Case cases[] = {
        {"pitch", math::Vector3{a, 0, 0}, PitchMatrix(a)},
        {"yaw", math::Vector3{0, a, 0}, YawMatrix(a)},
        {"roll", math::Vector3{0, 0, a}, RollMatrix(a)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        math::Matrix4 m(true);
        m.SetRotation(c.angles);
        ExpectMatrixNear(m, c.expected);
    }
}

// With row vectors the leftmost factor acts first, so this product applies roll, then pitch, then
// yaw.
TEST(Matrix4Test, SetRotationAppliesRollThenPitchThenYaw) {
    math::Matrix4 m(true);
    m.SetRotation(math::Vector3{0.3f, -1.1f, 2.0f});
    ExpectMatrixNear(m, RollMatrix(2.0f) * PitchMatrix(0.3f) * YawMatrix(-1.1f));
}

TEST(Matrix4Test, SetRotationKeepsTranslationRowAndFourthColumn) {
    // The 9s fill the 3 x 3 block that SetRotation rewrites; the fourth column, the translation
    // row and m[15] hold distinct values so any one that gets touched shows up.
    math::Matrix4 m = FromRows({9, 9, 9, 0.5f, 9, 9, 9, 0.25f, 9, 9, 9, 0.125f, 4, 5, 6, 2});
    m.SetRotation(math::Vector3{0.3f, 0.4f, 0.5f});
    EXPECT_EQ(m.m[3], 0.5f);
    EXPECT_EQ(m.m[7], 0.25f);
    EXPECT_EQ(m.m[11], 0.125f);
    EXPECT_EQ(m.m[12], 4.0f);
    EXPECT_EQ(m.m[13], 5.0f);
    EXPECT_EQ(m.m[14], 6.0f);
    EXPECT_EQ(m.m[15], 2.0f);
}

TEST(Matrix4Test, MultiplyIsTheFullProductAndAllowsAliasing) {
    const math::Matrix4 a = FromRows({1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 1, 2, 3, 1});
    const math::Matrix4 b = FromRows({2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 2, 0, 5, 6, 7, 1});
    // Row 0 of a, (1, 2, 0, 0), against b's columns gives 4, 6, 1, 0; ba differs from ab, so
    // swapped operands are caught.
    const math::Matrix4 ab = FromRows({4, 6, 1, 0, 1, 6, 6, 0, 8, 1, 6, 0, 9, 15, 14, 1});
    const math::Matrix4 ba = FromRows({6, 4, 1, 0, 1, 5, 9, 0, 8, 1, 5, 0, 34, 18, 28, 1});

    math::Matrix4 result(false);
    math::Matrix4::Multiply(result, a, b);
    ExpectMatrixNear(result, ab);
    ExpectMatrixNear(a * b, ab);
    ExpectMatrixNear(b * a, ba);

    math::Matrix4 inPlace = a;
    inPlace *= b;
    ExpectMatrixNear(inPlace, ab);

    math::Matrix4 aliased = b;
    // The output is also the second operand, so Multiply must read all of b before writing any of
    // the result.
    math::Matrix4::Multiply(aliased, a, aliased);
    ExpectMatrixNear(aliased, ab);
}

TEST(Matrix4Test, TransformPointAddsTranslationRow) {
    math::Matrix4 m(true);
    m.SetTranslation(math::Vector3{5, -2, 1});
    // Translate adds onto the existing translation, giving (6, -1, 2), so (1, 2, 3) maps to (7, 1,
    // 5).
    m.Translate(math::Vector3{1, 1, 1});

    math::Vector3 result{};
    m.TransformPoint(math::Vector3{1, 2, 3}, result);
    ExpectVectorNear(result, math::Vector3{7, 1, 5});

    math::Vector3 point{1, 2, 3};
    m.TransformInPlace(point);
    ExpectVectorNear(point, math::Vector3{7, 1, 5});
}

TEST(Matrix4Test, ScaleAppliesAfterTranslation) {
    math::Matrix4 m(true);
    m.SetTranslation(math::Vector3{1, 2, 3});
    // Scale acts after the translation, so it scales the translation row too: (1, 2, 3) by (2, 3,
    // 4) becomes (2, 6, 12).
    m.Scale(math::Vector3{2, 3, 4});
    ExpectMatrixNear(m, FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1}));

    // SetScale writes the diagonal and nothing else.
    m.SetScale(math::Vector3{5, 6, 7});
    ExpectMatrixNear(m, FromRows({5, 0, 0, 0, 0, 6, 0, 0, 0, 0, 7, 0, 2, 6, 12, 1}));
}

TEST(Matrix4Test, RotateAppliesAfterScaleAndTranslation) {
    math::Matrix4 m(true);
    m.SetScale(math::Vector3{2, 2, 2});
    m.SetTranslation(math::Vector3{1, 2, 3});
    m.m[3] = 0.5f;  // the fourth column is left to the caller
    // The expected matrix keeps 0.5 in m[3], so Rotate must carry the fourth column through, while
    // the translation (1, 2, 3) is rotated to (-2, 1, 3).
    m.Rotate(math::Vector3{0, 0, math::HalfPi});

    // Roll by pi/2 takes the row (x, y, z) to (-y, x, z).
    ExpectMatrixNear(m, FromRows({0, 2, 0, 0.5f, -2, 0, 0, 0, 0, 0, 2, 0, -2, 1, 3, 1}));

    // The origin picks out the translation row alone.
    math::Vector3 origin{0, 0, 0};
    m.TransformInPlace(origin);
    ExpectVectorNear(origin, math::Vector3{-2, 1, 3});
}

}  // namespace
