/*
 * Checks math::Transform2D, which can hold its operations lazily as translation, scale, rotation
 * and post-offset parts or as a general 3 x 3 matrix. The Reference struct composes the same
 * operations in double precision as explicit matrices. The main test runs 3000 random sequences
 * from a fixed seed and compares mapped points through TransformPoint and, for unrotated lazy
 * transforms, through the exposed parts. Smaller tests pin the identity at construction, where a
 * rotation falls between translations, and Multiply's operand order with an aliased output.
 */
#include "Core/Math/Transform2D.h"

#include "Core/Math/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace {

// A reference 3 x 3 matrix in double, composed operation by operation
// (each new operation multiplied on the left), independent of the lazy form.
struct Reference {
    // Row-major with points as column vectors, as Map shows: the translation sits in elements 2
    // and 5.
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    // Computes op times m, so the new operation acts after everything already in m; the product
    // goes to a buffer first because m is still being read.
    void Apply(const double (&op)[9]) {
        double product[9];
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                product[row * 3 + col] = op[row * 3 + 0] * m[0 * 3 + col] + op[row * 3 + 1] * m[1 * 3 + col] +
                                         op[row * 3 + 2] * m[2 * 3 + col];
        for (int i = 0; i < 9; ++i) m[i] = product[i];
    }
    void Translate(double dx, double dy) { Apply({1, 0, dx, 0, 1, dy, 0, 0, 1}); }
    // For a = pi/2 this sends (10, 0) to (0, -10), the mapping the lazy rotation test expects.
    void Rotate(double a) { Apply({std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1}); }
    void Scale(double sx, double sy) { Apply({sx, 0, 0, 0, sy, 0, 0, 0, 1}); }

    void Map(double x, double y, double& outX, double& outY) const {
        outX = m[0] * x + m[1] * y + m[2];
        outY = m[3] * x + m[4] * y + m[5];
    }
};

// The tolerance grows with the expected value, so points pushed far out by compounded scales and
// offsets get proportionally more slack in float.
void ExpectNear(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, 1e-4 * (1.0 + std::fabs(expected))) << what;
}

TEST(Transform2DTest, FreshTransformIsIdentity) {
    math::Transform2D t;
    const math::Transform2D::Matrix3 identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(t.GetMatrix(), identity);
}

TEST(Transform2DTest, LazyRotationAppliesAfterEarlierTranslationAndBeforeLaterOne) {
    math::Transform2D t;
    t.Translate(10.0f, 0.0f);
    t.Rotate(math::HalfPi);

    // R(pi/2) takes (10, 0) to (0, -10).
    float x = 0.0f, y = 0.0f;
    // The origin goes to (10, 0) by the translation, then to (0, -10) by the rotation.
    t.TransformPoint(x, y);
    EXPECT_NEAR(x, 0.0f, 1e-5f);
    EXPECT_NEAR(y, -10.0f, 1e-5f);

    // A translation added after the rotation is not rotated: (0, -10) plus (5, 5) is (5, -5).
    t.Translate(5.0f, 5.0f);
    x = 0.0f;
    y = 0.0f;
    t.TransformPoint(x, y);
    EXPECT_NEAR(x, 5.0f, 1e-5f);
    EXPECT_NEAR(y, -5.0f, 1e-5f);
}

