// Wall climbing, vaulting and the ground smash in the Game scene, played as on the desktop with
// the powers switched on by their items: the body clings to a building, climbs it by the climb's
// root motion, is pulled over the roof's edge and jumps off; the climbing sensors keep a lost
// wall for their grace checks; the vault course's boxes are vaulted by their height class; a body
// with a smash template strikes the ground instead of punching, unless a robot stands in front
// (the yard's robot of the street among them);
// and a knock-down in the middle of a vault gives the body its collider back.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/PlayerClimbStates.h"
#include "content/RobotBody.h"
#include "content/Tables.h"
#include "content/Yard.h"
#include "game/camera_input/Config.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/Human.h"
#include "game/player/powers/RopeLine.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Players::AnimState;
using Game::Players::ClimbingSensors;
using Game::Players::ObstacleHelper;
using Game::Players::ObstacleType;
namespace C = content::Climbing;

class GameSceneClimb : public GameSceneBodyTest {
protected:
    void SetUp() override {
        GameSceneBodyTest::SetUp();
        rb = body->GetComponent<Rigidbody>();
        sensors = body->GetComponentInChildren<ClimbingSensors>(true);
        ASSERT_NE(sensors, nullptr);
        // A long test: the body never runs out of breath for a jump.
        body->stats.stamina.Max = body->stats.stamina.Current = 100000;
    }

    std::string ConfigMode() {
        auto* mode = Game::CameraManager::Instance()->GetCurrentCameraMode();
        return mode && mode->Configuration() ? mode->Configuration()->GetCurrentMode() : "";
    }
    bool InState(const char* name) { return locomotion->MainAnimator->GetCurrentAnimatorStateInfo(0).IsName(name); }
    void Place(const Vector3& at, float yaw) {
        body->transform()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        rb->SetVelocity(Vector3(0));
        Frames(25);
    }
    void Jump() {
        script->KeyDown(KeyCode::Space);
        Frames(2);
        script->KeyUp(KeyCode::Space);
    }

    // A city building near the player start with a free south face (the body facing north, as
    // the camera does, climbs it); the lowest one, so a climb to its roof is short.
    struct Face {
        Bounds building;
        Vector3 foot;  // on the ground, 0.6 m south of the face's middle
    };
    Face LowSouthFace() {
        const Vector3 start = body->transform()->position();
        Face best{};
        float bestHeight = 1e9f;
        for (auto* box : FindObjectsOfType<BoxCollider>()) {
            GameObject* go = box->gameObject();
            if (go->layer() != content::Layers::SimpleStaticObject || go->name().rfind("Building", 0) != 0) continue;
            const Bounds b = box->bounds();
            const float height = b.size().y;
            if (height < 6 || height >= bestHeight || Vec3::Distance(b.center, start) > 150) continue;
            const Vector3 probe{b.center.x, b.min().y + 1, b.min().z - 0.6f};
            // Open street in front of the face and ground under it.
            if (Physics::CheckSphere(probe, 0.5f, content::Layers::StaticMask() & ~(1u << content::Layers::Terrain)))
                continue;
            RaycastHit ground;
            if (!Physics::Raycast(probe, Vec3::down, ground, 2, 1u << content::Layers::Terrain)) continue;
            bestHeight = height;
            best = Face{b, Vector3(probe.x, ground.point.y, probe.z)};
        }
        EXPECT_LT(bestHeight, 1e9f) << "no building with a free south face";
        return best;
    }
    // Clings to the face: a jump at it, released in the air.
    bool Cling(const Face& face) {
        Place(face.foot, 0);
        Jump();
        return Until([&] { return locomotion->IsWallClimbing(); }, 1.5f);
    }
    Vector3 YardCentre() {
        return GameObject::Find(std::string(content::Yard::Root))->transform()->position();
    }
    // Where a body stands to vault the course's box i: 1.5 m east of its face, facing it.
    Vector3 InFrontOfBox(int i) {
        const Vector3 yard = YardCentre();
        return yard + Vector3(C::CourseFaceX + 1.5f, 0, C::CourseFirstZ + C::CourseSpacing * static_cast<float>(i));
    }

