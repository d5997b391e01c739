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
#include <functional>
#include <string>
#include <vector>

#include "content/Npcs.h"
#include "content/Vehicles.h"
#include "content/VehiclesHeavy.h"
#include "content/VehiclesTwoWheel.h"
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
    // A rider thrown off against the wall is followed as his ragdoll: its own limbs about the aim
    // point are the target, not an obstacle.
    static bool TargetsOwnRagdoll(Collider* c, const Vector3& aim) {
        Transform* root = c->transform();
        while (root->parent()) root = root->parent();
        return root->gameObject()->name().rfind("HumanRagdoll", 0) == 0 && Vec3::Distance(c->transform()->position(), aim) < 2.5f;
    }
    Collider* Blocking() {
        const Vector3 aim = manager()->GetCurrentCameraMode()->CameraTargetPoint();
        for (const RaycastHit& hit : Physics::RaycastAll(aim, cam()->position() - aim, Vec3::Distance(aim, cam()->position()),
                                                         AllLayers, QueryTriggerInteraction::Collide))
            if (solver()->GetCollisionClass(hit.collider) == Class::Collision && !TargetsOwnRagdoll(hit.collider, aim))
                return hit.collider;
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

namespace camera_test {
namespace {

// Each mode's camera against a wall, a person and a car standing between the hero (or his
// vehicle) and the camera's rest place, on a floor high over the city with nothing else near.
class GameSceneCameraEveryMode : public GameSceneCameraCollision {
protected:
    static constexpr float Up = 300;
    void SetUp() override {
        GameSceneCameraCollision::SetUp();
        spot = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position + Vector3(0, Up, 0);
        auto* floor = GameObject::Create("TestFloor");
        floor->transform()->SetPosition(spot - Vector3(0, 0.5f, 0));
        floor->AddComponent<BoxCollider>()->SetSize({80, 1, 80});
    }
    static void Still(Component* c, const Vector3& at, const Quaternion& q) {
        c->transform()->SetPositionAndRotation(at, q);
        if (auto* rb = c->GetComponent<Rigidbody>()) {
            rb->SetPosition(at);
            rb->SetRotation(q);
            rb->SetVelocity(Vec3::zero);
        }
    }
    void Settle() {
        script->KeyDown(KeyCode::Backspace);  // Reset: straight behind
        Frames(5);
        script->KeyUp(KeyCode::Backspace);
        Frames(50);
    }
    // The camera stays on the aim point's side of the obstacle's middle plane (normal toward the
    // aim point), outside its bounds, with a free line; the frames in which it did not.
    // A body is met off its middle where the line runs oblique: for one only the free line and
    // the camera outside count (normal zero).
    int Watch(const char* what, const Vector3& middle, const Vector3& normal, const std::vector<Collider*>& obstacle, int frames) {
        int bad = 0;
        for (int i = 0; i < frames; ++i) {
            Frame();
            const Vector3 c = cam()->position();
            bool inside = false;
            for (Collider* col : Physics::OverlapSphere(c, 0.05f, AllLayers, QueryTriggerInteraction::Ignore))
                inside = inside || std::find(obstacle.begin(), obstacle.end(), col) != obstacle.end();
            const bool beyond = Vec3::Dot(c - middle, normal) < -1e-3f;
            Collider* blocking = Blocking();
            if (inside || beyond || blocking) {
                if (bad++ < 3)
                    ADD_FAILURE() << what << ", frame " << i << ": camera at (" << c.x << ", " << c.y << ", " << c.z << ")"
                                  << (inside ? " inside it" : "") << (beyond ? " beyond it" : "")
                                  << (blocking ? " behind " + blocking->gameObject()->name() : std::string());
            }
        }
        return bad;
    }
    Vector3 spot;
};

TEST_F(GameSceneCameraEveryMode, TheCameraStandsOnTheHerosSideOfAWallAPersonOrACar) {
    using Game::Vehicles::DrivableVehicle;
    namespace H = content::HeavyVehicles;
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    auto nearest = [](const Vector3& at) {
        DrivableVehicle* best = nullptr;
        for (auto* v : FindObjectsOfType<DrivableVehicle>())
            if (!best || Vec3::Distance(v->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at))
                best = v;
        return best;
    };
    // A car for the line: the second nearest to the start (the nearest is ridden).
    Game::Vehicles::DrivableCar* car = nullptr;
    {
        std::vector<Game::Vehicles::DrivableCar*> cars = FindObjectsOfType<Game::Vehicles::DrivableCar>();
        std::sort(cars.begin(), cars.end(), [&](auto* a, auto* b) {
            return Vec3::Distance(a->transform()->position(), content::ParkedNearStart(start)) <
                   Vec3::Distance(b->transform()->position(), content::ParkedNearStart(start));
        });
        ASSERT_GE(cars.size(), 2u);
        car = cars[1];
    }
    std::vector<std::string> names;
    struct Case {
        const char* name;
        std::function<Transform*()> enter;  // brings the mode on; what the camera follows
        std::function<void()> leave;
    };
    std::vector<Case> cases = {
        {"on foot", [&] { return body->transform(); }, [] {}},
        {"climbing", [&] {
             manager()->GetCurrentCameraMode()->SetCameraConfigMode("WallClimb");
             return body->transform();
         }, [&] { manager()->GetCurrentCameraMode()->SetCameraConfigMode("Default"); }},
        {"flight", [&] {
             manager()->SetMode(Game::Modes::Type::Fly, true);
             return body->transform();
         }, [&] { manager()->ResetCameraMode(); }},
    };
    for (const Vector3& parked : {content::ParkedNearStart(start), content::ParkedMotorcycle(start), content::ParkedBike(start),
                                  start + H::HelicopterFromPlayerStart, start + H::TankFromPlayerStart,
                                  start + H::MechFromPlayerStart, start + H::SpiderFromPlayerStart}) {
        DrivableVehicle* v = nearest(parked);
        ASSERT_TRUE(v && Vec3::Distance(v->transform()->position(), parked) < 5);
        cases.push_back({"", [this, v, hub] {
                             Still(v, spot, Quat::Identity());
                             Frames(10);
                             hub->InstantEnterVehicle(v, false);
                             return v->transform();
                         },
                         [this, v, hub] {
                             hub->GetOutFromVehicle(false);
                             Frames(100);
                             Still(v, spot + Vector3(0, -Up, 0), Quat::Identity());
                         }});
        cases.back().name = "";
        names.push_back(v->gameObject()->name());
    }
    std::size_t named = 0;
    GameObject* person = nullptr;
    for (auto& c : cases) {
        const std::string name = *c.name ? c.name : names[named++];
        SCOPED_TRACE(name);
        Still(body, spot, Quat::Identity());
        Frames(5);
        Transform* target = c.enter();
        Settle();
        const Vector3 aim = manager()->GetCurrentCameraMode()->CameraTargetPoint();
        const Vector3 rest = cam()->position();
        ASSERT_GT(Vec3::Distance(aim, rest), 1) << "a camera behind its target";
        ASSERT_EQ(Blocking(), nullptr);
        const Vector3 middle = (aim + rest) / 2.0f;
        const Vector3 normal = Vec3::Normalized(aim - rest);
        // A wall across the line, its face 2 m wide each way.
        auto* wall = GameObject::Create("TestWall");
        wall->transform()->SetPositionAndRotation(middle, Quat::LookRotation(normal));
        auto* box = wall->AddComponent<BoxCollider>();
        box->SetSize({4, 4, 0.3f});
        Watch((name + ": a wall").c_str(), middle, normal, {box}, 30);
        DestroyImmediate(wall);
        // A person and a car standing on a block under the line, their middles on it nearer the
        // camera's end (a car's half width clear of the hero).
        const Vector3 across = aim + (rest - aim) * 0.75f;
        auto* block = GameObject::Create("TestBlock");
        auto* blockBox = block->AddComponent<BoxCollider>();
        auto onTheLine = [&](const char* what, Component* who, float centre, const Quaternion& q, Vector3 size) {
            blockBox->SetSize(size);
            block->transform()->SetPositionAndRotation(across - Vector3(0, centre + 0.5f, 0), q);
            Still(who, across - Vector3(0, centre - 0.02f, 0), q);
            Frames(10);
            std::vector<Collider*> parts;
            for (Collider* col : who->GetComponentsInChildren<Collider>())
                if (!col->isTrigger()) parts.push_back(col);
            ASSERT_FALSE(parts.empty()) << what << " with a solid body";
            Watch((name + ": " + what).c_str(), across, Vector3(0), parts, 25);
            Still(who, spot + Vector3(30, -Up, 30), Quat::Identity());
        };
        const Vector3 flat = Vec3::Normalized(Vector3(normal.x, 0, normal.z));
        // (A person is below a vehicle camera's line.)
        if (target == body->transform()) {
            if (!person) person = Instantiate(*Templates::Find(content::Npcs::Civilian));
            onTheLine("a person", person->transform(), 0.9f, Quat::LookRotation(flat), {0.5f, 1, 0.5f});
        }
        onTheLine("a car", car, 0.8f, Quat::LookRotation(Vec3::Cross(flat, Vec3::up)), {0.6f, 1, 2});
        DestroyImmediate(block);
        c.leave();
    }
}

// A mode that comes on with a new target (out of a car, off the drop ship) blends from the last
// mode's pose: the blended camera too stays on the new target's side of a wall between them.
TEST_F(GameSceneCameraEveryMode, TheBlendToANewModesTargetStaysOnItsSideOfAWall) {
    Still(body, spot, Quat::Identity());
    Settle();
    ASSERT_LT(cam()->position().z, spot.z) << "the camera behind the hero";
    auto* wall = GameObject::Create("TestWall");
    wall->transform()->SetPosition(spot + Vector3(0, 3, 6));
    wall->AddComponent<BoxCollider>()->SetSize({12, 6, 0.3f});
    auto* other = GameObject::Create("NewTarget");
    other->transform()->SetPosition(spot + Vector3(0, 1.5f, 12));
    manager()->SetCameraTarget(other->transform());
    manager()->SetMode(Game::Modes::Type::Fly);
    ASSERT_TRUE(manager()->InTransition());
    int bad = 0;
    for (int i = 0; i < 120; ++i) {
        Frame();
        bad += cam()->position().z < spot.z + 6 || Blocking() ? 1 : 0;
    }
    EXPECT_EQ(bad, 0) << "frames with the camera behind the wall from the new target";
    EXPECT_GT(cam()->position().z, spot.z + 6.1f);
    manager()->SetCameraTarget(body->transform());
    manager()->ResetCameraMode();
}

}  // namespace
}  // namespace camera_test
