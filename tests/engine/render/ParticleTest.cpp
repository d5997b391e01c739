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
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        return ps;
    }
};

// Frames of 0.02 s; checks fall between particle births and deaths.
TEST_F(Particles, EmissionCountsFollowRateBurstsDelayDurationAndLifetime) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> setup;
        int frames;
        int count;
        bool playing;
    } cases[] = {
        {"rate over half a second", [](ParticleSystem&) {}, 25, 5, true},
        {"rate, lifetime 1: after 1 s", [](ParticleSystem& p) { p.main.startLifetime = 1; }, 52, 10, true},
        {"rate, lifetime 1: steady", [](ParticleSystem& p) { p.main.startLifetime = 1; }, 152, 10, true},
        {"waiting for the start delay", [](ParticleSystem& p) { p.main.startDelay = 0.5f; }, 20, 0, true},
        {"after the start delay", [](ParticleSystem& p) { p.main.startDelay = 0.5f; }, 52, 5, true},
        {"one shot, emitting over", [](ParticleSystem& p) {
             p.main.loop = false;
             p.main.duration = 1;
             p.main.startLifetime = 0.5f;
         }, 57, 4, true},
        {"one shot, all dead", [](ParticleSystem& p) {
             p.main.loop = false;
             p.main.duration = 1;
             p.main.startLifetime = 0.5f;
         }, 80, 0, false},
        {"burst at the start", [](ParticleSystem& p) {
             p.emission.rateOverTime = 0;
             p.emission.bursts = {{0, 30}};
             p.main.loop = false;
             p.main.duration = 1;
             p.main.startLifetime = 2;
         }, 75, 30, true},
        {"burst again each cycle", [](ParticleSystem& p) {
             p.emission.rateOverTime = 0;
             p.emission.bursts = {{0.5f, 7}};
             p.main.duration = 1;
             p.main.startLifetime = 1.2f;
         }, 80, 14, true},
        {"looping cycle far shorter than a frame", [](ParticleSystem& p) {
             p.emission.rateOverTime = 0;
             p.emission.bursts = {{0, 1}};
             p.main.duration = 1e-12f;
             p.main.maxParticles = 50;
         }, 3, 50, true},
        {"capped by maxParticles", [](ParticleSystem& p) {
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
        EXPECT_EQ(ps->isStopped(), !c.playing) << c.name;
        Destroy(ps->gameObject());
    }
}

TEST_F(Particles, EmitAddsParticlesInAnyStateAndTheyLiveTheirLifetime) {
    ParticleSystem* ps = MakeSystem("fx");
    ps->main.startLifetime = 0.5f;
    ps->main.maxParticles = 8;
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->isStopped()) << "emitting by hand does not start the system";
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 8);
    Frames(20);
    EXPECT_EQ(ps->particleCount(), 8);
    Frames(6);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, GameTimeDrivesParticlesSoPausingTheGameFreezesThem) {
    ParticleSystem* ps = MakeSystem("fx");
    ps->main.startLifetime = 0.5f;
    ps->Emit(3);
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(ps->particleCount(), 3);
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    Frames(10);
    ps->Pause();
    int held = ps->particleCount();
    Frames(50);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_EQ(ps->particleCount(), held);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
}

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

    parent->Stop();  // stops emitting; the particles run out
    EXPECT_FALSE(child->isEmitting());
    EXPECT_EQ(child->particleCount(), 5);
    child->Play(false);
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandchild->isStopped());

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
    EXPECT_TRUE(spark->isStopped());
    Frames(5);
    EXPECT_EQ(root->particleCount(), 1);
}

// ---------------------------------------------------------------- trails

TEST_F(Particles, TrailsRecordTheMovingObjectAndDropOldPoints) {
    GameObject* go = GameObject::Create("rocket");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.11f;
    trail->minVertexDistance = 0.5f;
    Frame();
    EXPECT_EQ(trail->positionCount(), 1);
    Frames(3);
    EXPECT_EQ(trail->positionCount(), 1) << "a resting object adds no points";
    for (int i = 1; i <= 10; ++i) {
        go->transform()->SetPosition({static_cast<float>(i), 0, 0});
        Frame();
    }
    EXPECT_EQ(trail->positionCount(), 6) << "points of the last 0.11 s";
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vector3(10, 0, 0));
    EXPECT_EQ(trail->GetPosition(0), Vector3(5, 0, 0));

    trail->emitting = false;
    go->transform()->SetPosition({20, 0, 0});
    Frames(10);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    Frame();
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
