// Start precedes every other per-frame hook, physics callbacks included: a behaviour enabled
// inside a physics step, or by an earlier callback of the same batch, starts before its first
// trigger or collision callback.

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace physics_test;
using Strings = std::vector<std::string>;

namespace {

using skyline_test::Journal;

class Witness : public Behaviour {
public:
    std::string label = "W";
    void Start() override { Journal().push_back(label + ".Start"); }
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void OnTriggerEnter(Collider*) override { Journal().push_back(label + ".TriggerEnter"); }
    void OnCollisionEnter(const Collision&) override { Journal().push_back(label + ".CollisionEnter"); }
};

// Runs a callable in its next FixedUpdate, or in its next trigger enter.
class Hook : public Behaviour {
public:
    std::function<void()> fixed, enter;
    void FixedUpdate() override {
        if (auto f = std::exchange(fixed, nullptr)) f();
    }
    void OnTriggerEnter(Collider*) override {
        if (auto f = std::exchange(enter, nullptr)) f();
    }
};

class StartBeforeCallbacks : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
    }
};

const float kRates[] = {0.02f, 1.0f / 60.0f};

}  // namespace

TEST_F(StartBeforeCallbacks, AnObjectActivatedInAStepStartsBeforeItsTriggerEnter) {
    for (float dt : kRates) {
        SCOPED_TRACE(dt == 0.02f ? "0.02 s frames" : "60 fps over 50 Hz physics");
        World::Reset();
        SetUp();
        Trigger("Zone", {0, 0, 0}, {2, 2, 2});
        auto* ball = Ball("Ball", {0, 0, 0});
        Body(ball)->SetUseGravity(false);
        ball->AddComponent<Witness>();
        ball->SetActive(false);
        auto* hook = GameObject::Create("Hook")->AddComponent<Hook>();
        Frames(3, dt);
        Journal().clear();
        hook->fixed = [ball] { ball->SetActive(true); };
        Frames(3, dt);
        EXPECT_EQ(Journal(), (Strings{"W.OnEnable", "W.Start", "W.TriggerEnter"}));
    }
}

TEST_F(StartBeforeCallbacks, AnObjectActivatedInAStepStartsBeforeItsCollisionEnter) {
    for (float dt : kRates) {
        SCOPED_TRACE(dt == 0.02f ? "0.02 s frames" : "60 fps over 50 Hz physics");
        World::Reset();
        SetUp();
        Ground();
        auto* ball = Ball("Ball", {0, 0.49f, 0});
        ball->AddComponent<Witness>();
        ball->SetActive(false);
        auto* hook = GameObject::Create("Hook")->AddComponent<Hook>();
        Frames(2, dt);
        Journal().clear();
        hook->fixed = [ball] { ball->SetActive(true); };
        Frames(10, dt);
        ASSERT_GE(Journal().size(), 3u);
        EXPECT_EQ(Strings(Journal().begin(), Journal().begin() + 3),
                  (Strings{"W.OnEnable", "W.Start", "W.CollisionEnter"}));
    }
}

TEST_F(StartBeforeCallbacks, ABehaviourEnabledByAnEarlierCallbackOfTheBatchStartsFirst) {
    for (float dt : kRates) {
        SCOPED_TRACE(dt == 0.02f ? "0.02 s frames" : "60 fps over 50 Hz physics");
        World::Reset();
        SetUp();
        // Two bodies in one zone: the first enter switches on a witness on a second zone that
        // the other body's enter, later in the same batch, reaches.
        auto* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
        auto* hook = zone->AddComponent<Hook>();
        auto* other = Trigger("Other", {10, 0, 0}, {2, 2, 2});
        auto* witness = other->AddComponent<Witness>();
        witness->SetEnabled(false);
        Frames(2, dt);
        Journal().clear();
        hook->enter = [witness] { witness->SetEnabled(true); };
        auto* a = Ball("A", {0, 0, 0});
        auto* b = Ball("B", {10, 0, 0});
        Body(a)->SetUseGravity(false);
        Body(b)->SetUseGravity(false);
        Frames(3, dt);
        EXPECT_EQ(Journal(), (Strings{"W.OnEnable", "W.Start", "W.TriggerEnter"}));
    }
}
