// The camera's collision and effects in the Game scene, played as on the desktop (the hero moved
// by a scripted step where his path must be exact): the hero walks and sprints toward the camera until he stands at a building wall that was behind it, in the
// open and in a corner, and the camera is never in or beyond the wall; the bus shelter's roof
// between camera and hero is faded, not avoided, and comes back; the driven car's own colliders
// never pull the vehicle camera in; a hard landing dips the camera, a
// sprint shakes it until it ends and a shot pitches it up and back.

#include <cmath>
#include <cstdio>

#include "content/world/City.h"
#include "engine/render/RenderAll.h"
#include "game/camera_input/CameraCollision.h"
#include "game/camera_input/CameraEffects.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "tests/game/camera_input/CameraFixture.h"

namespace camera_test {
namespace {

using Game::CameraCollision;
using Class = Game::ViewCollision::CollisionClass;

class GameSceneCameraCollision : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        DevFeeder::SetEnabled(true);
        DevFeeder::SetCaptureCursor(true);
        SceneManager::LoadScene("Game");
        Frames(50);
        body = Game::Players::PlayerManager::Instance()->Player.get();
        ASSERT_NE(body, nullptr);
    }
    CameraCollision* solver() { return CameraCollision::Instance(); }
    // The first solid collider on the line from the aim point to the camera, or null.
    Collider* Blocking() {
        const Vector3 aim = manager()->GetCurrentCameraMode()->CameraTargetPoint();
        for (const RaycastHit& hit : Physics::RaycastAll(aim, cam()->position() - aim, Vec3::Distance(aim, cam()->position()),
                                                         AllLayers, QueryTriggerInteraction::Collide))
            if (solver()->GetCollisionClass(hit.collider) == Class::Collision) return hit.collider;
        return nullptr;
    }
    // Places the hero at `at` facing `yaw` and lets the camera settle straight behind him.
    void Place(const Vector3& at, float yaw) {
        body->transform()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        if (auto* rb = body->GetComponent<Rigidbody>()) {
            rb->SetPosition(at);
            rb->SetRotation(Quat::Euler(0, yaw, 0));
            rb->SetVelocity(Vec3::zero);
        }
        script->KeyDown(KeyCode::Backspace);  // Reset: straight behind
        Frames(5);
        script->KeyUp(KeyCode::Backspace);
        Frames(60);
    }
    // Walks the hero by `step` a frame (as the scripted stand-in of the input) for `frames`
    // frames, or until he is within `stop` of `until`; each frame the camera must be clear of
    // walls and outside `wall`. Returns the frames in which it was not.
    int WalkAndWatch(const Vector3& step, int frames, const engine::Bounds* wall, const Vector3& until = Vector3(0),
                     float stop = -1) {
        int bad = 0;
        for (int i = 0; i < frames; ++i) {
            const Vector3 p = body->transform()->position();
            if (stop >= 0 && Vec3::Distance(Vector3(p.x, 0, p.z), Vector3(until.x, 0, until.z)) < stop) break;
            body->transform()->SetPosition(p + step);
            body->GetComponent<Rigidbody>()->SetPosition(p + step);
            Frame();
            Collider* c = Blocking();
            const bool inside = wall && wall->Contains(cam()->position());
            if (c || inside) {
                ++bad;
                ADD_FAILURE() << "frame " << i << ": " << (c ? c->gameObject()->name() : std::string("inside the wall"));
            }
        }
        return bad;
    }
    Game::Players::Player* body = nullptr;
};

// A building of the start's blocks whose +x face is the lot's edge; and its box.
struct Wall {
    Vector3 face;  // the middle of the +x face at street level
    engine::Bounds box;
    float northZ;  // its +z face
};
Wall WallNearTheStart() {
    const auto& layout = content::city::DefaultLayout();
    Wall best{};
    float bestDistance = 1e9f;
    for (const auto& b : layout.blocks) {
        if (b.kind != content::city::BlockKind::Buildings) continue;
        for (const auto& bd : b.buildings) {
            if (std::fabs(bd.center.x + bd.size.x / 2 - b.lot.maxX) > 0.5f || bd.size.z < 12) continue;
            const Vector3 face(bd.center.x + bd.size.x / 2, content::city::KerbHeight, bd.center.z);
            const float d = Vec3::Magnitude(face);
            if (d < bestDistance) {
                bestDistance = d;
                best = {face, engine::Bounds(bd.center, bd.size), bd.center.z + bd.size.z / 2};
            }
        }
    }
    return best;
}

