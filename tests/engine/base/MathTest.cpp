/*
 * Fixes the conventions and edge cases of the math layer: which way rotations turn, how Euler
 * angles read back, how scalars round and wrap, and how vectors, curves and simple shapes behave.
 * Most tests run a table of inputs through one function and compare within a tolerance, using the
 * helpers below, which treat q and -q, or 0 and 360 degrees, as equal. The matrix tests are
 * stricter and compare results with glm's, mostly bit for bit. Degenerate inputs such as zero
 * vectors, parallel directions and zero periods have defined results here, which callers may build
 * on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/Log.h"
#include "engine/base/Math.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    // The tolerance bounds the length of the difference, not each axis. A NaN in either vector
    // makes the comparison false, so it counts as a failure.
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ToString(a) << " != " << ToString(b) << " (" << a.x << ", " << a.y
                                         << ", " << a.z << ")";
}

// Same rotation (q and -q included).
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolDegrees = 1e-2f) {
    // Relies on Quat::Angle giving 0 for q and -q, which the angle test further down checks on its
    // own.
    float angle = Quat::Angle(a, b);
    if (angle <= tolDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

bool Finite(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Angles equal modulo 360.
::testing::AssertionResult SameAngle(float a, float b, float tol) {
    // The difference is wrapped first, so 359.99999 and 0 count as close. Callers that care about
    // the range itself have to check it separately.
    if (std::fabs(Mathf::DeltaAngle(a, b)) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " != " << b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Axes and rotation conventions

TEST(MathConventions, RotationsTurnAxesAsTheGameExpects) {
    // Each row turns one axis by a quarter or half turn, so a wrong sign or order lands on another
    // axis and can't pass within the tolerance. The last three rows combine two angles to fix the
    // order roll, pitch, yaw.
    struct Case {
        const char* what;
        Quaternion q;
        Vector3 in, out;
    };
    std::vector<Case> cases = {
        {"positive yaw turns forward toward right", Quat::AngleAxis(90, Vec3::up), Vec3::forward, Vec3::right},
        {"positive pitch turns forward downward", Quat::AngleAxis(90, Vec3::right), Vec3::forward, Vec3::down},
        {"positive roll turns right toward up", Quat::AngleAxis(90, Vec3::forward), Vec3::right, Vec3::up},
        {"Euler yaw", Quat::Euler(0, 90, 0), Vec3::forward, Vec3::right},
        {"Euler pitch", Quat::Euler(90, 0, 0), Vec3::forward, Vec3::down},
        {"Euler negative pitch looks up", Quat::Euler(-90, 0, 0), Vec3::forward, Vec3::up},
        {"Euler 180 yaw", Quat::Euler(0, 180, 0), Vec3::forward, Vec3::back},
        // z, then x, then y: pitch first puts forward down, yaw keeps it down.
        {"order: x before y", Quat::Euler(90, 90, 0), Vec3::forward, Vec3::down},
        // roll takes up to left, then yaw takes left to forward.
        {"order: z before y", Quat::Euler(0, 90, 90), Vec3::up, Vec3::forward},
        // roll takes up to left; pitch leaves left alone.
        {"order: z before x", Quat::Euler(90, 0, 90), Vec3::up, Vec3::left},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(c.q * c.in, c.out)) << c.what;
        // The operator and Quat::Rotate are two routes to the same result, so the table runs
        // through both.
        EXPECT_TRUE(Near(Quat::Rotate(c.q, c.in), c.out)) << c.what;
    }
}

TEST(MathConventions, CrossIsPlainAlgebra) {
    EXPECT_TRUE(Near(Vec3::Cross(Vec3::up, Vec3::forward), Vec3::right));
    EXPECT_TRUE(Near(Vec3::Cross(Vec3::forward, Vec3::up), Vec3::left));
    EXPECT_TRUE(Near(Vec3::Cross(Vec3::right, Vec3::up), Vec3::forward));
    // Worked out: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3. No sign is flipped to suit the
    // handedness of the axes.
    EXPECT_TRUE(Near(Vec3::Cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3}));
}

// ---------------------------------------------------------------------------------------------
// Euler angles read back

TEST(QuatEuler, ReadsBackEachAngleInZeroTo360) {
    // The expected angles are the inputs wrapped into one turn, such as -10 to 350 and 720 to 0.
    // The pitches stay within 90 degrees of level, where a rotation reads back as the same three
    // angles.
    struct Case {
        Vector3 in, out;
    };
    std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{45, 200, 300}, {45, 200, 300}},
        {{80, 181, 359}, {80, 181, 359}},
        {{-80, 90, 45}, {280, 90, 45}},
        {{330, 720, -720}, {330, 0, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89, 250, 100}, {271, 250, 100}},
        {{0, 0, 180}, {0, 0, 180}},
        {{0, -180, 0}, {0, 180, 0}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quat::EulerAngles(Quat::Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            // The range is checked apart from the value, because SameAngle alone would accept -10
            // where 350 is wanted.
            EXPECT_GE(e[i], 0.0f) << ToString(c.in);
            EXPECT_LT(e[i], 360.0f) << ToString(c.in);
            EXPECT_TRUE(SameAngle(e[i], c.out[i], 1e-3f)) << ToString(c.in) << " axis " << i;
        }
    }
}

TEST(QuatEuler, PitchBeyond90ReadsBackAsAnEqualRotation) {
    // (100, 0, 0) is the same rotation as (80, 180, 180); either reading must rebuild it.
    for (Vector3 in : {Vector3(100, 0, 0), Vector3(135, 40, 10), Vector3(200, 300, 50)}) {
        Quaternion q = Quat::Euler(in);
        Vector3 e = Quat::EulerAngles(q);
        // Pitch reads back only within 90 degrees of level, so an input of 100 returns as an equal
        // rotation with other yaw and roll.
        EXPECT_TRUE(e.x < 90.0f || e.x > 270.0f) << ToString(e);
        EXPECT_TRUE(SameRotation(Quat::Euler(e), q, 1e-3f)) << ToString(in);
    }
}

TEST(QuatEuler, StraightUpOrDownGivesAValidEqualRotation) {
    // With pitch at 90 or -90 yaw and roll turn about the same line, so many pairs describe one
    // rotation. The test therefore asks only for finite angles in range that rebuild the rotation,
    // and not for the input angles.
    for (Vector3 in : {Vector3(90, 30, 0), Vector3(90, 30, 40), Vector3(-90, 10, 70), Vector3(270, 0, 0),
                       Vector3(89.999f, 15, 15)}) {
        Quaternion q = Quat::Euler(in);
        Vector3 e = Quat::EulerAngles(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isfinite(e[i]));
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // The tolerance is wider than in the other read-back tests, since close to vertical small
        // rounding errors weigh more in the angles.
        EXPECT_TRUE(SameRotation(Quat::Euler(e), q, 0.05f)) << ToString(in) << " read " << ToString(e);
    }
}

// ---------------------------------------------------------------------------------------------
// LookRotation, FromToRotation

TEST(QuatLook, ZeroForwardIsIdentityWithoutLog) {
    LogCapture log;
    Quaternion q = Quat::LookRotation(Vec3::zero);
    EXPECT_TRUE(Quat::ApproximatelyIdentity(q));
    // A length of 1e-7 is as good as zero here: it gives no usable direction, so the identity
    // comes back as for an exact zero.
    EXPECT_TRUE(Quat::ApproximatelyIdentity(Quat::LookRotation({1e-7f, 0, 0})));
    EXPECT_TRUE(log.entries().empty());
}

TEST(QuatLook, MapsForwardOntoTheGivenDirectionWithUpKeptUp) {
    // None of these directions is vertical, so world up always leaves one definite roll. Some are
    // not of unit length, which LookRotation has to accept.
    std::vector<Vector3> dirs = {Vec3::forward, Vec3::right, Vec3::back, Vec3::left, {1, 1, 1}, {-3, -2, 5},
                                 {0.2f, -0.9f, 0.1f}};
    for (Vector3 d : dirs) {
        Quaternion q = Quat::LookRotation(d);
        Vector3 n = glm::normalize(d);
        EXPECT_TRUE(Near(q * Vec3::forward, n)) << ToString(d);
        Vector3 up = q * Vec3::up;
        // The rotated up must be at a right angle to the view direction and the rotated right must
        // stay level. Together with the forward check this pins down the whole rotation.
        EXPECT_NEAR(glm::dot(up, n), 0.0f, 1e-5f) << ToString(d);
        EXPECT_GT(up.y, 0.0f) << ToString(d);                              // toward world up
        EXPECT_NEAR((q * Vec3::right).y, 0.0f, 1e-5f) << ToString(d);    // no roll
    }
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::right), Quat::Euler(0, 90, 0)));
    // The direction falls one unit for each unit forward, which is 45 degrees down, and positive
    // pitch turns downward.
    EXPECT_TRUE(SameRotation(Quat::LookRotation({0, -1, 1}), Quat::Euler(45, 0, 0)));
}

TEST(QuatLook, CustomUpSetsTheRoll) {
    Quaternion q = Quat::LookRotation(Vec3::forward, Vec3::right);
    EXPECT_TRUE(Near(q * Vec3::forward, Vec3::forward));
    EXPECT_TRUE(Near(q * Vec3::up, Vec3::right));
}

TEST(QuatLook, ForwardParallelToUpStillGivesAValidRotation) {
    // Forward and up lie on one line, so their cross product is zero and can't supply the right
    // axis. Which roll is chosen is left open: the test wants a finite unit quaternion that still
    // maps forward onto the direction.
    for (Vector3 d : {Vec3::up, Vec3::down, Vector3(0, 5, 0)}) {
        Quaternion q = Quat::LookRotation(d);
        ASSERT_TRUE(Finite(q)) << ToString(d);
        EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vec3::forward, glm::normalize(d))) << ToString(d);
    }
    // The same case with a caller's own up vector, so a fallback that handles only vertical
    // directions would not be enough.
    Quaternion q = Quat::LookRotation(Vec3::right, Vec3::right);
    ASSERT_TRUE(Finite(q));
    EXPECT_TRUE(Near(q * Vec3::forward, Vec3::right));
}

TEST(QuatFromTo, TurnsFromOntoTo) {
    struct Case {
        Vector3 from, to;
    };
    // Opposite vectors such as up and down have no single turning axis, since any perpendicular
    // one gives a half turn. For that reason only the image of the from vector is checked. Lengths
    // don't matter, as the pair of lengths 2 and 3 shows.
    std::vector<Case> cases = {{Vec3::forward, Vec3::right}, {Vec3::up, {1, 1, 0}}, {{2, 0, 0}, {0, 0, -3}},
                               {Vec3::up, Vec3::down},       {Vec3::forward, Vec3::back}, {{1, 2, 3}, {1, 2, 3}}};
    for (const auto& c : cases) {
        Quaternion q = Quat::FromToRotation(c.from, c.to);
        ASSERT_TRUE(Finite(q));
        EXPECT_TRUE(Near(q * glm::normalize(c.from), glm::normalize(c.to))) << ToString(c.from) << ToString(c.to);
    }
    // A zero vector has no direction to turn, so the result is the identity and not NaN.
    EXPECT_TRUE(Quat::ApproximatelyIdentity(Quat::FromToRotation(Vec3::zero, Vec3::up)));
    // The turn is the smallest one: 90 degrees for perpendicular vectors.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::FromToRotation(Vec3::forward, Vec3::up)), 90.0f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Interpolation between rotations

TEST(QuatInterpolation, SlerpAndLerpClampT) {
    Quaternion a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, -1.0f), a));
    // Without the clamp a t of 2 carries on past the target: twice the 90 degrees is 180.
    EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(a, b, 2.0f), Quat::Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(Quat::Lerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quat::Lerp(a, b, 3.0f), b));
    Quaternion l = Quat::Lerp(a, b, 0.3f);
    // A plain blend of two unit quaternions comes out shorter than one, so Lerp has to normalise
    // its result. The squared length shows that it did.
    EXPECT_NEAR(Quat::Dot(l, l), 1.0f, 1e-5f);
    // Takes the short way even when the quaternions sit on opposite hemispheres.
    EXPECT_NEAR(Quat::Angle(a, Quat::Slerp(a, -b, 0.5f)), 45.0f, 1e-2f);
}

TEST(QuatInterpolation, RotateTowardsNeverOvershoots) {
    Quaternion from = Quat::Identity(), to = Quat::Euler(0, 90, 0);
    // Start and target are 90 degrees apart. A step of 200 stops at the target, leaving 0. A step
    // of -30 backs away to 120 from the target, and -200 stops when the target is 180 away, which
    // is only 90 from the start.
    struct Case {
        float maxDegrees, angleFromStart, angleToTarget;
    };
    // Negative steps turn away from the target, at most until it is 180 degrees away.
    std::vector<Case> cases = {{0, 0, 90},    {30, 30, 90 - 30}, {89.9f, 89.9f, 0.1f}, {90, 90, 0},
                               {200, 90, 0},  {-30, 30, 120},    {-200, 90, 180}};
    for (const auto& c : cases) {
        Quaternion r = Quat::RotateTowards(from, to, c.maxDegrees);
        EXPECT_NEAR(Quat::Angle(from, r), c.angleFromStart, 1e-2f) << c.maxDegrees;
        EXPECT_NEAR(Quat::Angle(r, to), c.angleToTarget, 1e-2f) << c.maxDegrees;
    }
    // Stepping repeatedly lands exactly on the target and stays there.
    Quaternion q = from;
    // Three steps of 25 cover 75 degrees, the fourth needs only the last 15, and the other six
    // must change nothing. The comparison below is exact, so the target itself has to come back
    // and not a close value.
    for (int i = 0; i < 10; ++i) q = Quat::RotateTowards(q, to, 25);
    EXPECT_EQ(q, to);
}

TEST(QuatAngle, IsInDegreesBetweenZeroAnd180) {
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // A yaw of 270 is a quarter turn the other way, and the angle reports the shorter way round.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0, 270, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0, 180, 0)), 180.0f, 1e-2f);
    Quaternion q = Quat::Euler(10, 20, 30);
    // Negating all four components describes the same rotation, so the angle between the two is
    // zero.
    EXPECT_NEAR(Quat::Angle(q, -q), 0.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0, 0.05f, 0)), 0.05f, 1e-4f);  // small angles too
    EXPECT_TRUE(SameRotation(Quat::Inverse(q) * q, Quat::Identity()));
    EXPECT_FALSE(Quat::ApproximatelyIdentity(Quat::Euler(0, 1, 0)));
}

TEST(Matrix, TrsAppliesScaleThenRotationThenTranslation) {
    // The point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0), then moved by
    // (1, 2, 3) to (3, 2, 3). Moving before turning would give another point.
    Matrix4x4 m = TRS({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2});
    Vector4 p = m * Vector4(0, 0, 1, 1);
    EXPECT_TRUE(Near(Vector3(p), Vector3(3, 2, 3)));
}

// Poses, their products and inverses must come out exactly as the plain glm forms do (replays
// and the physics depend on the last bits): random poses, general matrices and singular ones.
TEST(Matrix, TrsAndInverseGiveTheSameValuesAsTheGeneralForms) {
    // The fixed seed makes a failure repeat on the next run, so the pose number in the message is
    // of use.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-50, 50);
    auto pose = [&](int i) {
        Vector3 t(u(rng), u(rng), u(rng));
        Quaternion q = glm::normalize(Quaternion(u(rng), u(rng), u(rng), u(rng)));
        // Scales run from -2.5 to 2.5, so mirrored poses are covered too.
        Vector3 s(u(rng) / 20, u(rng) / 20, u(rng) / 20);
        // The special cases overlap on purpose in this order: where several apply, as at i = 0,
        // the unit scale is set first and its y is zeroed after that.
        if (i % 5 == 0) s = Vector3(1);
        if (i % 7 == 0) q = Quat::Identity();
        if (i % 11 == 0) s.y = 0;  // flattened: no inverse
        Matrix4x4 general = glm::translate(Matrix4x4(1.0f), t) * glm::mat4_cast(q) * glm::scale(Matrix4x4(1.0f), s);
        Matrix4x4 m = TRS(t, q, s);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_EQ(m[c][r], general[c][r]) << "pose " << i << " [" << c << "][" << r << "]";
        return m;
    };
    for (int i = 0; i < 2000; ++i) {
        Matrix4x4 m = pose(i) * pose(i + 1);
        // Each third matrix gets random values in all 16 places. Its bottom row is no longer 0, 0,
        // 0, 1, so an inverse that assumes a pose would be caught here.
        if (i % 3 == 0)
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) m[c][r] = u(rng);
        Matrix4x4 want = glm::inverse(m), got = Inverse(m);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float w = want[c][r], g = got[c][r];
                // Comparing the bytes tells -0 from 0, which == would not. NaN has many bit
                // patterns, so there any NaN will do. Singular matrices bring infinities and NaN
                // into the results, and those must match as well.
                bool same = std::isnan(w) ? std::isnan(g) : std::memcmp(&w, &g, sizeof w) == 0;
                ASSERT_TRUE(same) << "matrix " << i << " [" << c << "][" << r << "]: " << g << " for " << w;
            }
    }
}

// The scalar products stand in for glm's in every transform read: the same bits, NaN for NaN.
TEST(Matrix, ScalarProductsGiveTheBitsOfTheGlmForms) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(-1e3f, 1e3f);
    // Values on which rewritten arithmetic tends to drift from the original: both zeros, a
    // subnormal, one close to overflow, infinity and NaN.
    const float odd[] = {0.0f, -0.0f, 1e-40f, 3e38f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    // Index 26, for example, is a multiple of 13 and 26 / 13 = 2, so it yields 1e-40. Each round
    // reads 31 indices in a row from i to i + 30, so two or three odd values take part, and they
    // move through the operands as i grows.
    auto value = [&](int i) { return i % 13 == 0 ? odd[(i / 13) % 6] : u(rng); };
    auto same = [](float w, float g) { return std::isnan(w) ? std::isnan(g) : std::memcmp(&w, &g, sizeof w) == 0; };
    for (int i = 0; i < 3000; ++i) {
        Quaternion a(value(i), value(i + 1), value(i + 2), value(i + 3));
        Quaternion b(value(i + 4), value(i + 5), value(i + 6), value(i + 7));
        // Even rounds use a normalised quaternion and odd ones the raw values, so the products
        // must match for quaternions of other lengths too.
        if (i % 2 == 0) a = glm::normalize(a);
        Vector3 v(value(i + 8), value(i + 9), value(i + 10));
        Matrix4x4 m;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m[c][r] = value(i + 11 + c * 4 + r);
        // With w at 0 the vector is a direction and the translation is multiplied by zero; with 1
        // it is a point. The zero case still matters for the bits, as zero times infinity is NaN.
        const float w = i % 3 == 0 ? 0.0f : 1.0f;
        const Vector3 rotated = a * v, gotRotated = Quat::Rotate(a, v);
        const Quaternion product = a * b, gotProduct = Quat::Multiply(a, b);
        const Vector3 moved = Vector3(m * Vector4(v, w)), gotMoved = MultiplyXyz(m, v, w);
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(same(rotated[k], gotRotated[k])) << "rotation " << i << " [" << k << "]";
            ASSERT_TRUE(same(moved[k], gotMoved[k])) << "matrix " << i << " [" << k << "]";
        }
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(same(product[k], gotProduct[k])) << "product " << i << " [" << k << "]";
        // The helpers every frame reads through, against their glm forms.
        const Vector3 v2(value(i + 27), value(i + 28), value(i + 29));
        ASSERT_TRUE(same(glm::dot(v, v2), Vec3::Dot(v, v2))) << "dot " << i;
        ASSERT_TRUE(same(glm::length(v - v2), Vec3::Distance(v, v2))) << "distance " << i;
        const float len = glm::length(v);
        // The reference form holds the rule for short vectors: a length up to 1e-5 gives zero. A
        // NaN length fails the comparison as well, so it also gives zero and not NaN.
        const Vector3 unit = len > 1e-5f ? v / len : Vector3(0), gotUnit = Vec3::Normalized(v);
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(same(unit[k], gotUnit[k])) << "normalized " << i << " [" << k << "]";
        ASSERT_TRUE(same(glm::dot(a, b), Quat::Dot(a, b))) << "quaternion dot " << i;
        const Quaternion inverse = glm::inverse(b), gotInverse = Quat::Inverse(b);
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(same(inverse[k], gotInverse[k])) << "inverse " << i << " [" << k << "]";
        Matrix4x4 posed = glm::mat4_cast(a);
        // The scale multiplies whole columns, the zeros of the bottom row included. A negative
        // scale therefore leaves -0 there and an infinite one NaN, and TRS has to give the same.
        posed[0] *= v2.x;
        posed[1] *= v2.y;
        posed[2] *= v2.z;
        posed[3] = Vector4(v, 1.0f);
        const Matrix4x4 gotPosed = TRS(v, a, v2);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) ASSERT_TRUE(same(posed[c][r], gotPosed[c][r])) << "pose " << i << " [" << c << "][" << r << "]";
        const float degrees = value(i + 30);
        const Vector3 axis = Vec3::Normalized(v2);
        // An axis too short to normalise gives the identity whatever the angle is. Otherwise glm's
        // form is the reference, with the angle turned into radians first.
        const Quaternion turn = axis == Vec3::zero ? Quat::Identity() : glm::angleAxis(degrees * Mathf::Deg2Rad, axis);
        const Quaternion gotTurn = Quat::AngleAxis(degrees, v2);
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(same(turn[k], gotTurn[k])) << "angle axis " << i << " [" << k << "]";
    }
}

// ---------------------------------------------------------------------------------------------
// Scalars

TEST(Mathf, SignOfZeroIsPlusOne) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as not negative and gives 1. The result
    // is never 0, which callers that multiply by the sign depend on.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(2.5f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(Mathf, RoundingHalvesGoToEven) {
    struct Case {
        float v, rounded;
    };
    // Halves go to the even neighbour, so 0.5 and 2.5 round down while 1.5 and 3.5 round up. The
    // value 0.49999997 is there because adding 0.5 to it in float gives exactly 1, so a rounding
    // made of add and floor would return 1 and not 0.
    std::vector<Case> cases = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},   {-0.5f, 0},  {-1.5f, -2},
                               {-2.5f, -2}, {-3.5f, -4}, {2.4f, 2},   {2.6f, 3},   {-2.6f, -3}, {1e9f, 1e9f},
                               {0.49999997f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Round(c.v), c.rounded) << c.v;
        EXPECT_EQ(Mathf::RoundToInt(c.v), static_cast<int>(c.rounded)) << c.v;
    }
    struct DecimalCase {
        float v;
        int decimals;
        float rounded;
    };
    // The even rule holds at the chosen decimal: 0.125 is 12.5 hundredths and gives 0.12, while
    // 0.375 is 37.5 hundredths and gives 0.38. Results such as 0.12 have no exact float, so the
    // comparison allows a few steps.
    std::vector<DecimalCase> decimalCases = {{0.125f, 2, 0.12f}, {0.375f, 2, 0.38f}, {1.25f, 1, 1.2f},
                                             {1.75f, 1, 1.8f},   {-1.25f, 1, -1.2f}, {2.5f, 0, 2},
                                             {3.14159f, 3, 3.142f}, {12.345678f, 4, 12.3457f}};
    for (const auto& c : decimalCases) EXPECT_FLOAT_EQ(Mathf::Round(c.v, c.decimals), c.rounded) << c.v;
}

TEST(Mathf, IntegerConversions) {
    // Floor goes down and ceil goes up for negative values too, unlike a cast, which cuts toward
    // zero.
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
    // Out-of-range values saturate instead of being undefined.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
    // NaN is neither above nor below the int range, so limiting the range alone does not settle
    // it. Its result is fixed as 0.
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
    // Plain casts truncate toward zero and % keeps the dividend's sign.
    EXPECT_EQ(static_cast<int>(-2.7f), -2);
    EXPECT_EQ(-7 % 3, -1);
}

TEST(Mathf, AnglesAndPeriodicWrapping) {
    struct Case {
        float a, b, delta;
    };
    // The result is b - a wrapped into one turn: from 0 to 190 gives 190 - 360 = -170. An exact
    // half turn comes out as +180 from either side, as the rows with -180 and with 90 to -90 show.
    std::vector<Case> delta = {{10, 350, -20}, {350, 10, 20},  {0, 180, 180},   {0, 190, -170},
                               {0, 540, 180},  {-720, 30, 30}, {0, -180, 180},  {90, -90, 180},
                               {0, 0, 0},      {1080, 1, 1},   {359, 1, 2}};
    for (const auto& c : delta) {
        float d = Mathf::DeltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.delta, 1e-4f) << c.a << " -> " << c.b;
        EXPECT_GE(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }

    struct Wrap {
        float t, length, repeat, pingPong;
    };
    // Repeat starts over after each length, while PingPong runs back down, so its full period is
    // twice the length. With length 2, t = 3 gives 1 in both, but t = 2 gives 0 and 2. At 370 with
    // length 360 they give 10 and 350. Negative times continue the same pattern to the left.
    std::vector<Wrap> wraps = {{0, 2, 0, 0},   {1, 2, 1, 1},    {2, 2, 0, 2},      {3, 2, 1, 1},
                               {4, 2, 0, 0},   {5, 2, 1, 1},    {-1, 2, 1, 1},     {-0.5f, 2, 1.5f, 0.5f},
                               {7.5f, 3, 1.5f, 1.5f}, {370, 360, 10, 350}};
    for (const auto& w : wraps) {
        EXPECT_NEAR(Mathf::Repeat(w.t, w.length), w.repeat, 1e-5f) << w.t << " / " << w.length;
        EXPECT_NEAR(Mathf::PingPong(w.t, w.length), w.pingPong, 1e-5f) << w.t << " / " << w.length;
    }
    // Tiny negatives that round up to the period still land inside [0, length).
    float r = Mathf::Repeat(-1e-6f, 360.0f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);
    // A zero length would mean dividing by zero, so the result is set to 0.
    EXPECT_EQ(Mathf::Repeat(5.0f, 0.0f), 0.0f);  // no period: no NaN
}

TEST(Mathf, AngleInterpolationTakesTheShortWay) {
    // The short way from 350 to 10 is 20 degrees up, so halfway may come out as 360. That is why
    // this line compares modulo a turn.
    EXPECT_TRUE(SameAngle(Mathf::LerpAngle(350, 10, 0.5f), 0, 1e-4f));
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(0, 90, 2.0f), 90.0f, 1e-4f);  // t clamped
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    // The step of 50 is larger than the 20 degrees that are left, so it must stop at the target.
    EXPECT_TRUE(SameAngle(Mathf::MoveTowardsAngle(350, 10, 50), 10, 1e-4f));
}

TEST(Mathf, ClampsLerpsAndMoves) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    // Equal ends leave a range of zero to divide by, and the result is then 0 whatever the value
    // is.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, 2.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, 20), 1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 20), 10.0f);
    // The step is a positive distance even when the target lies below: 5 goes down to 3.
    EXPECT_EQ(Mathf::MoveTowards(5, -5, 2), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The ease is 3t^2 - 2t^3. At 0.25 that is 0.1875 - 0.03125 = 0.15625, and times 10 it gives
    // 1.5625.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
}

TEST(Mathf, TrigonometryAndConstants) {
    // Inputs outside -1 to 1 are not clamped, so callers that feed in rounded dot products have to
    // limit them first.
    EXPECT_TRUE(Mathf::IsNaN(Mathf::Asin(1.5f)));
    EXPECT_TRUE(Mathf::IsNaN(Mathf::Acos(-1.0001f)));
    EXPECT_FLOAT_EQ(Mathf::Asin(1.0f), Mathf::PI / 2);
    EXPECT_FLOAT_EQ(Mathf::Atan2(1, 0), Mathf::PI / 2);
    EXPECT_FLOAT_EQ(90 * Mathf::Deg2Rad, Mathf::PI / 2);
    EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    // Epsilon is the smallest subnormal float, far below numeric_limits' min(), so half of it
    // underflows to zero. These checks would fail in a mode that flushes subnormals to zero.
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);  // nothing smaller
    EXPECT_LT(Mathf::Epsilon, std::numeric_limits<float>::min());
    EXPECT_EQ(Mathf::MaxValue, 3.4028235e38f);
    // The second value is one float step above 1, while 1.001 is thousands of steps away.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// SmoothDamp

TEST(SmoothDamp, ConvergesWithoutOvershoot) {
    struct Case {
        float start, target, smoothTime, dt;
    };
    // The rows mix rising and falling targets with frames much shorter and much longer than the
    // smooth time. In the fourth a step lasts 20 times the smooth time, where a naive spring would
    // blow up.
    std::vector<Case> cases = {{0, 10, 0.3f, 1 / 60.0f}, {10, -5, 0.1f, 0.02f}, {0, 1, 1.0f, 0.5f},
                               {0, 10, 0.05f, 1.0f},     {3, 3.5f, 0.2f, 1 / 30.0f}};
    for (const auto& c : cases) {
        float x = c.start, v = 0;
        // Multiplying by the direction lets one pair of checks serve both ways: moving from 10 to
        // -5 gives -1 and turns the falling motion into a rising one.
        float dir = Mathf::Sign(c.target - c.start);
        for (int i = 0; i < 2000; ++i) {
            float prev = x;
            // The velocity is passed by reference and carried from step to step. Each value being
            // followed needs a velocity variable of its own that starts at 0.
            x = Mathf::SmoothDamp(x, c.target, v, c.smoothTime, Mathf::Infinity, c.dt);
            ASSERT_FALSE(Mathf::IsNaN(x));
            ASSERT_GE((x - prev) * dir, 0.0f) << "moved backwards at step " << i;
            ASSERT_LE((x - c.target) * dir, 0.0f) << "overshot at step " << i;
        }
        EXPECT_NEAR(x, c.target, 1e-3f);
    }
}

TEST(SmoothDamp, SnapsOntoTheTargetWhenAStepWouldPassIt) {
    // A fast carried velocity would throw the value well past the target.
    float v = 100;
    float x = Mathf::SmoothDamp(9.9f, 10, v, 0.3f, Mathf::Infinity, 0.1f);
    EXPECT_EQ(x, 10.0f);
    // The carried velocity has to be cleared along with the snap, or the next call would push the
    // value past the target again.
    EXPECT_EQ(v, 0.0f);
    v = -100;
    x = Mathf::SmoothDamp(-9.9f, -10, v, 0.3f, Mathf::Infinity, 0.1f);
    EXPECT_EQ(x, -10.0f);
    EXPECT_EQ(v, 0.0f);
    // A huge step with a short smooth time gets close but stays on the near side.
    v = 0;
    x = Mathf::SmoothDamp(0, 10, v, 0.01f, Mathf::Infinity, 1.0f);
    EXPECT_LE(x, 10.0f);
    EXPECT_GT(x, 9.99f);
}

TEST(SmoothDamp, MaxSpeedLimitsTheVelocity) {
    float x = 0, v = 0;
    for (int i = 0; i < 100; ++i) {
        x = Mathf::SmoothDamp(x, 1000, v, 1.0f, 5.0f, 0.1f);
        // The factor leaves room for rounding only; the limit itself is 5 per second.
        EXPECT_LE(v, 5.0f * 1.0001f);
    }
    EXPECT_LT(x, 5.0f * 10.0f + 1e-3f);  // 10 seconds at most 5 per second
    // The lower bound shows that the value really travels: at full speed it would reach 50, and
    // the gap allows for the time spent speeding up.
    EXPECT_GT(x, 30.0f);
}

TEST(SmoothDamp, DegenerateInputsStayFinite) {
    float v = 0;
    float x = Mathf::SmoothDamp(0, 10, v, 0.0f, 1 / 60.0f);  // smoothTime floored
    EXPECT_FALSE(Mathf::IsNaN(x));
    EXPECT_FALSE(Mathf::IsNaN(v));
    v = 0;
    // Nothing moves and no time passes, so a velocity worked out as distance over time would be 0
    // / 0.
    x = Mathf::SmoothDamp(5, 5, v, 0.3f, Mathf::Infinity, 0.0f);
    EXPECT_EQ(x, 5.0f);
    EXPECT_FALSE(Mathf::IsNaN(v));
}

TEST(SmoothDamp, AngleTakesTheShortWayRound) {
    float a = 350, v = 0;
    // The result is not wrapped back into one turn. The target 10 is taken as 370, the nearest
    // equal angle to 350, so a caller that needs 0 to 360 has to wrap the value itself.
    for (int i = 0; i < 600; ++i) a = Mathf::SmoothDampAngle(a, 10, v, 0.2f, Mathf::Infinity, 1 / 60.0f);
    EXPECT_TRUE(SameAngle(a, 10, 1e-2f));
    EXPECT_GT(a, 360.0f);  // went up through 360, not down through 180
}

TEST(SmoothDamp, VectorConvergesWithoutOvershoot) {
    Vector3 x{0, 0, 0}, target{3, -4, 12}, v{0};
    float prevDist = Vec3::Distance(x, target);
    for (int i = 0; i < 600; ++i) {
        x = Vec3::SmoothDamp(x, target, v, 0.25f, Mathf::Infinity, 1 / 60.0f);
        float d = Vec3::Distance(x, target);
        // The distance may not grow from one step to the next, apart from rounding.
        ASSERT_LE(d, prevDist + 1e-5f);
        // The motion starts at the origin, so the target vector is also the direction of travel. A
        // positive dot product would mean that the value lies beyond the target.
        ASSERT_LE(glm::dot(x - target, target), 1e-4f) << "passed the target";
        prevDist = d;
    }
    EXPECT_TRUE(Near(x, target, 1e-3f));
    Vector3 v2 = target * 100.0f;
    // The value is 1 percent short of the target and its velocity is 100 times the target vector,
    // so a step of 0.1 would shoot past. The vector form then snaps exactly and clears the
    // velocity, as the scalar one does.
    EXPECT_EQ(Vec3::SmoothDamp(target * 0.99f, target, v2, 0.3f, Mathf::Infinity, 0.1f), target);
    EXPECT_EQ(v2, Vec3::zero);
}

// ---------------------------------------------------------------------------------------------
// Vectors

TEST(Vec3Ops, NormalizedOfNearZeroIsZero) {
    struct Case {
        Vector3 in, out;
    };
    // The limit itself still gives zero: 1e-5 is not long enough, while 2e-5 becomes a full unit
    // vector. Callers can test for zero to learn that there was no direction.
    std::vector<Case> cases = {{{0, 0, 0}, {0, 0, 0}},   {{1e-6f, 0, 0}, {0, 0, 0}}, {{1e-5f, 0, 0}, {0, 0, 0}},
                               {{2e-5f, 0, 0}, {1, 0, 0}}, {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, -7, 0}, {0, -1, 0}}};
    for (const auto& c : cases) EXPECT_TRUE(Near(Vec3::Normalized(c.in), c.out)) << ToString(c.in);
    EXPECT_EQ(Vec2::Normalized({1e-6f, 0}), Vec2::zero);
    EXPECT_FLOAT_EQ(Vec2::Normalized({0, 3}).y, 1.0f);
}

TEST(Vec3Ops, AnglesAreDegrees) {
    EXPECT_NEAR(Vec3::Angle(Vec3::right, Vec3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle(Vec3::forward, Vec3::back), 180.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle({1, 1, 0}, {5, 5, 0}), 0.0f, 1e-2f);
    // A zero vector has no direction, and the angle is defined as 0 so that NaN does not spread.
    EXPECT_EQ(Vec3::Angle(Vec3::zero, Vec3::up), 0.0f);
    // The axis decides the sign: seen about up, turning from forward to right is positive, in line
    // with positive yaw. In 2D the turn from x to y is positive.
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::left, Vec3::up), -90.0f, 1e-4f);
    EXPECT_NEAR(Vec2::Angle({1, 0}, {0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec2::SignedAngle({1, 0}, {0, -1}), -90.0f, 1e-4f);
}

TEST(Vec3Ops, ProjectionsAndReflection) {
    // The length of the axis cancels out: the dot product 8 over the squared length 4 is 2, and 2
    // times (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(Near(Vec3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(Near(Vec3::Project({3, 4, 5}, Vec3::zero), Vec3::zero));
    EXPECT_TRUE(Near(Vec3::ProjectOnPlane({3, 4, 5}, Vec3::up), {3, 0, 5}));
    EXPECT_TRUE(Near(Vec3::Reflect({1, -1, 0}, Vec3::up), {1, 1, 0}));
    // Only vectors that are too long are shortened; the next line shows that a shorter one is not
    // stretched to the limit.
    EXPECT_TRUE(Near(Vec3::ClampMagnitude({0, 10, 0}, 2), {0, 2, 0}));
    EXPECT_TRUE(Near(Vec3::ClampMagnitude({0, 1, 0}, 2), {0, 1, 0}));
    EXPECT_TRUE(Near(Vec3::Scale({1, 2, 3}, {2, 3, 4}), {2, 6, 12}));
    EXPECT_TRUE(Near(Vec3::Min({1, 5, 3}, {2, 3, 4}), {1, 3, 3}));
    EXPECT_TRUE(Near(Vec3::Max({1, 5, 3}, {2, 3, 4}), {2, 5, 4}));
}

TEST(Vec3Ops, InterpolationAndMoves) {
    EXPECT_TRUE(Near(Vec3::Lerp(Vec3::zero, {10, 0, 0}, 2), {10, 0, 0}));
    EXPECT_TRUE(Near(Vec3::LerpUnclamped(Vec3::zero, {10, 0, 0}, 2), {20, 0, 0}));
    EXPECT_TRUE(Near(Vec3::MoveTowards(Vec3::zero, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_TRUE(Near(Vec3::MoveTowards(Vec3::zero, {10, 0, 0}, 30), {10, 0, 0}));
    // Slerp turns directions and blends lengths.
    Vector3 s = Vec3::Slerp(Vec3::forward, Vec3::right * 3.0f, 0.5f);
    EXPECT_NEAR(Vec3::Magnitude(s), 2.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle(s, Vec3::forward), 45.0f, 1e-3f);
    EXPECT_TRUE(Near(Vec3::Slerp(Vec3::forward, Vec3::right, 5), Vec3::right));
    // RotateTowards: bounded turn and bounded length change.
    Vector3 r = Vec3::RotateTowards(Vec3::forward, Vec3::right * 3.0f, 30 * Mathf::Deg2Rad, 1);
    EXPECT_NEAR(Vec3::Angle(r, Vec3::forward), 30.0f, 1e-3f);
    EXPECT_NEAR(Vec3::Magnitude(r), 2.0f, 1e-4f);
    EXPECT_TRUE(Near(Vec3::RotateTowards(Vec3::forward, Vec3::right, 10, 0), Vec3::right));
    Vector3 away = Vec3::RotateTowards(Vec3::forward, Vec3::right, -10, 0);
    EXPECT_TRUE(Near(away, Vec3::left));  // turning away stops opposite the target
}

// ---------------------------------------------------------------------------------------------
// Geometry types

TEST(Geometry, RayNormalisesItsDirection) {
    Ray r({1, 2, 3}, {0, 0, 5});
    EXPECT_TRUE(Near(r.direction, Vec3::forward));
    // The direction of length 5 has become a unit vector, so 2 means two units of distance and z
    // ends at 5. Without that it would end at 13.
    EXPECT_TRUE(Near(r.GetPoint(2), {1, 2, 5}));
}

TEST(Geometry, PlaneRaycast) {
    Plane ground(Vec3::up, Vec3::zero);
    struct Case {
        Vector3 origin, dir;
        bool hit;
        float enter;
    };
    // The slanted ray drops 1 / sqrt(2) for each unit it travels, so falling 5 takes 5 * sqrt(2).
    // A ray that points away is no hit but still reports how far behind it the plane lies, here
    // -5. A parallel ray reports 0. The plane can be hit from below as well.
    std::vector<Case> cases = {{{0, 5, 0}, Vec3::down, true, 5},      {{3, 5, 1}, {0, -1, 1}, true, 5 * std::sqrt(2.0f)},
                               {{0, 5, 0}, Vec3::up, false, -5},      {{0, -2, 0}, Vec3::up, true, 2},
                               {{0, 5, 0}, Vec3::forward, false, 0}};
    for (const auto& c : cases) {
        // The starting value is none of the expected ones, so the check also shows that Raycast
        // writes the distance on a miss.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(Ray(c.origin, c.dir), enter), c.hit) << ToString(c.origin) << ToString(c.dir);
        EXPECT_NEAR(enter, c.enter, 1e-4f) << ToString(c.origin) << ToString(c.dir);
    }
}

TEST(Geometry, PlaneConstructionAndDistances) {
    Plane p({0, 2, 0}, Vector3(0, 3, 0));
    EXPECT_TRUE(Near(p.normal, Vec3::up));
    // The normal is made unit length first. The stored distance is minus the dot product of normal
    // and point, hence -3, and a point at height 10 is then 10 - 3 = 7 above the plane.
    EXPECT_FLOAT_EQ(p.distance, -3.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5, 10, 5}), 7.0f);
    EXPECT_TRUE(p.GetSide({0, 4, 0}));
    EXPECT_FALSE(p.GetSide({0, 2, 0}));
    EXPECT_TRUE(Near(p.ClosestPointOnPlane({1, 10, 2}), {1, 3, 2}));
    // The order of the corners picks the side that the normal points to; swapping the last two
    // would turn it downward.
    Plane tri(Vec3::zero, Vec3::forward, Vec3::right);  // normal = cross(b - a, c - a)
    EXPECT_TRUE(Near(tri.normal, Vec3::up));
}

TEST(Geometry, BoundsQueries) {
    // The second argument is the full size and not the half size, so the corners lie at half of it
    // on each side of the centre.
    Bounds b({0, 0, 0}, {2, 4, 6});
    EXPECT_TRUE(Near(b.min(), {-1, -2, -3}));
    EXPECT_TRUE(Near(b.max(), {1, 2, 3}));
    EXPECT_TRUE(b.Contains({1, 2, 3}));  // faces included
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    EXPECT_TRUE(Near(b.ClosestPoint({0.5f, 0.5f, 0.5f}), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(b.ClosestPoint({5, 0, -9}), {1, 0, -3}));
    // The point is 2 past the face at x = 1, and the result is squared, so 4.
    EXPECT_FLOAT_EQ(b.SqrDistance({3, 0, 0}), 4.0f);
    EXPECT_FLOAT_EQ(b.SqrDistance({0, 0, 0}), 0.0f);

    // Only the side that has to move does: max x goes from 1 to 5 while min stays, which shifts
    // the centre as well.
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_TRUE(Near(b.min(), {-1, -2, -3}));
    EXPECT_TRUE(Near(b.max(), {5, 2, 3}));
    b.Encapsulate(Bounds({0, 10, 0}, {2, 2, 2}));
    EXPECT_TRUE(Near(b.max(), {5, 11, 3}));
    b.SetMinMax({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(Near(b.center, {1, 1, 1}));
    // The amount is added to the whole size, so each face moves out by 1 and the size goes from 2
    // to 4.
    b.Expand(2);
    EXPECT_TRUE(Near(b.size(), {4, 4, 4}));

    EXPECT_TRUE(Bounds({0, 0, 0}, {2, 2, 2}).Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
    EXPECT_FALSE(Bounds({0, 0, 0}, {2, 2, 2}).Intersects(Bounds({3, 0, 0}, {1, 1, 1})));

    float d = -1;
    Bounds box({0, 0, 10}, {2, 2, 2});
    EXPECT_TRUE(box.IntersectRay(Ray(Vec3::zero, Vec3::forward), &d));
    // The distance is measured to the near face at z = 9, not to the centre at 10.
    EXPECT_FLOAT_EQ(d, 9.0f);
    EXPECT_FALSE(box.IntersectRay(Ray(Vec3::zero, Vec3::back), &d));
    EXPECT_FALSE(box.IntersectRay(Ray({5, 0, 0}, Vec3::forward), &d));
    EXPECT_TRUE(box.IntersectRay(Ray({0, 0, 10}, Vec3::up), &d));
    EXPECT_FLOAT_EQ(d, 0.0f);  // starting inside
}

TEST(Geometry, RectContainsMinButNotMax) {
    Rect r(0, 0, 10, 5);
    struct Case {
        Vector2 p;
        bool inside;
    };
    // The left and bottom edges belong to the rect and the right and top ones don't, so a point on
    // the border of two adjoining rects falls in just one of them.
    std::vector<Case> cases = {{{0, 0}, true},      {{9.99f, 4.99f}, true}, {{10, 2}, false},
                               {{5, 5}, false},     {{-0.01f, 0}, false},   {{5, 2.5f}, true}};
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // edges only touch
    // MinMaxRect takes two corners while the constructor takes a corner and a size: 4 - 1 = 3 wide
    // and 6 - 2 = 4 high.
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
}

TEST(Geometry, ColorIsStoredUnclampedAndLerpClampsT) {
    Color c(2, -1, 0.5f, 1.5f);
    EXPECT_EQ(c.a, 1.5f);
    EXPECT_EQ(c.g, -1.0f);
    Color a = Color::black(), b = Color::white();
    EXPECT_EQ(Color::Lerp(a, b, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Color::Lerp(a, b, -1.0f), a);
    // Arithmetic covers alpha as well and does not clamp, so doubling opaque white gives an alpha
    // of 2.
    EXPECT_EQ(Color(1, 1, 1, 1) * 2.0f, Color(2, 2, 2, 2));
    EXPECT_EQ(Color(0.5f, 1, 1, 1) * Color(0.5f, 0.5f, 1, 0), Color(0.25f, 0.5f, 1, 0));
    EXPECT_EQ(Color(1, 1, 1, 1) - Color(0.5f, 0, 0, 1), Color(0.5f, 1, 1, 0));
    EXPECT_EQ(Color::clear().a, 0.0f);
}

TEST(Geometry, AnimationCurveEvaluation) {
    // A curve without keys evaluates to 0, so a caller need not check for keys first.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);

    AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 1);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(linear.Evaluate(t), t, 1e-6f) << t;
    EXPECT_EQ(linear.Evaluate(-1), 0.0f);  // clamped outside the keys
    EXPECT_EQ(linear.Evaluate(2), 1.0f);

    // Flat tangents give the Hermite ease: 3s^2 - 2s^3.
    AnimationCurve ease{{0, 0, 0, 0}, {2, 10, 0, 0}};
    EXPECT_NEAR(ease.Evaluate(1), 5.0f, 1e-5f);
    // The keys are 2 apart, so time 0.5 is s = 0.25: 3 * 0.0625 - 2 * 0.015625 = 0.15625 of the
    // rise of 10.
    EXPECT_NEAR(ease.Evaluate(0.5f), 10 * 0.15625f, 1e-5f);

    // The keys are added out of order and AddKey has to sort them by time, since evaluation looks
    // for the pair of keys around the given time.
    AnimationCurve keys;
    keys.AddKey({1, 10, 0, 0});
    keys.AddKey({0, 0, 0, 0});
    keys.AddKey({2, 20, 0, 0});
    ASSERT_EQ(keys.keys().size(), 3u);
    EXPECT_EQ(keys.keys()[0].time, 0.0f);
    EXPECT_EQ(keys.keys()[2].time, 2.0f);
    EXPECT_NEAR(keys.Evaluate(1), 10.0f, 1e-5f);
    EXPECT_NEAR(keys.Evaluate(1.5f), 15.0f, 1e-5f);

    EXPECT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.3f), 4.0f);
    // A single key sets the value at all times, those before it included.
    EXPECT_EQ((AnimationCurve{{1, 7, 0, 0}}.Evaluate(-3)), 7.0f);
    // A stepped key (infinite tangent) holds its value until the next key.
    float inf = Mathf::Infinity;
    // Put into the Hermite formula, an infinite tangent would give infinity or NaN, so stepped
    // segments need a path of their own.
    EXPECT_EQ((AnimationCurve{{0, 1, 0, inf}, {1, 2, inf, 0}}.Evaluate(0.7f)), 1.0f);
}

TEST(Geometry, VectorText) {
    EXPECT_EQ(ToString(Vector3(1, -2.5f, 0.333f)), "(1.00, -2.50, 0.33)");
    // Text rounds the half away from zero, so 0.125 prints as 0.13, while Mathf::Round turns the
    // same value into 0.12.
    EXPECT_EQ(ToString(Vector2(0.125f, 10)), "(0.13, 10.00)");
}
