// Bodies the heavy vehicles stand on: root motion moving a dynamic body (a walking machine), a
// tracked hull on four wheels a side driven by per-side torque, and a light turret body on a
// limited hinge taking its turning torque and its cannon's kick.

#include <cmath>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class RootMotionBody : public PhysicsTest {
protected:
    // A 2 m box (frictionless) walking at 2 m/s by "Forward" (and turning by "Turn" at 90 deg/s).
    GameObject* Walker(Vector3 at) {
        auto c = std::make_shared<AnimatorController>("Walker");
        c->AddFloat("Forward").AddFloat("Turn");
        auto& base = c->AddLayer("Base Layer");
        base.AddState("Idle", 1).Loop();
        base.AddState("Walk", 1).Loop().Motion({.velocity = {0, 0, 2}, .scaleZ = "Forward", .turnRate = 90, .scaleTurn = "Turn"});
        base.state("Idle").AddTransition("Walk").Greater("Forward", 0.1f).Duration(0);
        base.state("Walk").AddTransition("Idle").Less("Forward", 0.1f).Duration(0);
        // Feet that slide without friction, as a walking machine's are authored: the clip alone
        // says how fast it goes.
        auto* go = Box("Walker", at, {1, 2, 1}, 500);
        go->GetComponent<BoxCollider>()->SetSharedMaterial(
            std::make_shared<PhysicMaterial>("Feet", 0.0f, 0.0f, 0.0f, PhysicMaterialCombine::Minimum));
        Body(go)->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        go->AddComponent<Animator>()->SetRuntimeAnimatorController(c);
        return go;
    }
    static Animator* Anim(GameObject* go) { return go->GetComponent<Animator>(); }
};

}  // namespace

TEST_F(RootMotionBody, WalkingMovesTheBodyAndAWallStopsIt) {
    Ground();
    Box("Wall", {0, 2, 6}, {10, 4, 1});
    GameObject* walker = Walker({0, 1, 0});
    Frames(20);
    Anim(walker)->SetFloat("Forward", 1);
    Frames(50);  // 1 s at 2 m/s
    EXPECT_NEAR(walker->transform()->position().z, 2, 0.3f) << "walks at the clip's speed";
    EXPECT_NEAR(Body(walker)->velocity().z, 2, 0.1f) << "as the body's velocity";
    // Stopping halts the body, and it stays.
    Anim(walker)->SetFloat("Forward", 0);
    Frames(5);
    EXPECT_LT(Vec3::Magnitude(Body(walker)->velocity()), 0.2f) << "the stop halts it";
    const Vector3 rest = walker->transform()->position();
    Frames(25);
    EXPECT_LT(Vec3::Distance(walker->transform()->position(), rest), 0.02f);
    // On to the wall.
    Anim(walker)->SetFloat("Forward", 1);
    Frames(150);
    EXPECT_LT(walker->transform()->position().z, 5.5f - 0.5f + 0.05f) << "the wall stops it (a teleport walks through)";
    EXPECT_GT(walker->transform()->position().z, 4.8f);
    EXPECT_NEAR(walker->transform()->position().y, 1, 0.05f) << "on the ground";
}

TEST_F(RootMotionBody, GravityActsWhileItWalksOffAndDownASlope) {
    Ground();
    // A 20-degree ramp falling away along +z from a 4 m high deck.
    Box("Deck", {0, 2, -4}, {6, 4, 8});
    // Its top face meets the deck's edge.
    auto* ramp = Box("Ramp", {0, 1.68f, 5.64f}, {6, 0.5f, 12});
    ramp->transform()->SetRotation(Quat::Euler(20, 0, 0));
    GameObject* walker = Walker({0, 5.05f, -2});
    Frames(25);
    const float deckY = walker->transform()->position().y;
    Anim(walker)->SetFloat("Forward", 1);
    float lowest = deckY, highestAfter = -100;
    for (int i = 0; i < 400; ++i) {
        Frame();
        const Vector3 p = walker->transform()->position();
        lowest = std::min(lowest, p.y);
        if (p.z > 4 && p.z < 8) highestAfter = std::max(highestAfter, p.y);
    }
    EXPECT_LT(lowest, deckY - 2) << "it went down the slope";
    EXPECT_LT(highestAfter, deckY - 1) << "it followed the slope rather than walking on at deck height";
    EXPECT_GT(walker->transform()->position().z, 12);
    EXPECT_NEAR(walker->transform()->position().y, 1, 0.1f) << "down on the ground at the foot of the ramp";
}

