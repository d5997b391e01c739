// The camera's collision and effects in the Game scene, played as on the desktop: the hero walks
// and sprints toward the camera (S held) until he stands at a building wall that was behind it,
// in the open and in a corner, and the camera is never in or beyond the wall; the bus shelter's
// roof between camera and hero is faded, not avoided, and comes back; a car reversed toward a
// wall pulls the vehicle camera in while its own body never does; a hard landing dips the camera,
// a sprint shakes it until it ends and a shot of the pistol in hand pitches it up and back.

#include <algorithm>
#include <cmath>
#include <initializer_list>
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
#include "game/weapons/Weapon.h"
#include "tests/support/CameraFixture.h"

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
    // Holds `keys` for at most `frames` frames, or until the hero is within `stop` of `until`
    // (on the ground plane); each frame the line from the aim point to the camera must be free of
    // solids and the camera outside `wall`. Returns the frames in which it was not.
    int HoldAndWatch(std::initializer_list<KeyCode> keys, int frames, const engine::Bounds* wall,
                     const Vector3& until = Vector3(0), float stop = -1) {
        for (KeyCode k : keys) script->KeyDown(k);
        int bad = 0;
        for (int i = 0; i < frames; ++i) {
            const Vector3 p = body->transform()->position();
            if (stop >= 0 && Vec3::Distance(Vector3(p.x, 0, p.z), Vector3(until.x, 0, until.z)) < stop) break;
            Frame();
            bad += CameraClear(wall, i) ? 0 : 1;
        }
        for (KeyCode k : keys) script->KeyUp(k);
        return bad;
    }
    // The camera outside `wall` with a free line to the aim point; a failure names the frame.
    bool CameraClear(const engine::Bounds* wall, int frame) {
        Collider* c = Blocking();
        const bool inside = wall && wall->Contains(cam()->position());
        if (c || inside)
            ADD_FAILURE() << "frame " << frame << ": " << (c ? c->gameObject()->name() : std::string("inside the wall"));
        return !c && !inside;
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

// A point of the face from which a lane `width` wide runs `length` out along +x with no street
// furniture in it (lamps, benches and trees stand on the sidewalk in front of the walls).
Vector3 ClearLaneOnTheFace(const Wall& wall, float length, float width) {
    const auto& props = content::city::DefaultLayout().props;
    const float half = wall.box.size().z / 2 - width;
    for (float dz = 0; dz <= half; dz += 0.5f)
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 at = wall.face + Vector3(0, 0, sign * dz);
            const bool clear = std::none_of(props.begin(), props.end(), [&](const content::city::Prop& p) {
                return p.position.x > at.x - 1 && p.position.x < at.x + length && std::fabs(p.position.z - at.z) < width / 2 + 1;
            });
            if (clear) return at;
        }
    return wall.face;
}

