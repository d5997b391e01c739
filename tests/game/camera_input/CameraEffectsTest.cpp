// The camera effects on the rig's effect manager, stepped frame by frame at 0.02 s with the
// camera held still by the empty mode: the shared timing, Create and the list, the dip, the kick
// and the tremble with their faults mended (no mass, a zero span, a zero frame step), the seeded
// noise and the speed lines' depth.

#include <cmath>
#include <typeinfo>

#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/SmoothRandom.h"
#include "game/camera_input/SpeedEffect.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::CameraEffect;
using Game::CameraEffects;
using Game::EffectManager;
using State = CameraEffect::FadeState;

class CameraEffectsTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        LoadRig(Vector3(0, 0, 0));
        Frames(5);
        manager()->SetMode(Game::Modes::Type::None);
        Frames(80);  // past the switch's blend: nothing moves the camera now
        cam()->SetPositionAndRotation({0, 5, 0}, Quaternion(1, 0, 0, 0));
        Frame();
        Game::SmoothRandom::Seed(7);
    }
    EffectManager* effects() { return EffectManager::Instance(); }
    float Pitch() { return Mathf::DeltaAngle(0, Quat::EulerAngles(cam()->rotation()).x); }
};

TEST_F(CameraEffectsTest, TheTimingRunsFadeInFullFadeOutAndStopsOrLoops) {
    auto* e = effects()->Create<Game::Stomp>();
    e->Mass = 0;  // nothing moves; only the timing is watched
    e->Length = 1, e->FadeIn = 0.5f, e->FadeOut = 0.5f;
    e->Play();
    struct Sample {
        float at;
        State state;
        bool playing;
    } samples[] = {{0.2f, State::FadeIn, true}, {0.48f, State::FadeIn, true}, {0.52f, State::FadeOut, true},
                   {0.98f, State::FadeOut, true}, {1.02f, State::FadeOut, false}};
    float t = 0;
    for (const Sample& s : samples) {
        while (t + 1e-4f < s.at) {
            Frame();
            t += 0.02f;
        }
        SCOPED_TRACE(s.at);
        EXPECT_EQ(e->fadeState, s.state);  // no full phase: the fade-out test comes last and wins
        EXPECT_EQ(e->Playing, s.playing);
    }
    // Fades longer than the length are cut to it at play; Loop starts again at the end.
    e->FadeIn = 3, e->FadeOut = 2, e->Loop = true;
    e->Play();
    EXPECT_FLOAT_EQ(e->FadeIn, 1);
    EXPECT_FLOAT_EQ(e->FadeOut, 1);
    Frames(60);
    EXPECT_TRUE(e->Playing);
    EXPECT_NEAR(e->timeout, 0.2f, 0.03f);
    e->Stop();
    EXPECT_FALSE(e->Playing);
}

TEST_F(CameraEffectsTest, CreateGivesTheClassOfEachKindListedOnce) {
    struct Case {
        CameraEffects::Type type;
        const std::type_info& cls;
    } cases[] = {{CameraEffects::Type::Explosion, typeid(Game::ExplosionCFX)}, {CameraEffects::Type::Stomp, typeid(Game::Stomp)},
                 {CameraEffects::Type::Earthquake, typeid(Game::Earthquake)}, {CameraEffects::Type::Yes, typeid(Game::Yes)},
                 {CameraEffects::Type::No, typeid(Game::No)},             {CameraEffects::Type::FireKick, typeid(Game::FireKick)},
                 {CameraEffects::Type::SprintShake, typeid(Game::SprintShake)}};
    for (const Case& c : cases) {
        CameraEffect* e = effects()->Create(c.type);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(typeid(*e), c.cls);
        EXPECT_EQ(e->gameObject(), effects()->gameObject());
        EXPECT_EQ(e->viewCamera.get(), camera());
        EXPECT_EQ(effects()->Create(c.type), e);  // the scene's preset, not a second one
    }
    EXPECT_EQ(effects()->Create(static_cast<CameraEffects::Type>(7)), nullptr);
    // A kind added by Create is listed at once and not again on its first frame.
    DestroyImmediate(effects()->GetComponent<Game::Stomp>());
    auto* made = effects()->Create<Game::Stomp>();
    Frames(2);
    EXPECT_EQ(std::count_if(effects()->effects.begin(), effects()->effects.end(),
                            [&](const auto& e) { return e.get() == made; }), 1);
}

TEST_F(CameraEffectsTest, AHardLandingDipsTheCameraByAtMostItsLimitAndItComesBack) {
    auto* fall = effects()->Create<Game::Fall>();
    fall->ImpactVelocity = 15;
    fall->Play();
    float lowest = 5;
    for (int i = 0; i < 60; ++i) {
        const float before = cam()->position().y;
        Frame();
        lowest = std::min(lowest, cam()->position().y);
        cam()->SetPosition({0, before, 0});  // the mode would place it afresh
    }
    EXPECT_LT(lowest, 4.9f);
    EXPECT_GT(lowest, 5 - fall->DistanceMax);
    EXPECT_FLOAT_EQ(fall->DistanceMax, 2);  // faster than 10 m/s: up to 2 m
    EXPECT_FALSE(fall->Playing);
}

