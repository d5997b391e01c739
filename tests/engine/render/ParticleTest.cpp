/*
 * Each test builds a particle system or a trail, lets a set number of engine frames pass, and
 * compares what is alive with a count or position worked out by hand. MakeSystem hands out a
 * system that is stopped and empty, so a test can set its modules first and then start the clock
 * with Play or Emit. Time moves only through Frame and Frames, which makes frames times 0.02 s the
 * age used in the sums. The first tests cover emission, play state and child systems, then come
 * trails, and the last ones check motion, shapes, look and random numbers.
 */
#include <functional>

#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

class Particles : public skyline_test::EngineTest {
protected:
    // Made inside no build scope, so the system starts (playOnAwake) as it is added; callers
    // set modules, then Play again from a stopped state where timing matters.
    ParticleSystem* MakeSystem(const std::string& name, Transform* parent = nullptr) {
        auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        // The first argument keeps the stop to this system alone, and the clearing mode also drops
        // particles at once instead of letting them run out, so every test starts from zero.
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        return ps;
    }
};

// Frames of 0.02 s; checks fall between particle births and deaths.
TEST_F(Particles, EmissionCountsFollowRateBurstsDelayDurationAndLifetime) {
    // One system per case: setup runs while it is stopped, then Play and the given frames follow.
    // The untouched rate gives 10 particles a second, so 25 frames or 0.5 s make 5. With a
    // lifetime of 1 s, 152 frames or 3.04 s have made 30, of which 20 are dead.
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> setup;
        int frames;
        int count;
        // Playing covers more than emitting: it is true during the start delay, and for a one shot
        // until the last particle has died.
        bool playing;
    } cases[] = {
        {"rate over half a second", [](ParticleSystem&) {}, 25, 5, true},
        {"rate, lifetime 1: after 1 s", [](ParticleSystem& p) { p.main.startLifetime = 1; }, 52, 10, true},
        {"rate, lifetime 1: steady", [](ParticleSystem& p) { p.main.startLifetime = 1; }, 152, 10, true},
        {"waiting for the start delay", [](ParticleSystem& p) { p.main.startDelay = 0.5f; }, 20, 0, true},
        {"after the start delay", [](ParticleSystem& p) { p.main.startDelay = 0.5f; }, 52, 5, true},
        {"one shot, emitting over", [](ParticleSystem& p) {
             // 57 frames are 1.14 s. Births end at 1 s, and with a lifetime of 0.5 s only those
             // from 0.7, 0.8, 0.9 and 1.0 s are left, which makes 4.
             p.main.loop = false;
             p.main.duration = 1;
             p.main.startLifetime = 0.5f;
         }, 57, 4, true},
        {"one shot, all dead", [](ParticleSystem& p) {
             // The same one shot at 1.6 s: the last particle, born at 1 s, died at 1.5 s, and with
             // it the system went from playing to stopped.
             p.main.loop = false;
             p.main.duration = 1;
             p.main.startLifetime = 0.5f;
         }, 80, 0, false},
        {"burst at the start", [](ParticleSystem& p) {
             // At 1.5 s the 1 s duration is over, but the 30 burst particles live for 2 s and keep
             // the system playing.
             p.emission.rateOverTime = 0;
             p.emission.bursts = {{0, 30}};
             p.main.loop = false;
             p.main.duration = 1;
             p.main.startLifetime = 2;
         }, 75, 30, true},
        {"burst again each cycle", [](ParticleSystem& p) {
             // The bursts come at 0.5 s and 1.5 s. The check at 1.6 s falls before the first 7 die
             // at 1.7 s, so both bursts count.
             p.emission.rateOverTime = 0;
             p.emission.bursts = {{0.5f, 7}};
             p.main.duration = 1;
             p.main.startLifetime = 1.2f;
         }, 80, 14, true},
        {"looping cycle far shorter than a frame", [](ParticleSystem& p) {
             // One 0.02 s frame holds about 20 billion of these cycles. Emission has to give up at
             // maxParticles, since stepping through every cycle would in practice never end.
             p.emission.rateOverTime = 0;
             p.emission.bursts = {{0, 1}};
             p.main.duration = 1e-12f;
             p.main.maxParticles = 50;
         }, 3, 50, true},
        {"capped by maxParticles", [](ParticleSystem& p) {
             // 0.2 s at 1000 a second would make 200 particles, and the cap keeps 12.
             p.emission.rateOverTime = 1000;
             p.main.maxParticles = 12;
         }, 10, 12, true},
    };
    for (auto& c : cases) {
        ParticleSystem* ps = MakeSystem(c.name);
        c.setup(*ps);
        ps->Play();
        Frames(c.frames);
        EXPECT_EQ(ps->particleCount(), c.count) << c.name;
        EXPECT_EQ(ps->isPlaying(), c.playing) << c.name;
        // No case pauses its system, so stopped must be the exact opposite of playing here.
        EXPECT_EQ(ps->isStopped(), !c.playing) << c.name;
        Destroy(ps->gameObject());
    }
}

