// The autopilot's rules over tables of inputs, on bare objects: the sensors' say on throttle and
// steering, the stuck manoeuvre step by step, the waypoint tour's start (the traffic never calls
// it, so it is checked here alone) and which bodies in a sensor count as obstacles.

#include <cmath>
#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/vehicles/Autopilot.h"
#include "tests/support/Fixtures.h"

namespace {

using namespace engine;
using Game::Vehicles::Autopilot;
using Sensor = Autopilot::Sensor;

class AutopilotRules : public skyline_test::EngineTest {
protected:
    Autopilot* Pilot() { return GameObject::Create("Autopilot")->AddComponent<Autopilot>(); }
};

TEST_F(AutopilotRules, SensorsShapeThrottleAndSteering) {
    struct Case {
        const char* what;
        bool front, left, right, leftBlock, rightBlock;
        float speedMs, shouldBe, steerIn;
        float throttle, steer;
    };
    const Case cases[] = {
        {"free road, below the target", false, false, false, false, false, 0, 20, 0.2f, 1, 0.2f},
        {"free road, 2 km/h short", false, false, false, false, false, 5, 20, 0, 0.4f, 0},
        {"above the target brakes", false, false, false, false, false, 10, 20, 0, -1, 0},
        // Blocked ahead: the target becomes 95 % of the current speed.
        {"front blocked holds 95 %", true, false, false, false, false, 10, 100, 0, (36 * 0.95f - 36) / 5, 0},
        {"left sensor steers right", false, true, false, false, false, 0, 0, 0, 0, 0.5f},
        {"right sensor steers left", false, false, true, false, false, 0, 0, 0, 0, -0.5f},
        {"left wins over right", false, true, true, false, false, 0, 0, 0, 0, 0.5f},
        {"right blocked: no steering right", false, false, false, false, true, 0, 0, 0.8f, 0, 0},
        {"left blocked: no steering left", false, false, false, true, false, 0, 0, -0.8f, 0, 0},
        {"both blocked clamp to straight", false, false, false, true, true, 0, 0, 0.7f, 0, 0},
        {"left with the right blocked steers no right", false, true, false, false, true, 0, 0, 0, 0, 0},
        {"right with the left blocked steers no left", false, false, true, true, false, 0, 0, 0, 0, 0},
        {"steering clamped to one", false, true, false, false, false, 0, 0, 0.9f, 0, 1},
    };
    Autopilot* pilot = Pilot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pilot->frontS = c.front;
        pilot->leftS = c.left;
        pilot->rightS = c.right;
        pilot->leftBlockS = c.leftBlock;
        pilot->rightBlockS = c.rightBlock;
        pilot->speed = c.speedMs;
        float throttle = 7, steer = c.steerIn;
        pilot->ProceedSensors(c.shouldBe, throttle, steer);
        EXPECT_NEAR(throttle, c.throttle, 1e-4f);
        EXPECT_NEAR(steer, c.steer, 1e-4f);
    }
    // While stuck the sensors leave the steering alone and the throttle at 0.
    pilot->isStacked = true;
    pilot->leftS = true;
    float throttle = 7, steer = 0.3f;
    pilot->ProceedSensors(50, throttle, steer);
    EXPECT_EQ(throttle, 0);
    EXPECT_FLOAT_EQ(steer, 0.3f);
}