TEST_F(CameraEffectsTest, ASpringWithoutMassAndAKickWithoutAWayBackStayFinite) {
    auto* stomp = effects()->Create<Game::Stomp>();
    stomp->Mass = 0, stomp->Distance = 1, stomp->Strength = 10;
    stomp->Play();
    Frames(10);
    EXPECT_FLOAT_EQ(cam()->position().y, 5);
    stomp->Stop();
    auto* kick = effects()->Create<Game::FireKick>();
    kick->Length = 0.2f, kick->KickTime = 0.2f, kick->KickAngle = 3;
    kick->Play();
    Frames(15);
    EXPECT_FALSE(std::isnan(cam()->rotation().x));
    EXPECT_NEAR(Pitch(), 0, 0.01f);  // back where it was
}

TEST_F(CameraEffectsTest, AKickStartsAtItsFullAngleWithoutKickTimeAndEasesBack) {
    auto* kick = effects()->Create<Game::FireKick>();
    kick->Length = 0.5f, kick->KickTime = 0, kick->KickAngle = 4;
    kick->Play();
    Frame();
    EXPECT_NEAR(Pitch(), -4, 0.1f);  // up: negative pitch
    Frames(10);
    EXPECT_GT(Pitch(), -3.9f);
    EXPECT_LT(Pitch(), -0.1f);
    Frames(20);
    EXPECT_NEAR(Pitch(), 0, 0.01f);
}

// A gun firing faster than the kick lasts plays it again mid-way: the view stays kicked by at most
// one angle and comes back when the firing stops.
TEST_F(CameraEffectsTest, AKickPlayedAgainBeforeItIsBackLeavesNothingBehind) {
    auto* kick = effects()->Create<Game::FireKick>();
    kick->Length = 1, kick->KickTime = 0, kick->KickAngle = 2;
    for (int shot = 0; shot < 40; ++shot) {
        kick->Play();
        Frames(3);
        EXPECT_GT(Pitch(), -2.01f) << shot;
    }
    Frames(60);
    EXPECT_NEAR(Pitch(), 0, 0.01f);
}

TEST_F(CameraEffectsTest, AtAZeroStepNoEffectAdvancesOrMovesTheCamera) {
    auto* fall = effects()->Create<Game::Fall>();
    fall->ImpactVelocity = 15;
    fall->Play();
    Frames(3);
    const Vector3 at = cam()->position();
    const float timeout = fall->timeout;
    for (int i = 0; i < 50; ++i) Frame(0);
    EXPECT_EQ(cam()->position(), at);
    EXPECT_FLOAT_EQ(fall->timeout, timeout);
}

TEST_F(CameraEffectsTest, TheSprintTrembleUndoesItsLastTurnEachFrame) {
    auto* shake = effects()->Create<Game::SprintShake>();
    const Vector3 base = Quat::EulerAngles(cam()->rotation());
    shake->Play();
    float largest = 0;
    for (int i = 0; i < 100; ++i) {
        Frame();
        // The camera shows about this frame's offset, never a growing sum of them.
        const Vector3 e = Quat::EulerAngles(cam()->rotation());
        EXPECT_NEAR(Mathf::DeltaAngle(base.x, e.x), shake->diff.x, 0.1f);
        EXPECT_NEAR(Mathf::DeltaAngle(base.y, e.y), shake->diff.y, 0.1f);
        largest = std::max(largest, std::fabs(shake->diff.x) + std::fabs(shake->diff.y));
    }
    EXPECT_GT(largest, 0.01f);
    EXPECT_LT(largest, 2 * shake->Size);
    EXPECT_TRUE(shake->Playing);  // the preset loops
    shake->Stop();
    EXPECT_FALSE(shake->Playing);
}

TEST(SmoothRandom, ASeedGivesOneSequenceAndTheOctavesWeighTheSame) {
    Game::FractalNoise a(1.27f, 2.04f, 8.36f, 42), b(1.27f, 2.04f, 8.36f, 42), c(1.27f, 2.04f, 8.36f, 43);
    bool differs = false;
    for (float x = 0; x < 3; x += 0.37f) {
        EXPECT_FLOAT_EQ(a.HybridMultifractal(x, 15.73f, 0), b.HybridMultifractal(x, 15.73f, 0));
        differs |= a.HybridMultifractal(x, 15.73f, 0) != c.HybridMultifractal(x, 15.73f, 0);
        EXPECT_LT(std::fabs(a.HybridMultifractal(x, 0.2f, 0)), 1.0f);
    }
    EXPECT_TRUE(differs);
    // The gradient noise is 0 on its lattice points.
    Game::Perlin p(1);
    EXPECT_FLOAT_EQ(p.Noise(0, 0), 0);
    EXPECT_FLOAT_EQ(p.Noise(3, 5), 0);
    EXPECT_NE(p.Noise(0.5f, 0.25f), 0);
}

TEST(SpeedLines, TheirDepthFollowsTheSpeedBetweenFiveAndTwentyMetresASecond) {
    struct Case {
        float speed, z;
    } cases[] = {{0, -8}, {5, -8}, {12.5f, -6}, {20, -4}, {40, -4}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Game::SpeedEffect::LocalZFor(c.speed, -8, -4), c.z) << c.speed;
}

}  // namespace
}  // namespace camera_test
