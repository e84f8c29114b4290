/*
 * Checks layer::Transform, which keeps a lazy form until a step forces a general matrix, against a
 * plain Matrix4 product built from the same steps. Each Step goes to the transform through Apply.
 * As its own matrix from StepMatrix, the same step is multiplied onto the right of a reference
 * that starts as identity. ExpectSameAsReference then maps fixed probe points through both and
 * compares them within 1e-4. The table cases also pin when the transform must be a general matrix,
 * and that scale and rotation are never reported together; Compose is checked the same way with
 * two chains, and Reset and copying on one mirrored transform.
 */
#include "Core/Layer/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Core/Math/MathUtil.h"
#include "Core/Math/Matrix4.h"

namespace {

using layer::Transform;
using math::Matrix4;
using math::Vector3;

// One step of a chain, applied to the transform and, independently, as a
// matrix to the reference product.
struct Step {
    // kind chooses which Matrix4 setter and which Transform method the step drives; v is the x, y,
    // z triple for translation and scale, or the three angles handed to SetRotation and Rotate.
    enum Kind { TRANSLATE, SCALE, ROTATE } kind;
    Vector3 v;
};

// Builds one step as a matrix starting from identity; as the Matrix4 tests show, each setter
// writes only its own elements, so the result is that step alone.
Matrix4 StepMatrix(const Step& step) {
    Matrix4 m(true);
    switch (step.kind) {
        case Step::TRANSLATE:
            m.SetTranslation(step.v);
            break;
        case Step::SCALE:
            m.SetScale(step.v);
            break;
        case Step::ROTATE:
            m.SetRotation(step.v);
            break;
    }
    return m;
}

// Feeds the same step to the transform component by component; calling it in chain order is what
// makes the transform's result comparable with the reference product.
void Apply(Transform& t, const Step& step) {
    switch (step.kind) {
        case Step::TRANSLATE:
            t.Translate(step.v.x, step.v.y, step.v.z);
            break;
        case Step::SCALE:
            t.Scale(step.v.x, step.v.y, step.v.z);
            break;
        case Step::ROTATE:
            t.Rotate(step.v.x, step.v.y, step.v.z);
            break;
    }
}

// Maps a point as a row vector times the matrix with w taken as 1: column j of the upper 3 x 3
// block is read from e[j], e[j + 4] and e[j + 8], and elements 12 to 14 add the translation. For a
// pure translation (5, -2, 1), the point (1, 2, 3) becomes (6, 0, 4).
Vector3 Times(const Vector3& p, const Matrix4& m) {
    const float* e = m.m;
    return Vector3{p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12], p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13],
                   p.x * e[2] + p.y * e[6] + p.z * e[10] + e[14]};
}

// The origin exposes the translation alone, the two unit axes expose columns of the linear part,
// and the two uneven points catch swapped axes or signs that symmetric points would hide.
const Vector3 kProbes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, -7, 2}, {-12.5f, 4.25f, -1}};

// Every probe is compared per axis, and each message names the case and the probe so a failing
// chain can be traced.
void ExpectSameAsReference(Transform& t, const Matrix4& reference, const char* name) {
    for (const Vector3& p : kProbes) {
        Vector3 got;
        t.TransformPoint(p, got);
        const Vector3 want = Times(p, reference);
        EXPECT_NEAR(got.x, want.x, 1e-4) << name << " at (" << p.x << ", " << p.y << ", " << p.z << ")";
        EXPECT_NEAR(got.y, want.y, 1e-4) << name << " at (" << p.x << ", " << p.y << ", " << p.z << ")";
        EXPECT_NEAR(got.z, want.z, 1e-4) << name << " at (" << p.x << ", " << p.y << ", " << p.z << ")";
    }
}