    // Steps frames until the condition holds (at most `seconds`); whether it did.
    bool Until(const std::function<bool()>& condition, float seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (condition()) return true;
            Frame();
            if (each) each();
        }
        return condition();
    }

    Rigidbody* rb = nullptr;
    ClimbingSensors* sensors = nullptr;
};

TEST_F(GameSceneClimb, ClingsToABuildingClimbsByTheClipAndJumpsOff) {
    ASSERT_TRUE(locomotion->EnableClimbWalls);  // the wall-climb item is on for the default hero
    const Face face = LowSouthFace();
    ASSERT_TRUE(Cling(face));
    EXPECT_TRUE(locomotion->hasWall());
    EXPECT_EQ(ConfigMode(), "WallClimb");
    EXPECT_FALSE(rb->useGravity());
    Frames(10);
    EXPECT_TRUE(InState(C::ClimbState.data()));
    EXPECT_TRUE(locomotion->MainAnimator->GetBool("NearWall"));

    // Holding forward climbs at the clip's speed (the stick at 0.8 without sprint), facing the
    // wall, pressed against it.
    script->KeyDown(KeyCode::W);
    Frames(30);
    const float from = body->transform()->position().y;
    Frames(25);
    const float rate = (body->transform()->position().y - from) / 0.5f;
    EXPECT_NEAR(rate, C::ClimbUpSpeed * 0.8f, 0.25f);
    EXPECT_TRUE(locomotion->IsWallClimbing());
    EXPECT_GT(Vec3::Dot(body->transform()->forward(), Vec3::forward), 0.99f);
    EXPECT_NEAR(locomotion->WallNormal.z, -1, 0.02f);
    EXPECT_FALSE(locomotion->reverseTurn);
    EXPECT_LT(std::fabs(body->transform()->position().z - (face.building.min().z - 0.3f)), 0.15f);

    // Letting go of the stick holds the body where it is.
    script->KeyUp(KeyCode::W);
    Frames(25);
    const float held = body->transform()->position().y;
    Frames(25);
    EXPECT_NEAR(body->transform()->position().y, held, 0.05f);
    EXPECT_TRUE(locomotion->IsWallClimbing());

    // A jump pushes it off along the wall normal and switches the sensors off for a second: even
    // steered back at the wall it does not cling again.
    Jump();
    EXPECT_EQ(locomotion->CurAnimState(), AnimState::Move);
    EXPECT_TRUE(sensors->disabled);
    Frame();
    EXPECT_LT(rb->velocity().z, -4.0f);  // 500 N s on the body's mass
    script->KeyDown(KeyCode::W);
    bool clung = false;
    for (int i = 0; i < 40; ++i) {
        Frame();
        clung = clung || locomotion->IsWallClimbing();
    }
    script->KeyUp(KeyCode::W);
    EXPECT_FALSE(clung);
    EXPECT_TRUE(Until([&] { return !sensors->disabled; }, 0.3f));
    // Landed: no wall, the camera's default set.
    ASSERT_TRUE(Until([&] { return locomotion->AnimOnGround; }, 4));
    Frames(5);
    EXPECT_FALSE(locomotion->hasWall());
    EXPECT_EQ(ConfigMode(), "Default");
    EXPECT_EQ(locomotion->CurAnimState(), AnimState::Move);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

// A missed rope shot leaves its line out for a moment; clinging to a wall in that time puts the
// line away, so none hangs from the climber's hand.
TEST_F(GameSceneClimb, ClingingPutsAwayTheLineOfAMissedRopeShot) {
    ASSERT_TRUE(locomotion->useRope);
    Game::RopeNamespace::Rope* line = locomotion->rope.get();
    ASSERT_NE(line, nullptr);
    const Face face = LowSouthFace();
    Place(face.foot, 0);
    // Straight up: nothing there to hold, and the body keeps facing the wall.
    Camera* camera = Game::TargetManager::Registered()->Camera.get();
    const float before = locomotion->cooldownStartTime;
    script->KeyDown(KeyCode::G);
    for (int i = 0; i < 30 && locomotion->cooldownStartTime == before; ++i) {
        camera->transform()->SetRotation(Quat::LookRotation(Vector3(0, 1, 1e-7f)));
        Frame();
    }
    script->KeyUp(KeyCode::G);
    ASSERT_NE(locomotion->cooldownStartTime, before) << "the rope was shot";
    ASSERT_TRUE(line->failShoot());
    ASSERT_FALSE(locomotion->ropeIsActive) << "a miss leaves no rope action";
    ASSERT_TRUE(line->RopeEnabled()) << "its line is out";

    Jump();
    ASSERT_TRUE(Until([&] { return locomotion->IsWallClimbing(); }, 1.5f));
    EXPECT_FALSE(line->RopeEnabled()) << "clinging put the line away";
    EXPECT_EQ(line->state(), Game::RopeNamespace::State::disabled);
}

TEST_F(GameSceneClimb, AtTheTopTheBodyIsPulledOverTheEdgeOntoTheRoof) {
    const Face face = LowSouthFace();
    ASSERT_TRUE(Cling(face));
    script->KeyDown(KeyCode::W);
    const float roof = face.building.max().y;
    bool tweened = false;
    const bool over = Until([&] { return body->transform()->position().z > face.building.min().z + 0.2f; },
                            roof / 1.5f + 2, [&] { tweened = tweened || locomotion->tweening; });
    script->KeyUp(KeyCode::W);
    ASSERT_TRUE(over);
    EXPECT_TRUE(tweened);
    // On the roof, standing again once the climb has let go.
    ASSERT_TRUE(Until([&] { return locomotion->AnimOnGround && !locomotion->IsWallClimbing(); }, 2));
    Frames(10);
    EXPECT_NEAR(body->transform()->position().y, roof, 0.2f);
    EXPECT_FALSE(locomotion->tweening);
    EXPECT_TRUE(rb->useGravity() || locomotion->AnimOnGround);
    EXPECT_EQ(ConfigMode(), "Default");
}

TEST_F(GameSceneClimb, AContactTurnsTheClimberToItsWallAndAnInnerCornerStopsThePushForward) {
    struct Case {
        const char* what;
        std::vector<Vector3> normals;
        Vector3 wallNormal;
        bool reverse;
    };
    const float h = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"a wall to the north", {{0, 0, -1}}, {0, 0, -1}, false},
        {"two points of one wall", {{0, 0, -1}, {0, 0, -1}}, {0, 0, -1}, false},
        {"the floor does not count", {{0, 1, 0}, {-1, 0, 0}}, {-1, 0, 0}, false},
        {"a steep slope counts", {{0, 0.4f, -0.9165f}}, {0, 0.4f, -0.9165f}, false},
        {"an inner corner", {{0, 0, -1}, {1, 0, 0}}, {h, 0, -h}, true},
    };
    for (const Case& c : cases) {
        locomotion->animState = AnimState::WallClimb;
        locomotion->SetHasWall(true);
        Collision contact;
        for (const Vector3& n : c.normals) contact.contacts.push_back(ContactPoint{.normal = n});
        locomotion->FaceWall(contact);
        EXPECT_LT(Vec3::Distance(locomotion->WallNormal, c.wallNormal), 1e-3f) << c.what;
        EXPECT_EQ(locomotion->reverseTurn, c.reverse) << c.what;
        // Facing into the wall, upright.
        EXPECT_LT(Vec3::Distance(body->transform()->forward(), -c.wallNormal), 1e-3f) << c.what;
    }
    // Only the floor: no wall normal, the facing kept; out of a climb nothing changes.
    const Quaternion facing = body->transform()->rotation();
    Collision floor;
    floor.contacts.push_back(ContactPoint{.normal = Vec3::up});
    locomotion->FaceWall(floor);
    EXPECT_EQ(locomotion->WallNormal, Vec3::zero);
    EXPECT_EQ(body->transform()->rotation(), facing);
    locomotion->animState = AnimState::Move;
    Collision wall;
    wall.contacts.push_back(ContactPoint{.normal = {1, 0, 0}});
    locomotion->FaceWall(wall);
    EXPECT_EQ(locomotion->WallNormal, Vec3::zero);
    EXPECT_EQ(body->transform()->rotation(), facing);
}