TEST_F(GameSceneCameraCollision, WalkingAndSprintingBackToAWallNeverPutsTheCameraInIt) {
    const Wall wall = WallNearTheStart();
    ASSERT_GT(wall.box.size().x, 0);
    const Vector3 face = ClearLaneOnTheFace(wall, 8, 1);
    // In the open: 6 m out from the face on the street, facing away from it; the camera stands
    // between. Holding S walks him toward the camera, so back toward the wall.
    Place(face + Vector3(6, 0, 0), 90);
    ASSERT_GT(cam()->forward().x, 0.9f) << "the camera looks away from the wall";
    ASSERT_EQ(Blocking(), nullptr);
    const float start = body->transform()->position().x;
    EXPECT_EQ(HoldAndWatch({KeyCode::S}, 200, &wall.box, face, 0.5f), 0);
    EXPECT_LT(body->transform()->position().x - face.x, 0.6f) << "the hero walked back to the wall from " << start;
    EXPECT_EQ(HoldAndWatch({}, 30, &wall.box), 0);  // and stands there
    // A sprint always runs forward (S with Shift runs away from the camera): he sprints at the
    // wall with the camera behind him, then the player turns the view around, so the camera
    // swings into the narrow space between his back and the wall.
    Place(face + Vector3(10, 0, 0), -90);
    ASSERT_LT(cam()->forward().x, -0.9f) << "the camera looks at the wall";
    EXPECT_EQ(HoldAndWatch({KeyCode::W, KeyCode::LeftShift}, 150, &wall.box, face, 0.7f), 0);
    EXPECT_LT(body->transform()->position().x - face.x, 0.8f) << "the hero sprinted to the wall";
    for (int i = 0; i < 40; ++i) {
        script->MouseMotion({25, 0});
        Frame();
        CameraClear(&wall.box, i);
    }
    EXPECT_GT(cam()->forward().x, 0.5f) << "the camera turned to look away from the wall";
    EXPECT_EQ(HoldAndWatch({}, 100, &wall.box), 0);  // and returns behind him
    // In the corner of the face and the building's north side: facing away from it, diagonally.
    const Vector3 corner(wall.face.x, wall.face.y, wall.northZ);
    Place(corner + Vector3(4, 0, 4), 45);
    ASSERT_EQ(Blocking(), nullptr);
    EXPECT_EQ(HoldAndWatch({KeyCode::S}, 200, &wall.box, corner, 0.8f), 0);
    EXPECT_LT(Vec3::Distance(Vector3(body->transform()->position().x, 0, body->transform()->position().z),
                             Vector3(corner.x, 0, corner.z)),
              1.2f)
        << "the hero reached the corner";
    EXPECT_EQ(HoldAndWatch({}, 30, &wall.box), 0);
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

TEST_F(GameSceneCameraCollision, ReversingTowardAWallPullsTheVehicleCameraInButNeverTheCarsOwnBody) {
    using Game::Vehicles::DrivableVehicle;
    DrivableVehicle* car = nullptr;
    for (auto* c : FindObjectsOfType<DrivableVehicle>())
        if (!car || Vec3::Distance(c->transform()->position(), body->transform()->position()) <
                        Vec3::Distance(car->transform()->position(), body->transform()->position()))
            car = c;
    ASSERT_NE(car, nullptr);
    // On the road in front of the wall, its boot toward it, a lane clear of street furniture
    // between: the chase camera stands between car and wall.
    const Wall wall = WallNearTheStart();
    const Vector3 at = ClearLaneOnTheFace(wall, 12, 3) + Vector3(10.3f, 0, 0);
    const Vector3 street(at.x, 0.05f, at.z);
    car->transform()->SetPositionAndRotation(street, Quat::Euler(0, 90, 0));
    if (auto* rb = car->GetComponent<Rigidbody>()) {
        rb->SetPosition(street);
        rb->SetRotation(Quat::Euler(0, 90, 0));
        rb->SetVelocity(Vec3::zero);
    }
    Frames(20);
    Game::Players::PlayerInteractionsManager::Instance()->LastDrivableVehicle = car;
    car->Drive(body);
    Frames(80);
    auto* mode = manager()->GetCurrentCameraMode();
    ASSERT_EQ(mode->Type(), Game::Modes::Type::ThirdPersonVehicle);
    auto* status = car->GetComponentInChildren<Game::Vehicles::VehicleStatus>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->CameraIgnoresCollision());
    EXPECT_EQ(solver()->GetCollisionClass(status->GetComponent<Collider>()), Class::Ignore);
    // Standing, the camera is at its full distance above and behind the car: its own body, right
    // in front of the camera, does not pull it in.
    EXPECT_NEAR(mode->TargetDistance(), 6, 0.2f);
    EXPECT_GT(cam()->position().y, 1.8f) << "above the roof";
    EXPECT_LT(cam()->position().x, car->transform()->position().x - 5);
    ASSERT_EQ(Blocking(), nullptr);
    // Reversing (S held) over the kerb until the boot meets the wall: the wall pulls the camera
    // in, which never enters it.
    float nearest = mode->TargetDistance();
    float steepest = 0;
    script->KeyDown(KeyCode::S);
    for (int i = 0; i < 160; ++i) {
        Frame();
        CameraClear(&wall.box, i);
        nearest = std::min(nearest, mode->TargetDistance());
        steepest = std::min(steepest, cam()->forward().y);
    }
    script->KeyUp(KeyCode::S);
    EXPECT_LT(car->transform()->position().x - wall.face.x, 3) << "the car reversed to the wall";
    EXPECT_LT(nearest, 3) << "the wall pulled the camera in";
    EXPECT_GT(steepest, -0.4f) << "the camera swung round the car, not over it";
    EXPECT_GT(cam()->position().x, wall.face.x);
    car->GetOut();
    Frames(3);
    EXPECT_FALSE(status->CameraIgnoresCollision());
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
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

    // A shot of the pistol in hand (the left button, as on the desktop): the weapon plays the
    // kick with its gun's power; the camera pitches up and comes back.
    Frames(60);
    auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(body->GetComponent<Game::Weapons::WeaponController>()->CurrentWeapon());
    ASSERT_NE(gun, nullptr);
    ASSERT_GT(gun->FireKickPower, 0);
    auto* kick = effects->Create<Game::FireKick>();
    const int rounds = gun->AmmoInCartridgeCount();
    auto pitch = [&] { return Mathf::DeltaAngle(0, Quat::EulerAngles(cam()->rotation()).x); };
    const float before = pitch();
    float highest = before;
    bool kicked = false;
    script->MouseDown(0);
    for (int i = 0; i < 8; ++i) {
        Frame();
        kicked = kicked || kick->Playing;
        highest = std::min(highest, pitch());
    }
    script->MouseUp(0);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), rounds - 1) << "one shot";
    EXPECT_TRUE(kicked);
    EXPECT_FLOAT_EQ(kick->KickAngle, gun->FireKickPower);
    EXPECT_LT(highest, before - gun->FireKickPower * 0.5f) << "the view pitched up";
    Frames(40);
    EXPECT_FALSE(kick->Playing);
    EXPECT_NEAR(pitch(), before, 0.3f) << "and came back";
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace camera_test
