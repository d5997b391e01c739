// The camera kit's helpers: math and interpolation tables, the ring mesh, the debug spheres, the
// settings widgets' number fields and the stopwatch lines.

#include <cmath>

#include "engine/render/Mesh.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::Kit::Interpolation;
using Game::Kit::Math;
constexpr float Pi = Mathf::PI;

TEST(KitMath, WrapsRangesAndConvergesAsTabled) {
    struct Case {
        const char* what;
        float got, want;
    };
    auto wrap = [](float a) {
        Math::ToPIRange(a);
        return a;
    };
    const Case cases[] = {
        {"ToPIRange 3pi/2", wrap(3 * Pi / 2), -Pi / 2},
        {"ToPIRange -3pi/2", wrap(-3 * Pi / 2), Pi / 2},
        {"ToPIRange 5pi: one wrap only", wrap(5 * Pi), 3 * Pi},
        {"ToPIRange inside", wrap(1), 1},
        {"Normalize empty range", Math::NormalizeValueInRange(5, 2, 2), 1},
        {"Normalize below", Math::NormalizeValueInRange(-1, 0, 10), 0},
        {"Normalize inside", Math::NormalizeValueInRange(2.5f, 0, 10), 0.25f},
        {"DeNormalize clamps", Math::DeNormalizeValueInRange(2, 1, 3), 3},
        {"Converge stops at target", Math::ConvergeToValue(10, 9.5f, 1, 1), 10},
        {"Converge from above", Math::ConvergeToValue(0, 3, 1, 1), 2},
        {"ExpN", Math::ExpN(2, 3), 8},
        {"LerpS3 at 0 gives b", Interpolation::LerpS3(1.0f, 5.0f, 0), 5},
        {"LerpS3 at 1 gives a", Interpolation::LerpS3(1.0f, 5.0f, 1), 1},
        {"LerpS2 at 0.25", Interpolation::LerpS2(60.0f, 40.0f, 0.25f), 54.0625f},
        {"LerpS at 0.5", Interpolation::LerpS(0.0f, 1.0f, 0.5f), 0.5f},
        {"Lerp is not clamped", Interpolation::Lerp(0, 10, 1.5f), 15},
        {"LerpExpN", Interpolation::LerpExpN(0, 1, 0.5f, 2), 0.25f},
        {"EaseInOutCubic half", Interpolation::EaseInOutCubic(1, 0, 10, 2), 5},
        {"Cubic at 0 gives y1", Interpolation::Cubic(0, 3, 7, 9, 0), 3},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;

    // Spherical and Cartesian forms are inverses for unit vectors.
    for (Vector3 d : {Vector3(0, 0, 1), Vector3(1, 0, 0), Vec3::Normalized(Vector3(1, 1, -2))}) {
        float rx, rz;
        Math::ToSpherical(d, rx, rz);
        Vector3 back;
        Math::ToCartesian(rx, rz, back);
        EXPECT_NEAR(Vec3::Distance(back, d), 0, 1e-5f) << ToString(d);
    }
    EXPECT_EQ(Math::VectorXZ(Vector3(0, 5, 0)), Vector3(0));
    Vector3 p = Interpolation::CatmullRom(Vector3(0), Vector3(1), Vector3(2), Vector3(3), 1);
    EXPECT_NEAR(p.x, 2, 1e-5f);
}

// The kit's damped follow has a speed limit; the camera's damped step has none, so from far away
// the kit's moves by at most maxSpeed · smoothTime worth of change while the camera's does not.
TEST(KitMath, SmoothDampKeepsItsSpeedLimitApartFromTheCamerasStep) {
    float v1 = 0, v2 = 0;
    float limited = engine::Mathf::SmoothDamp(0, 100, v1, 0.1f, 10, 0.02f);
    float free = Game::DampedStep(0, 100, v2, 0.1f, 0.02f);
    EXPECT_LT(limited, 2.0f);
    EXPECT_GT(free, 5.0f);
    // Neither passes its target.
    float v3 = 100;  // fast enough to overshoot: clamped, velocity cleared
    EXPECT_FLOAT_EQ(Game::DampedStep(0, 1, v3, 1, 0.1f), 1);
    EXPECT_FLOAT_EQ(v3, 0);
    // Vectors: passing is judged along the way to the target.
    Vector3 vel(100, 50, 0);
    Vector3 r = Game::DampedStep(Vector3(0), Vector3(1, 0, 0), vel, 1, 0.1f);
    EXPECT_EQ(r, Vector3(1, 0, 0));
    EXPECT_EQ(vel, Vector3(0));
    // Angles go the short way round.
    float va = 0;
    float a = Game::DampedStepAngle(350, 10, va, 0.1f, 0.02f);
    EXPECT_GT(a, 350);
}

TEST(KitRing, SegmentsAreClampedAndTheRingIsClosed) {
    struct Case {
        int asked, built;
    };
    for (Case c : {Case{2, 3}, Case{500, 100}, Case{50, 50}}) {
        Mesh mesh;
        Game::Kit::RingPrimitive::GenerateGeometry(mesh, 3, 2, 0.1f, c.asked);
        EXPECT_EQ(mesh.vertexCount(), 2 * c.built) << c.asked;
        ASSERT_EQ(mesh.triangles().size(), static_cast<std::size_t>(6 * c.built)) << c.asked;
        // The last segment wraps to the first pair.
        const auto& t = mesh.triangles();
        std::size_t last = 6 * (c.built - 1);
        EXPECT_EQ(t[last + 2], 1);
        EXPECT_EQ(t[last + 4], 0);
        EXPECT_EQ(mesh.normals()[0], Vector3(0, -1, 0));
    }
    Mesh mesh;
    Game::Kit::RingPrimitive::GenerateGeometry(mesh, 3, 2, 0.5f, 4);
    EXPECT_EQ(mesh.vertices()[0], Vector3(0, 0, 2));      // outer, angle 0: (a·sin, 0, b·cos)
    EXPECT_EQ(mesh.vertices()[1], Vector3(0, 0, 1.5f));   // inner
    EXPECT_NEAR(mesh.vertices()[2].x, 3, 1e-5f);          // outer, quarter turn
}

class KitScene : public CameraTest {};

TEST_F(KitScene, ATwentyFirstSphereTakesTheOneClosestToExpiry) {
    for (int i = 0; i < 20; ++i) Game::Kit::DebugDraw::Sphere(Vector3(static_cast<float>(i), 0, 0), 1, Color::red(), 100 + i);
    auto* draw = Game::Kit::DebugDraw::Instance();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->gameObject()->transform()->parent()->gameObject()->name(), "GameCamera");
    GameObject* shortest = nullptr;
    for (const auto& r : draw->objects())
        if (r.timer == 100) shortest = r.obj.get();
    ASSERT_NE(shortest, nullptr);
    Game::Kit::DebugDraw::Sphere(Vector3(0, 9, 0), 2, Color::blue(), 7);
    EXPECT_EQ(shortest->transform()->position(), Vector3(0, 9, 0));
    EXPECT_EQ(shortest->transform()->localScale(), Vector3(2));
    // Expired spheres go out and are reused first.
    Frames(9);
    EXPECT_FALSE(shortest->activeSelf());
    Game::Kit::DebugDraw::Sphere(Vector3(0, 1, 0), 1, Color::green(), 5);
    EXPECT_TRUE(shortest->activeSelf());
}