TEST_F(Particles, EmitAddsParticlesInAnyStateAndTheyLiveTheirLifetime) {
    ParticleSystem* ps = MakeSystem("fx");
    ps->main.startLifetime = 0.5f;
    ps->main.maxParticles = 8;
    // By-hand emission obeys the same cap: 5 and 5 more make 10, of which 8 are kept.
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->isStopped()) << "emitting by hand does not start the system";
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 8);
    // 0.4 s is still inside the 0.5 s lifetime. The 6 frames after it bring the age to 0.52 s, so
    // the particles of a stopped system must age and die too.
    Frames(20);
    EXPECT_EQ(ps->particleCount(), 8);
    Frames(6);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, GameTimeDrivesParticlesSoPausingTheGameFreezesThem) {
    ParticleSystem* ps = MakeSystem("fx");
    ps->main.startLifetime = 0.5f;
    ps->Emit(3);
    // At time scale 0 the 100 frames add no game time, so particles with a 0.5 s lifetime are all
    // still there. Back at scale 1, 30 frames are 0.6 s and outlast them.
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(ps->particleCount(), 3);
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    Frames(10);
    ps->Pause();
    // The pause lasts 50 frames or 1 s, twice the lifetime, so an unchanged count means that
    // neither births nor deaths went on.
    int held = ps->particleCount();
    Frames(50);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_EQ(ps->particleCount(), held);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
}

// The three systems form a chain, so the grandchild shows whether a call goes all the way down or
// only to direct children. Without an argument Play, Stop and Clear include the children, and
// false limits them to the system itself.
TEST_F(Particles, PlayStopAndClearReachChildSystemsUnlessToldOtherwise) {
    ParticleSystem* parent = MakeSystem("parent");
    ParticleSystem* child = MakeSystem("child", parent->transform());
    ParticleSystem* grandchild = MakeSystem("grandchild", child->transform());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandchild->isPlaying());
    Frames(25);
    EXPECT_EQ(grandchild->particleCount(), 5);

    parent->Stop(false);
    EXPECT_TRUE(parent->isStopped());
    EXPECT_TRUE(child->isPlaying());

    // The parent is already stopped by the call above, yet this one must still be passed on to its
    // children.
    parent->Stop();  // stops emitting; the particles run out
    EXPECT_FALSE(child->isEmitting());
    EXPECT_EQ(child->particleCount(), 5);
    // Restarting the child alone leaves the grandchild stopped, although that one still holds its
    // old particles.
    child->Play(false);
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandchild->isStopped());

    // Clearing must also reach the grandchild, which is already stopped and only has leftovers.
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_EQ(grandchild->particleCount(), 0);

    grandchild->Emit(4);
    child->Clear(false);
    EXPECT_EQ(grandchild->particleCount(), 4);
    parent->Clear();
    EXPECT_EQ(grandchild->particleCount(), 0);
}

TEST_F(Particles, DeactivatingTheObjectStopsAndClearsAndActivationReplaysPlayOnAwake) {
    ParticleSystem* root = MakeSystem("muzzle");
    ParticleSystem* spark = MakeSystem("spark", root->transform());
    // The spark is started through its parent's Play below, not by itself. That lets the
    // reactivation further down tell the two ways of starting apart.
    spark->main.playOnAwake = false;
    root->Play();
    Frames(25);
    ASSERT_EQ(root->particleCount(), 5);

    root->gameObject()->SetActive(false);
    EXPECT_TRUE(root->isStopped());
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_EQ(spark->particleCount(), 0);
    Frames(10);
    EXPECT_EQ(root->particleCount(), 0) << "inactive systems do not run";

    root->gameObject()->SetActive(true);
    EXPECT_TRUE(root->isPlaying());
    // Activation asks each system for its own playOnAwake. The root's restart is not passed on to
    // children the way a call to Play is.
    EXPECT_TRUE(spark->isStopped());
    // 5 frames are 0.1 s, time for one birth at 10 a second, so the system began again from zero.
    Frames(5);
    EXPECT_EQ(root->particleCount(), 1);
}