TEST_F(GameSceneCameraCollision, WalkingAndSprintingBackToAWallNeverPutsTheCameraInIt) {
    const Wall wall = WallNearTheStart();
    ASSERT_GT(wall.box.size().x, 0);
    // In the open: 6 m out from the face, facing away from it; the camera stands between.
    Place(wall.face + Vector3(6, 0, 0), 90);
    ASSERT_GT(cam()->forward().x, 0.9f) << "the camera looks away from the wall";
    ASSERT_EQ(Blocking(), nullptr);
    // Walking (4 m/s), then sprinting (7 m/s) back until he stands at the wall.
    const Vector3 toWall(-1, 0, 0);
    EXPECT_EQ(WalkAndWatch(toWall * 0.08f, 40, &wall.box), 0);
    EXPECT_EQ(WalkAndWatch(toWall * 0.14f, 60, &wall.box, wall.face, 0.45f), 0);
    EXPECT_LT(body->transform()->position().x - wall.face.x, 0.5f) << "the hero reached the wall";
    EXPECT_EQ(WalkAndWatch(Vector3(0), 30, &wall.box), 0);  // and stays there
    // In the corner of the face and the building's north side.
    const Vector3 corner(wall.face.x, wall.face.y, wall.northZ);
    Place(corner + Vector3(4, 0, 4), 45);
    ASSERT_EQ(Blocking(), nullptr);
    EXPECT_EQ(WalkAndWatch(Vector3(-0.1f, 0, -0.1f), 80, &wall.box, corner + Vector3(0.4f, 0, 0.4f), 0.2f), 0);
    EXPECT_EQ(WalkAndWatch(Vector3(0), 30, &wall.box), 0);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneCameraCollision, TheShelterRoofBetweenCameraAndHeroFadesAndComesBack) {
    GameObject* shelter = GameObject::Find("RootCity/Structures/BusShelter1");
    ASSERT_NE(shelter, nullptr);
    EXPECT_EQ(shelter->tag(), "CameraTransparent");
    auto material = shelter->GetComponent<MeshRenderer>()->sharedMaterial();
    ASSERT_FLOAT_EQ(material->color().a, 1);
    // Under the roof, the camera looking down from above it.
    Place(shelter->transform()->position(), 0);
    script->MouseMotion({0, -300});
    Frames(40);
    const float above = cam()->position().y;
    ASSERT_GT(above, 2.9f) << "the camera looks down over the roof";
    EXPECT_LT(material->color().a, 0.6f);
    EXPECT_TRUE(Game::TransparencyManager::Registered()->IsTracked(shelter));
    EXPECT_GT(manager()->GetCurrentCameraMode()->TargetDistance(), 1.5f) << "faded, not avoided";
    // Out from under it: the roof regains its alpha.
    body->transform()->SetPosition(shelter->transform()->position() + Vector3(0, 0, 12));
    Frames(60);
    EXPECT_FLOAT_EQ(material->color().a, 1);
}

TEST_F(GameSceneCameraCollision, TheDrivenCarNeverPullsTheVehicleCameraIn) {
    using Game::Vehicles::DrivableVehicle;
    DrivableVehicle* car = nullptr;
    for (auto* c : FindObjectsOfType<DrivableVehicle>())
        if (!car || Vec3::Distance(c->transform()->position(), body->transform()->position()) <
                        Vec3::Distance(car->transform()->position(), body->transform()->position()))
            car = c;
    ASSERT_NE(car, nullptr);
    Game::Players::PlayerInteractionsManager::Instance()->LastDrivableVehicle = car;
    car->Drive(body);
    Frames(80);
    ASSERT_EQ(manager()->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPersonVehicle);
    auto* status = car->GetComponentInChildren<Game::Vehicles::VehicleStatus>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->CameraIgnoresCollision());
    EXPECT_EQ(solver()->GetCollisionClass(status->GetComponent<Collider>()), Class::Ignore);
    // The car's own body does not pull the camera in: it stands at the full distance.
    const float free = manager()->GetCurrentCameraMode()->TargetDistance();
    EXPECT_GT(free, 1.8f);
    car->GetOut();
    Frames(3);
    EXPECT_FALSE(status->CameraIgnoresCollision());
}

TEST_F(GameSceneCameraCollision, LandingDipsSprintShakesAndAShotKicks) {
    auto* effects = Game::EffectManager::Instance();
    ASSERT_NE(effects, nullptr);
    Frames(200);  // landings play the dip only some seconds into the level
    // Sprinting plays the looping tremble; stopping ends it.
    auto* shake = effects->Create<Game::SprintShake>();
    script->KeyDown(KeyCode::W);
    script->KeyDown(KeyCode::LeftShift);
    Frames(40);
    EXPECT_TRUE(shake->Playing);
    EXPECT_GT(Vec3::Magnitude(shake->diff), 0);
    script->KeyUp(KeyCode::LeftShift);
    script->KeyUp(KeyCode::W);
    Frames(10);
    EXPECT_FALSE(shake->Playing);

    // A hard landing: dropped from 4 m, the camera dips below where it follows.
    auto* fall = effects->Create<Game::Fall>();
    const Vector3 up = body->transform()->position() + Vector3(0, 4, 0);
    body->transform()->SetPosition(up);
    body->GetComponent<Rigidbody>()->SetPosition(up);
    bool dipped = false;
    float lowestAboveStreet = 100;
    for (int i = 0; i < 200 && !dipped; ++i) {
        Frame();
        if (fall->Playing) {
            dipped = true;
            EXPECT_GT(fall->ImpactVelocity, 5);
        }
    }
    ASSERT_TRUE(dipped);
    for (int i = 0; i < 50; ++i) {
        Frame();
        lowestAboveStreet = std::min(lowestAboveStreet, cam()->position().y);
    }
    EXPECT_GT(lowestAboveStreet, 0.5f) << "the dip stays above the street";

    // A shot's kick (the weapon's call): the camera pitches up and comes back.
    Frames(60);
    auto* kick = static_cast<Game::FireKick*>(effects->Create(Game::CameraEffects::Type::FireKick));
    ASSERT_NE(kick, nullptr);
    const float pitch = Mathf::DeltaAngle(0, Quat::EulerAngles(cam()->rotation()).x);
    kick->KickAngle = 3;
    kick->Play();
    Frames(3);
    EXPECT_LT(Mathf::DeltaAngle(0, Quat::EulerAngles(cam()->rotation()).x), pitch - 1);
    Frames(30);
    EXPECT_NEAR(Mathf::DeltaAngle(0, Quat::EulerAngles(cam()->rotation()).x), pitch, 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace camera_test