TEST(KitWidgets, NumberFieldsStopAtTheFirstTextThatIsNotANumber) {
    float v;
    EXPECT_TRUE(Game::Kit::GUIUtils::ParseFloat("2.5", v));
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_TRUE(Game::Kit::GUIUtils::ParseFloat(" -3 ", v));
    EXPECT_FLOAT_EQ(v, -3);
    for (const char* bad : {"abc", "", "1x", "nan", "inf"}) EXPECT_FALSE(Game::Kit::GUIUtils::ParseFloat(bad, v)) << bad;
}

TEST(KitProfiler, ResultLinesNameKeyMillisecondsAndMicroseconds) {
    Game::Kit::Profiler::Clear();
    Game::Kit::Profiler::Start("Camera");
    Game::Kit::Profiler::Stop("Camera");
    auto lines = Game::Kit::Profiler::GetResults();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Camera 0 [ms] | ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), " [us]");
    Game::Kit::Profiler::Clear();
}

TEST_F(KitScene, AssertLogsAndAsksForAPause) {
    Game::Kit::ObjectOps::pauseRequested() = false;
    Game::Kit::ObjectOps::Assert(true, "fine");
    EXPECT_FALSE(Game::Kit::ObjectOps::pauseRequested());
    Game::Kit::ObjectOps::Assert(false, "broken");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Assert! broken"));
    EXPECT_TRUE(Game::Kit::ObjectOps::pauseRequested());
    Game::Kit::ObjectOps::pauseRequested() = false;
    // Missing objects are ignored or read false.
    EXPECT_FALSE(Game::Kit::ObjectOps::IsActive(nullptr));
    Game::Kit::ObjectOps::SetActive(nullptr, true);
    Game::Kit::ObjectOps::SetVisible(nullptr, false, true);
}

}  // namespace
}  // namespace camera_test