// Stuck from a timer just above 3 s: the car backs with one lock for most of the first two
// seconds and pulls forward with the other lock in the last; then it is free, and the lock it
// chose on the freeing step stays for the next time.
TEST_F(AutopilotRules, AStuckCarBacksOutThenPullsForward) {
    Autopilot* pilot = Pilot();
    pilot->isStacked = true;
    pilot->stackTimer = 3.01f;
    int back = 0, forward = 0, steps = 0;
    bool sameLockBack = true, otherLockForward = true;
    while (pilot->isStacked && steps < 1000) {
        float throttle = 0, steer = 0;  // straight ahead: the sign of 0 is +1, so it backs at -1
        Frame();
        pilot->ProceedStack(throttle, steer);
        ++steps;
        if (throttle < 0) {
            ++back;
            sameLockBack = sameLockBack && steer == -1;
        } else {
            ++forward;
            otherLockForward = otherLockForward && steer == 1;
        }
    }
    EXPECT_FALSE(pilot->isStacked);
    EXPECT_NEAR(steps * 0.02f, 3.0f, 0.1f);
    EXPECT_NEAR(back * 0.02f, 2.0f, 0.1f);
    EXPECT_NEAR(forward * 0.02f, 1.0f, 0.1f);
    EXPECT_TRUE(sameLockBack);
    EXPECT_TRUE(otherLockForward);
    EXPECT_EQ(pilot->stackSteerSign, -1) << "chosen again on the freeing step and kept";
    // Not stuck: nothing changes.
    float throttle = 0.4f, steer = 0.2f;
    pilot->ProceedStack(throttle, steer);
    EXPECT_FLOAT_EQ(throttle, 0.4f);
    EXPECT_FLOAT_EQ(steer, 0.2f);
}

TEST_F(AutopilotRules, AWaypointTourStartsAtTheNearestPointAndNeedsTwo) {
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        int index;
        bool destinationSet;
    };
    const Case cases[] = {
        {"one point never sets a destination", {{50, 0, 0}}, 0, false},
        {"the nearest of three", {{50, 0, 0}, {4, 0, 1}, {-30, 0, 0}}, 1, true},
        {"the first of two equals", {{0, 0, 9}, {9, 0, 0}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Autopilot* pilot = Pilot();
        auto* body = GameObject::Create("Car")->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        Frame();
        pilot->InitWaypointTour(c.points, body);
        EXPECT_EQ(pilot->tactic, Autopilot::Tactic::WaypointTour);
        EXPECT_TRUE(pilot->IsWorking());
        EXPECT_EQ(pilot->waypointIndex, c.index);
        EXPECT_EQ(pilot->lastTimeSetDestination > -1000, c.destinationSet);
        // Without a vehicle the top speed is 100 km/h: 20 to 69 % of it.
        EXPECT_GE(pilot->cruiseVel, 20);
        EXPECT_LT(pilot->cruiseVel, 70);
    }
}

// A collider without a body always counts; a body only when it does not move away fast enough
// for the distance between the two.
TEST_F(AutopilotRules, SensorsIgnoreBodiesThatMoveAwayFastEnough) {
    Autopilot* pilot = Pilot();
    auto* own = GameObject::Create("Car")->AddComponent<Rigidbody>();
    own->SetUseGravity(false);
    pilot->Init(Autopilot::Tactic::Chase, own);
    auto* wall = GameObject::Create("Wall")->AddComponent<BoxCollider>();
    wall->transform()->SetPosition({0, 0, 30});
    pilot->OnSensorStay(wall, Sensor::Front);
    EXPECT_TRUE(pilot->frontS);

    struct Case {
        const char* what;
        float ahead, otherSpeed;
        bool counts;
    };
    const Case cases[] = {
        {"standing 3 m ahead", 3, 0, true},
        {"pulling away at 1 m/s, 3 m ahead", 3, 1, true},
        {"pulling away at 3 m/s, 3 m ahead", 3, 3, false},
        {"coming closer, 10 m ahead", 10, -5, true},
        {"standing 10 m ahead", 10, 0, false},
    };
    auto* other = GameObject::Create("Other")->AddComponent<Rigidbody>();
    other->SetUseGravity(false);
    auto* otherBox = other->gameObject()->AddComponent<BoxCollider>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        other->transform()->SetPosition({0, 0, c.ahead});
        other->SetVelocity({0, 0, c.otherSpeed});
        pilot->frontS = false;
        pilot->OnSensorStay(otherBox, Sensor::Front);
        EXPECT_EQ(pilot->frontS, c.counts);
    }
}

}  // namespace