TEST_F(GameSceneClimb, TheSensorsKeepALostWallForTenChecksAndSeeALedgeByTheWaistRayAlone) {
    // The course's boxes are the walls: the high one (2 m) meets both rays, the medium one
    // (1.2 m) only the waist ray.
    auto check = [&](bool& wall, bool& toTop) {
        sensors->CheckWall(wall, toTop);
        Frame();
    };
    bool wall = false, toTop = false;
    // A rig of the body's sensors on an object of its own, so no locomotion moves it.
    auto* probe = GameObject::Create("SensorProbe");
    auto* own = probe->AddComponent<ClimbingSensors>();
    auto point = [&](const Vector3& at) {
        Transform* t = GameObject::Create("Point", probe->transform())->transform();
        t->SetLocalPosition(at);
        return t;
    };
    own->TopPoint = point(C::TopFromBody);
    own->BottomPoint = point(C::BottomFromBody);
    own->playerTransform = probe->transform();
    own->HookLayerMask = sensors->HookLayerMask;
    sensors = own;
    Transform* rig = probe->transform();
    rig->SetPositionAndRotation(InFrontOfBox(2) + Vector3(-0.8f, 0, 0), Quat::Euler(0, -90, 0));
    check(wall, toTop);
    EXPECT_TRUE(wall);
    EXPECT_FALSE(toTop);
    // Turned away: kept for ten checks, then lost, the count back at zero.
    rig->SetRotation(Quat::Euler(0, 90, 0));
    for (int i = 1; i <= 10; ++i) {
        check(wall, toTop);
        EXPECT_TRUE(wall) << i;
        EXPECT_EQ(sensors->timer, i);
    }
    check(wall, toTop);
    EXPECT_FALSE(wall);
    EXPECT_EQ(sensors->timer, 0);
    // The count is shared over a climb: a wall found again does not reset it.
    rig->SetRotation(Quat::Euler(0, -90, 0));
    check(wall, toTop);
    rig->SetRotation(Quat::Euler(0, 90, 0));
    for (int i = 0; i < 3; ++i) check(wall, toTop);
    rig->SetRotation(Quat::Euler(0, -90, 0));
    check(wall, toTop);
    rig->SetRotation(Quat::Euler(0, 90, 0));
    check(wall, toTop);
    EXPECT_EQ(sensors->timer, 4);
    // More than half a second between checks forgets the last wall.
    rig->SetRotation(Quat::Euler(0, -90, 0));
    check(wall, toTop);
    rig->SetRotation(Quat::Euler(0, 90, 0));
    Frames(30);
    check(wall, toTop);
    EXPECT_FALSE(wall);
    // A ledge below the head: the waist ray alone.
    rig->SetPositionAndRotation(InFrontOfBox(1) + Vector3(-0.8f, 0, 0), Quat::Euler(0, -90, 0));
    Frames(30);
    check(wall, toTop);
    EXPECT_FALSE(wall);
    EXPECT_TRUE(toTop);
    // Switched off after a jump: nothing for a second, then back by itself.
    rig->SetPositionAndRotation(InFrontOfBox(2) + Vector3(-0.8f, 0, 0), Quat::Euler(0, -90, 0));
    sensors->DisableSensorsForJumpOffTheWall();
    check(wall, toTop);
    EXPECT_FALSE(wall || toTop);
    Frames(50);
    EXPECT_FALSE(sensors->disabled);
    check(wall, toTop);
    EXPECT_TRUE(wall);
}