TEST_F(RootMotionBody, TurnsAboutUpAndFallsWhenLiftedAboveTheGround) {
    Ground();
    GameObject* walker = Walker({0, 4, 0});
    Anim(walker)->SetFloat("Forward", 1);
    Anim(walker)->SetFloat("Turn", 1);
    Frames(25);
    EXPECT_LT(walker->transform()->position().y, 4 - 0.5f * 9.81f * 0.25f + 0.2f) << "gravity acts while it walks";
    Frames(25);
    const float yaw = walker->transform()->eulerAngles().y;
    EXPECT_NEAR(yaw, 90, 12) << "90 deg/s for 1 s";
}

namespace {

// A 3000 kg hull on four wheels of radius 0.4 a side (idler-less), like the city's tank.
class Tracked : public PhysicsTest {
protected:
    struct Hull {
        GameObject* root = nullptr;
        Rigidbody* body = nullptr;
        std::vector<WheelCollider*> left, right;
        float Forward() const { return Vec3::Dot(body->velocity(), root->transform()->forward()); }
        void Sides(float l, float r) {
            for (auto* w : left) w->SetMotorTorque(l);
            for (auto* w : right) w->SetMotorTorque(r);
        }
    };
    Hull MakeHull(Vector3 at) {
        Hull h;
        h.root = Box("Hull", at, {3, 1, 6}, 3000);
        h.body = Body(h.root);
        for (float x : {-1.3f, 1.3f})
            for (float z : {2.1f, 0.7f, -0.7f, -2.1f}) {
                auto* w = GameObject::Create("Wheel", h.root->transform());
                w->transform()->SetLocalPosition({x, -0.4f, z});
                auto* wc = w->AddComponent<WheelCollider>();
                wc->SetRadius(0.4f);
                wc->SetMass(50);
                wc->SetSuspensionDistance(0.2f);
                wc->SetSuspensionSpring({60000, 8000, 0.5f});
                WheelFrictionCurve side = wc->sidewaysFriction();
                side.stiffness = 0.5f;  // tracks slide sideways when the hull pivots
                wc->SetSidewaysFriction(side);
                (x < 0 ? h.left : h.right).push_back(wc);
            }
        return h;
    }
    static void Road() { Box("Ground", {0, -0.5f, 0}, {2000, 1, 2000}); }
};

}  // namespace