// ---------------------------------------------------------------- trails

TEST_F(Particles, TrailsRecordTheMovingObjectAndDropOldPoints) {
    GameObject* go = GameObject::Create("rocket");
    auto* trail = go->AddComponent<TrailRenderer>();
    // The limit lies between 5 and 6 frames of age (0.10 and 0.12 s), so rounding cannot decide
    // whether a point is kept.
    trail->time = 0.11f;
    trail->minVertexDistance = 0.5f;
    Frame();
    EXPECT_EQ(trail->positionCount(), 1);
    Frames(3);
    EXPECT_EQ(trail->positionCount(), 1) << "a resting object adds no points";
    // Each step of 1 is more than minVertexDistance, so every frame adds a point. At the end the
    // points aged 0 to 0.10 s remain, which are x = 5 to 10, stored oldest first.
    for (int i = 1; i <= 10; ++i) {
        go->transform()->SetPosition({static_cast<float>(i), 0, 0});
        Frame();
    }
    EXPECT_EQ(trail->positionCount(), 6) << "points of the last 0.11 s";
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vector3(10, 0, 0));
    EXPECT_EQ(trail->GetPosition(0), Vector3(5, 0, 0));

    // With emitting off the jump to x = 20 adds no point, while the old ones go on ageing and are
    // gone after 0.2 s.
    trail->emitting = false;
    go->transform()->SetPosition({20, 0, 0});
    Frames(10);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    Frame();
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}


// ---------------------------------------------------------------- the simulation

TEST_F(Particles, ParticlesFlyFromTheirEmitterAndFallWithTheirGravity) {
    ParticleSystem* ps = MakeSystem("Jet");
    ps->transform()->SetPosition({1, 2, 3});
    ps->transform()->SetEulerAngles({0, 90, 0});  // +z turns to +x
    ps->shape.enabled = false;                   // from the centre along the system's +z
    ps->main.startSpeed = 5;
    ps->main.startLifetime = 10;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->Emit(1);
    Frames(50);  // 1 s
    ASSERT_EQ(ps->particleCount(), 1);
    // 1 s at speed 5 along the turned axis takes x from 1 to 6 and leaves y and z alone.
    Vector3 p = ps->WorldPosition(ps->particles()[0]);
    EXPECT_NEAR(p.x, 6, 1e-3);
    EXPECT_NEAR(p.y, 2, 1e-3);
    EXPECT_NEAR(p.z, 3, 1e-3);

    // World particles stay where they are when the emitter moves; local ones go with it.
    ps->transform()->SetPosition({100, 2, 3});
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, 6, 1e-3);
    ps->main.simulationSpace = ParticleSystemSimulationSpace::Local;
    // The living particle was made in world space, so it is dropped and a new one is emitted under
    // the local setting.
    ps->Clear();
    ps->Emit(1);
    Frames(50);
    // The particle is 5 units along +x from its emitter, so moving the emitter to 200 must show it
    // at 205.
    ps->transform()->SetPosition({200, 2, 3});
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, 205, 1e-3);

    // Gravity: v = g t, drop = g t^2 / 2 (summed per frame, so a little more).
    ps->Clear();
    ps->main.startSpeed = 0;
    ps->main.gravityModifier = 1;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->Emit(1);
    Frames(50);
    const auto& fell = ps->particles()[0];
    EXPECT_NEAR(fell.velocity.y, -9.81f, 1e-3);
    // Adding up 50 frames gives a drop of about 5.00 against the exact 4.905, which the 0.15
    // tolerance allows for.
    EXPECT_NEAR(ps->WorldPosition(fell).y, 2 - 0.5f * 9.81f, 0.15f);
}