TEST_F(GameSceneClimb, VaultsTheLowAndMediumBoxesAndNotTheHighOneOrTheOneUnderTheCanopy) {
    struct Case {
        int box;
        ObstacleType type;
        bool vaults;
        const char* state;
    };
    const std::vector<Case> cases = {
        {0, ObstacleType::ObstacleLow, true, C::VaultLowState.data()},
        {1, ObstacleType::ObstacleMedium, true, C::VaultMediumState.data()},
        {2, ObstacleType::ObstacleHigh, false, ""},
        {3, ObstacleType::None, false, ""},  // no room to stand under the canopy
    };
    const float ground = YardCentre().y;
    {
        // A trigger volume in front of the low box and over it is seen by neither probe.
        auto* mist = GameObject::Create("Mist");
        mist->SetLayer(content::Layers::SimpleStaticObject);
        mist->transform()->SetPosition(InFrontOfBox(0) + Vector3(-1.0f, 1.5f, 0));
        auto* volume = mist->AddComponent<BoxCollider>();
        volume->SetSize({2.4f, 3, 2});
        volume->SetIsTrigger(true);
        Physics::SyncTransforms();
        const auto found = ObstacleHelper::FindObstacle(InFrontOfBox(0), Vec3::left, 3, 3, locomotion->ObstaclesLayerMask);
        EXPECT_EQ(found.Type, ObstacleType::ObstacleLow);
        EXPECT_NEAR(found.Distance, 1.5f, 0.01f);
        EXPECT_NEAR(found.Height, 3 + 0.5f - C::Boxes[0].height, 0.01f);
        DestroyImmediate(mist);
    }
    for (const Case& c : cases) {
        const C::Box& box = C::Boxes[c.box];
        // A little off square: the vault turns the body to the face in 0.3 s.
        Place(InFrontOfBox(c.box), -80);
        Transform* t = body->transform();
        const auto found = ObstacleHelper::FindObstacle(t->position(), Quat::Euler(0, -90, 0) * Vec3::forward, 3, 3,
                                                        locomotion->ObstaclesLayerMask);
        EXPECT_EQ(found.Type, c.type) << box.name;
        Jump();
        if (!c.vaults) {
            // A plain jump.
            EXPECT_EQ(locomotion->CurAnimState(), AnimState::Jump) << box.name;
            bool vaulted = false;
            for (int i = 0; i < 60; ++i) {
                Frame();
                vaulted = vaulted || locomotion->CurAnimState() == AnimState::Obstacle;
            }
            EXPECT_FALSE(vaulted) << box.name;
            EXPECT_TRUE(locomotion->Capsule()->enabled()) << box.name;
            continue;
        }
        EXPECT_EQ(locomotion->CurAnimState(), AnimState::Obstacle) << box.name;
        EXPECT_EQ(locomotion->obstacle.Type, c.type) << box.name;
        EXPECT_NEAR(locomotion->obstacle.WallPoint.y, ground + box.height, 0.02f) << box.name;
        EXPECT_NEAR(locomotion->obstacle.WallNormal.x, 1, 0.01f) << box.name;
        EXPECT_NEAR(locomotion->obstacle.Distance, 1.5f, 0.05f) << box.name;
        bool lifted = false, played = false;
        float highest = t->position().y;
        ASSERT_TRUE(Until([&] { return locomotion->CurAnimState() == AnimState::Move; }, 2, [&] {
            lifted = lifted || (!locomotion->Capsule()->enabled() && !rb->useGravity());
            played = played || InState(c.state);
            highest = std::max(highest, t->position().y);
        })) << box.name;
        EXPECT_TRUE(lifted) << box.name;  // ClimbStart took the collider and gravity away
        EXPECT_TRUE(played) << box.name;
        EXPECT_NEAR(Quat::EulerAngles(t->rotation()).y, 270, 1) << box.name;
        // ClimbEnd: standing on the top with the collider and gravity back.
        EXPECT_TRUE(locomotion->Capsule()->enabled()) << box.name;
        Frames(20);
        EXPECT_NEAR(t->position().y, ground + box.height, 0.12f) << box.name;
        EXPECT_LT(highest, ground + box.height + 0.3f) << box.name;
        EXPECT_TRUE(locomotion->AnimOnGround) << box.name;
    }
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneClimb, AKnockDownMidVaultGivesTheBodyItsColliderBack) {
    Place(InFrontOfBox(0), -90);
    Jump();
    ASSERT_TRUE(Until([&] { return !locomotion->Capsule()->enabled(); }, 1));
    body->ReplaceOnRagdoll(true, false);
    EXPECT_TRUE(locomotion->Capsule()->enabled());
    EXPECT_FALSE(locomotion->startClimbEvent);
    EXPECT_NE(locomotion->CurAnimState(), AnimState::Obstacle);
    // It gets up with it.
    ASSERT_TRUE(Until([&] { return body->gameObject()->activeSelf(); }, 8));
    Frames(10);
    EXPECT_TRUE(locomotion->Capsule()->enabled());
}