TEST(TransformTest, ChainsMatchTheMatrixProductAndStayLazyWhileTheyCan) {
    // A quarter turn, so rotated probes land on exact axes.
    const float quarter = math::HalfPi;
    const Step::Kind T = Step::TRANSLATE, S = Step::SCALE, R = Step::ROTATE;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // What IsGeneralMatrix must report after the chain; false means the lazy form is expected
        // to hold the whole chain.
        bool general;
    };
    // Read together, the cases expect translations, scales between translations, and a single
    // rotation with translations to stay lazy. A scale meeting a rotation, a second rotation, a
    // scale after a translation that followed a scale, or a negative scale must switch to the
    // general matrix. In "translate, scale, translate" the origin goes to (1, 2, 0), then (2, 6,
    // 0), then (7, 11, 0).
    const Case cases[] = {
        {"translations add up", {{T, {1, 2, 3}}, {T, {10, 20, 30}}}, false},
        {"translate, scale, translate", {{T, {1, 2, 0}}, {S, {2, 3, 1}}, {T, {5, 5, 0}}}, false},
        {"two scales merge", {{S, {2, 2, 1}}, {S, {3, 0.5f, 1}}}, false},
        {"rotate then translate", {{R, {0, 0, quarter}}, {T, {7, 0, 0}}}, false},
        {"translate then rotate", {{T, {1, 0, 0}}, {R, {0, 0, 0.3f}}}, false},
        {"scale then rotate needs the matrix", {{S, {2, 2, 1}}, {R, {0, 0, quarter}}}, true},
        {"rotate then scale needs the matrix", {{R, {0, 0, 0.4f}}, {S, {2, 1, 1}}}, true},
        {"a second rotation needs the matrix", {{R, {0, 0, 0.4f}}, {R, {0, 0, 0.2f}}}, true},
        {"scale after a tail translation needs the matrix", {{S, {2, 2, 1}}, {T, {4, 0, 0}}, {S, {2, 2, 1}}}, true},
        {"a mirror needs the matrix", {{T, {3, 1, 0}}, {S, {-1, 1, 1}}}, true},
        {"translation after the switch lands on the matrix", {{S, {-2, 1, 1}}, {T, {5, 6, 0}}}, true},
        {"pitch and heading", {{R, {0.3f, 0.2f, 0.1f}}, {T, {1, 1, 1}}}, false},
    };
    for (const Case& c : cases) {
        Transform t;
        Matrix4 reference(true);
        for (const Step& step : c.steps) {
            Apply(t, step);
            // Each new step is multiplied on the right, so with row vectors it acts after every
            // earlier step, matching the order Apply was called in.
            reference = reference * StepMatrix(step);
        }
        EXPECT_EQ(t.IsGeneralMatrix(), c.general) << c.name;
        // Holds for the general cases too, not only the lazy ones.
        EXPECT_FALSE(t.HasScale() && t.HasRotation()) << c.name;
        ExpectSameAsReference(t, reference, c.name);
    }
}

// a.Compose(b) must equal a's steps followed by b's steps: the reference carries the first chain's
// product straight on into the second chain, so b acts after a.
TEST(TransformTest, ComposeAppliesTheOtherTransformAfterThisOne) {
    struct Case {
        const char* name;
        std::vector<Step> first;
        std::vector<Step> second;
        bool general;
    };
    const Step::Kind T = Step::TRANSLATE, S = Step::SCALE, R = Step::ROTATE;
    const Case cases[] = {
        {"lazy after lazy: translations", {{T, {1, 2, 0}}}, {{T, {10, 0, 0}}}, false},
        {"a scaled layer under a moved parent", {{S, {2, 2, 1}}, {T, {5, 5, 0}}}, {{T, {100, 50, 0}}}, false},
        {"a moved layer under a scaled parent", {{T, {5, 5, 0}}}, {{S, {2, 2, 1}}, {T, {100, 0, 0}}}, false},
        {"a rotated layer under a rotated parent",
         {{R, {0, 0, 0.5f}}, {T, {3, 0, 0}}},
         {{R, {0, 0, 0.25f}}, {T, {0, 9, 0}}},
         true},
        {"lazy followed by general", {{T, {1, 1, 0}}}, {{S, {-1, 1, 1}}, {T, {2, 0, 0}}}, true},
        {"general followed by lazy", {{S, {2, 2, 1}}, {R, {0, 0, 1}}}, {{T, {4, 4, 0}}}, true},
    };
    for (const Case& c : cases) {
        Transform a;
        Transform b;
        Matrix4 reference(true);
        for (const Step& step : c.first) {
            Apply(a, step);
            reference = reference * StepMatrix(step);
        }
        for (const Step& step : c.second) {
            Apply(b, step);
            reference = reference * StepMatrix(step);
        }
        // Only a is checked afterwards; b's own state is not asserted.
        a.Compose(b);
        EXPECT_EQ(a.IsGeneralMatrix(), c.general) << c.name;
        ExpectSameAsReference(a, reference, c.name);
    }
}

TEST(TransformTest, ResetReturnsToTheLazyIdentityAndCopiesCarryEverything) {
    Transform t;
    // Scale(-1, 1, 1) is a mirror, which the chain cases show forces the general matrix. The copy
    // must carry that matrix, mapping (1, 1, 0) to (-1, 1, 0) and then, by (3, 4, 0), to (2, 5,
    // 0).
    t.Scale(-1, 1, 1);
    t.Translate(3, 4, 0);
    ASSERT_TRUE(t.IsGeneralMatrix());
    Transform copy = t;
    Vector3 p;
    copy.TransformPoint(Vector3{1, 1, 0}, p);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 5.0f);

    // After Reset the transform is lazy again with its matrix marked dirty, so the next GetMatrix
    // must rebuild it; the mirrored -1 in m[0] and the 3 in m[12] must not survive.
    t.Reset();
    EXPECT_FALSE(t.IsGeneralMatrix());
    EXPECT_TRUE(t.IsMatrixDirty());
    t.TransformPoint(Vector3{1, 1, 0}, p);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    const Matrix4& m = t.GetMatrix();
    EXPECT_FLOAT_EQ(m.m[0], 1.0f) << "the stale mirror is not used once rebuilt";
    EXPECT_FLOAT_EQ(m.m[12], 0.0f);
}

}  // namespace