TEST_F(Particles, ShapesPlaceAndAimTheParticles) {
    ParticleSystem* ps = MakeSystem("Spray");
    // With a speed of 1 the velocity is also the direction, so its z can be compared directly with
    // the cosine of the cone's angle.
    ps->main.startSpeed = 1;
    ps->main.maxParticles = 500;
    using S = ParticleSystemShapeType;
    struct Case {
        S shape;
        float radius, angle;
    } cases[] = {{S::Cone, 2, 30}, {S::Sphere, 1.5f, 0}, {S::Hemisphere, 1, 0}, {S::Circle, 3, 0}, {S::Box, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        ps->Clear();
        ps->shape.shapeType = c.shape;
        ps->shape.radius = c.radius;
        ps->shape.angle = c.angle;
        ps->shape.boxSize = {2, 4, 6};
        // No frame runs before the checks, so the positions are still those of birth.
        ps->Emit(200);
        for (const auto& p : ps->particles()) {
            float speed = Vec3::Magnitude(p.velocity);
            EXPECT_NEAR(speed, 1, 1e-4);
            switch (c.shape) {
                case S::Cone:
                    EXPECT_NEAR(p.position.z, 0, 1e-6);
                    EXPECT_LE(std::hypot(p.position.x, p.position.y), 2 + 1e-4);
                    EXPECT_GE(p.velocity.z, std::cos(30 * Mathf::Deg2Rad) - 1e-4) << "within the cone";
                    break;
                case S::Sphere: EXPECT_LE(Vec3::Magnitude(p.position), 1.5f + 1e-4); break;
                case S::Hemisphere: EXPECT_GE(p.velocity.z, 0); break;
                case S::Circle:
                    EXPECT_NEAR(p.position.z, 0, 1e-6);
                    EXPECT_NEAR(p.velocity.z, 0, 1e-6);
                    break;
                case S::Box:
                    // Half of the box size {2, 4, 6} is the limit on each axis: 2 along y and 3
                    // along z.
                    EXPECT_LE(std::abs(p.position.y), 2 + 1e-4);
                    EXPECT_LE(std::abs(p.position.z), 3 + 1e-4);
                    break;
            }
        }
    }
}

TEST_F(Particles, ColourAndSizeFollowTheirLifeAndTheHierarchysScale) {
    ParticleSystem* ps = MakeSystem("Puff");
    ps->main.startLifetime = 2;
    ps->main.startColor = Color(1, 0.5f, 0, 1);
    ps->main.startSize = 2;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.keys = {{0, Color::white()}, {1, Color(1, 1, 1, 0)}};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0.5f);
    ps->transform()->SetLocalScale({3, 3, 3});
    ps->Emit(1);
    Frames(50);  // halfway through its life
    const auto& p = ps->particles()[0];
    // At half its life the gradient gives white with alpha 0.5. Multiplied by the start colour,
    // green stays 0.5 and alpha becomes 0.5.
    Color c = ps->CurrentColor(p);
    EXPECT_NEAR(c.g, 0.5f, 1e-4);
    EXPECT_NEAR(c.a, 0.5f, 1e-3);
    EXPECT_NEAR(ps->CurrentSize(p), 2 * 3 * 0.75f, 1e-3) << "start size x hierarchy scale x the curve at 0.5";
    // The scaling mode is read when the size is asked for, so the living particle goes from 4.5 to
    // 1.5 without another frame.
    ps->main.scalingMode = ParticleSystemScalingMode::Shape;
    EXPECT_NEAR(ps->CurrentSize(p), 2 * 0.75f, 1e-3);
    Bounds b = ps->particleBounds();
    EXPECT_TRUE(b.Contains(ps->WorldPosition(p)));
}

TEST_F(Particles, EmittingNeverChangesTheGamesRandomNumbers) {
    // The first value after seed 99 is noted and the seed set again. Any draw from Random by the
    // particles would move the sequence on and change the value read at the end.
    Random::InitState(99);
    float expected = Random::value();
    Random::InitState(99);
    ParticleSystem* ps = MakeSystem("Sparks");
    ps->Play();
    ps->emission.rateOverTime = 500;
    ps->Emit(100);
    Frames(10);
    // More than the 100 emitted by hand means that the rate also ran, so both ways of emitting are
    // covered.
    EXPECT_GT(ps->particleCount(), 100);
    EXPECT_EQ(Random::value(), expected);
}

}  // namespace