// Any sequence of operations, whichever form the transform keeps internally,
// must map points like the explicitly composed matrix. Sequences such as
// rotate-translate-rotate or scale-translate-scale are where a lazy form that
// only accumulates angle or scale would drop the later operation's effect on
// the offset.
TEST(Transform2DTest, MapsPointsLikeComposedMatrixForAnyOperationSequence) {
    struct ScaleCase {
        float sx;
        float sy;
    };
    // Negative and unequal factors cover mirrors and non-uniform scaling, which mix with rotation
    // and offsets differently from uniform positive scales.
    const ScaleCase scales[] = {
        {1.0f, 1.0f},   {2.0f, 0.5f},  {0.5f, 0.5f},  {-1.0f, 1.0f}, {1.0f, -1.0f},
        {-1.0f, -1.0f}, {-2.0f, 3.0f}, {-0.5f, 2.0f}, {3.0f, 3.0f},
    };
    const int scaleCount = static_cast<int>(sizeof(scales) / sizeof(scales[0]));
    const float points[][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {3.5f, -2.25f}};

    // A fixed seed makes every run draw the same sequences, so a failure can be replayed.
    std::mt19937 rng(20240611u);
    std::uniform_int_distribution<int> opKind(0, 2);
    std::uniform_int_distribution<int> opCount(1, 5);
    std::uniform_int_distribution<int> scalePick(0, scaleCount - 1);
    std::uniform_real_distribution<float> offset(-20.0f, 20.0f);
    // Angles span two full turns either way, covering negative angles and angles past a full turn.
    std::uniform_real_distribution<float> angle(-math::TwoPi, math::TwoPi);

    for (int sequence = 0; sequence < 3000; ++sequence) {
        math::Transform2D lazy;
        Reference reference;
        std::ostringstream ops;

        const int count = opCount(rng);
        for (int i = 0; i < count; ++i) {
            switch (opKind(rng)) {
                case 0: {
                    // Some translations are zero so the exact-zero paths are met.
                    const bool zero = (rng() % 5) == 0;
                    // rng() % 5 == 0 makes about one translation in five exactly zero.
                    const float dx = zero ? 0.0f : offset(rng);
                    const float dy = zero ? 0.0f : offset(rng);
                    lazy.Translate(dx, dy);
                    reference.Translate(dx, dy);
                    ops << "Translate(" << dx << ", " << dy << ") ";
                    break;
                }
                case 1: {
                    const float a = angle(rng);
                    lazy.Rotate(a);
                    reference.Rotate(a);
                    ops << "Rotate(" << a << ") ";
                    break;
                }
                default: {
                    const ScaleCase& s = scales[scalePick(rng)];
                    lazy.Scale(s.sx, s.sy);
                    reference.Scale(s.sx, s.sy);
                    ops << "Scale(" << s.sx << ", " << s.sy << ") ";
                    break;
                }
            }
        }
        // Attaches the sequence's operation list to any failure below.
        SCOPED_TRACE(ops.str());

        for (const auto& p : points) {
            double expectedX, expectedY;
            reference.Map(p[0], p[1], expectedX, expectedY);

            float x = p[0], y = p[1];
            lazy.TransformPoint(x, y);
            ExpectNear(x, expectedX, "x through the matrix");
            ExpectNear(y, expectedY, "y through the matrix");

            // Vertex code maps an unrotated lazy transform from its parts:
            // translation, then scale, then post-offset.
            if (!lazy.IsGeneral() && !lazy.IsRotated()) {
                // For Translate(2, 0), Scale(3, 1), Translate(1, 0) the reference maps (1, 0) to
                // 10. Parts of translation 2, scale 3 and offset 1 give (1 + 2) * 3 + 1 = 10 as
                // well.
                double lx = static_cast<double>(p[0]) + lazy.GetTranslationX();
                double ly = static_cast<double>(p[1]) + lazy.GetTranslationY();
                // The scale parts are read only when IsScaled reports a scale.
                if (lazy.IsScaled()) {
                    lx *= lazy.GetScaleX();
                    ly *= lazy.GetScaleY();
                }
                lx += lazy.GetOffsetX();
                ly += lazy.GetOffsetY();
                ExpectNear(lx, expectedX, "x through the lazy parts");
                ExpectNear(ly, expectedY, "y through the lazy parts");
            }
        }
        // Stops at the first failing sequence so one fault does not flood the output with
        // thousands of failures.
        if (HasFailure()) return;
    }
}

TEST(Transform2DTest, MultiplyComposesRightOperandFirst) {
    // a = translate (5, 0), b = scale 2: a x b scales, then translates.
    const math::Transform2D::Matrix3 a = {1, 0, 5, 0, 1, 0, 0, 0, 1};
    math::Transform2D::Matrix3 b = {2, 0, 0, 0, 2, 0, 0, 0, 1};
    // b is both the second operand and the output, so Multiply must read b before overwriting it.
    // Under column vectors a x b applies b first: scale by 2, then move by 5.
    math::Transform2D::Multiply(a, b, b);
    const math::Transform2D::Matrix3 expected = {2, 0, 5, 0, 2, 0, 0, 0, 1};
    EXPECT_EQ(b, expected);
}

}  // namespace