TEST_F(GameSceneClimb, ABodyWithASmashTemplateStrikesTheGroundInsteadOfPunchingUnlessARobotIsInFront) {
    auto* yardHuman = GameObject::Find(std::string(content::Yard::Root) + "/" + std::string(content::Yard::Body))
                          ->GetComponent<Game::Humanoid::Human>();
    ASSERT_NE(yardHuman, nullptr);
    locomotion->SmashPrefab = Templates::Find(C::SmashTemplate);
    ASSERT_NE(locomotion->SmashPrefab, nullptr);
    auto* holder = body->GetComponent<Game::Weapons::WeaponController>();
    const Vector3 victim = yardHuman->transform()->position();

    struct Case {
        const char* tag;
        bool smashes;
    };
    // Blast damage the body takes (the police may come for it after it hurts a bystander).
    float blasted = 0;
    body->DamageEvent.Add([&](float damage, Game::Damage::HitEntity*) {
        if (body->LastDamageType == Game::Damage::DamageType::Explosion) blasted += damage;
    });
    for (const Case& c : {Case{"Robot", false}, Case{"Untagged", true}}) {
        yardHuman->gameObject()->SetTag(c.tag);
        Place(victim + Vector3(0, 0, -2.5f), 0);
        holder->ActivateFists();
        const float health = yardHuman->Health.Current;
        bool smashed = false, punched = false;
        script->PressVirtualButton("Fire");
        Until([&] { return yardHuman->Health.Current < health; }, 2, [&] {
            smashed = smashed || InState(C::SmashState.data());
            punched = punched || locomotion->MainAnimator->GetBool("DoMelee");
        });
        script->ReleaseVirtualButton("Fire");
        Frames(60);
        EXPECT_EQ(smashed, c.smashes) << c.tag;
        EXPECT_EQ(punched, !c.smashes) << c.tag;
        EXPECT_EQ(locomotion->HasRobotInFront(), !c.smashes) << c.tag;
        if (c.smashes) {
            EXPECT_LT(yardHuman->Health.Current, health) << c.tag;  // the blast in front of the body
            EXPECT_EQ(blasted, 0) << c.tag;                          // spares the body
        }
        if (yardHuman->IsDead()) break;
    }
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {

// The robot standing on the yard is one the smash tells: a body with the smash template that
// faces it punches it instead of striking the ground.
TEST_F(GameSceneClimb, TheYardsRobotIsPunchedNotSmashed) {
    Game::Enemy::HumanoidStatusNPC* robot = nullptr;
    for (auto* s : FindObjectsOfType<Game::Enemy::HumanoidStatusNPC>())
        if (s->gameObject()->CompareTag("Robot")) robot = s;
    ASSERT_NE(robot, nullptr);
    locomotion->SmashPrefab = Templates::Find(C::SmashTemplate);
    ASSERT_NE(locomotion->SmashPrefab, nullptr);
    auto* holder = body->GetComponent<Game::Weapons::WeaponController>();
    // Within a punch's reach south of it, facing north as the camera does (the punch goes where
    // the camera aims).
    Place(robot->transform()->position() + Vector3(0, 0, -1.2f), 0);
    holder->ActivateFists();
    ASSERT_TRUE(locomotion->HasRobotInFront());
    const float health = robot->Health.Current;
    bool smashed = false, punched = false;
    script->PressVirtualButton("Fire");
    Until([&] { return robot->Health.Current < health; }, 2, [&] {
        smashed = smashed || InState(C::SmashState.data());
        punched = punched || locomotion->MainAnimator->GetBool("DoMelee");
    });
    script->ReleaseVirtualButton("Fire");
    EXPECT_FALSE(smashed);
    EXPECT_TRUE(punched);
    EXPECT_LT(robot->Health.Current, health);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace player_test