TEST_F(Tracked, DrivesStraightPivotsInPlaceAndReachesTheRpmThresholds) {
    Road();
    Hull h = MakeHull({0, 1.2f, 0});
    Frames(50);
    // Both sides forward, 750 N m a wheel: straight ahead, the first wheels past 50 rpm.
    h.Sides(750, 750);
    Frames(150);
    EXPECT_GT(h.Forward(), 4) << "moving";
    EXPECT_NEAR(h.root->transform()->position().x, 0, 0.3f) << "straight";
    EXPECT_NEAR(Mathf::DeltaAngle(0, h.root->transform()->eulerAngles().y), 0, 2);
    EXPECT_GT(h.left[0]->rpm(), 50);
    EXPECT_NEAR(h.left[0]->rpm(), h.Forward() / 0.4f * 60 / (2 * Mathf::PI), 15) << "the wheel rolls with the ground";
    EXPECT_LT(h.left[0]->rpm(), 1000) << "below the drive's cut-off";
    // Braked to rest.
    h.Sides(0, 0);
    for (auto* w : h.left) w->SetBrakeTorque(2500);
    for (auto* w : h.right) w->SetBrakeTorque(2500);
    Frames(200);
    EXPECT_LT(std::fabs(h.Forward()), 0.2f);
    for (auto* w : h.left) w->SetBrakeTorque(0);
    for (auto* w : h.right) w->SetBrakeTorque(0);

    // Backwards: both first wheels turn back faster than 10 rpm.
    h.Sides(-750, -750);
    Frames(100);
    EXPECT_LT(h.left[0]->rpm(), -10);
    EXPECT_LT(h.right[0]->rpm(), -10);
    h.Sides(0, 0);
    for (auto* w : h.left) w->SetBrakeTorque(2500);
    for (auto* w : h.right) w->SetBrakeTorque(2500);
    Frames(150);
    for (auto* w : h.left) w->SetBrakeTorque(0);
    for (auto* w : h.right) w->SetBrakeTorque(0);

    // Pivot: the sides against each other, plus the hull's own turning push (acceleration mode):
    // it turns on the spot.
    const Vector3 spot = h.root->transform()->position();
    const float yaw = h.root->transform()->eulerAngles().y;
    float turned = 0, last = yaw;
    for (int i = 0; i < 150; ++i) {
        h.Sides(750, -750);
        if (std::fabs(h.body->angularVelocity().y) < 1) h.body->AddRelativeTorque(Vector3(0, 3, 0), ForceMode::Acceleration);
        Frame();
        const float now = h.root->transform()->eulerAngles().y;
        turned += Mathf::DeltaAngle(last, now);
        last = now;
    }
    EXPECT_GT(turned, 60) << "to the right, left track forward";
    const Vector3 moved = h.root->transform()->position() - spot;
    EXPECT_LT(std::hypot(moved.x, moved.z), 1.0f)
        << "on the spot";
}

TEST_F(Tracked, ALightTurretOnALimitedHingeHoldsUnderItsTorqueAndKick) {
    Road();
    Hull h = MakeHull({0, 1.2f, 0});
    // The turret: 2 kg (so a 500 m/s kick is a 1000 N s shove on the tank), at most 1 rad/s.
    auto* turret = Box("Turret", {0, 2.1f, 0}, {2, 0.7f, 2.4f}, 2);
    auto* body = Body(turret);
    body->SetMaxAngularVelocity(1);
    auto* hinge = turret->AddComponent<HingeJoint>();
    hinge->SetConnectedBody(h.body);
    hinge->SetAxis({0, 1, 0});
    hinge->SetLimits({-160, 160});
    hinge->SetUseLimits(true);
    Frames(50);
    const Vector3 seat = h.root->transform()->InverseTransformPoint(turret->transform()->position());
    // Turned right by its torque: at the cap's rate, up to its limit and no further.
    float most = 0;
    for (int i = 0; i < 250; ++i) {
        body->AddRelativeTorque({0, 100, 0});
        Frame();
        most = std::max(most, hinge->angle());
        EXPECT_LE(Vec3::Magnitude(body->angularVelocity()), 1.2f);
    }
    EXPECT_NEAR(most, 160, 4) << "stopped at the limit";
    EXPECT_NEAR(hinge->angle(), 160, 4);
    EXPECT_LT(Vec3::Distance(h.root->transform()->InverseTransformPoint(turret->transform()->position()), seat), 0.05f)
        << "still seated on the hull";
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(0, h.root->transform()->eulerAngles().y)), 3)
        << "the light turret hardly turns the hull";

    // The kick: the joint carries it into the hull, which rolls back a little, and the turret
    // stays where it sits.
    body->AddForce(-turret->transform()->forward() * 500.0f, ForceMode::VelocityChange);
    float fastest = 0;
    for (int i = 0; i < 25; ++i) {
        Frame();
        fastest = std::max(fastest, Vec3::Magnitude(h.body->velocity()));
        EXPECT_LT(Vec3::Distance(h.root->transform()->InverseTransformPoint(turret->transform()->position()), seat), 0.1f)
            << "frame " << i;
    }
    EXPECT_GT(fastest, 0.1f) << "the hull felt the shove";
    EXPECT_LT(fastest, 1.0f) << "about 1000 N s on 3000 kg";
    Frames(100);
    EXPECT_LT(Vec3::Distance(h.root->transform()->InverseTransformPoint(turret->transform()->position()), seat), 0.05f);
    EXPECT_TRUE(turret->GetComponent<HingeJoint>() != nullptr) << "not broken";
}
