// The heavy vehicles driven in the Game scene as a player would: the get-in button beside the
// one parked in the park's path, keys through the desktop feeder, the kind's panel and its
// get-out button. The tank drives, pivots, turns its turret after the camera, fires and runs an
// NPC down; the helicopter spins up, climbs, flies, fires and lands; the two-legged mech walks,
// turns once per press and fires.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/Npcs.h"
#include "content/VehiclesHeavy.h"
#include "content/world/City.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/PoolManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/Helicopter.h"
#include "game/vehicles/Mech.h"
#include "game/vehicles/Tank.h"
#include "game/weapons/Projectile.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

namespace H = content::HeavyVehicles;
using Game::Vehicles::DrivableHelicopter;
using Game::Vehicles::DrivableMech;
using Game::Vehicles::DrivableTank;

class GameSceneHeavy : public GameSceneOnFoot {
protected:
    Vector3 Start() const { return content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position; }

    template <class T>
    static T* Nearest(const Vector3& at) {
        T* best = nullptr;
        for (auto* v : FindObjectsOfType<T>())
            if (!best || Vec3::Distance(v->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at))
                best = v;
        return best;
    }
    void Hold(std::vector<KeyCode> keys, float seconds, const std::function<void()>& each = {}) {
        for (auto k : keys) script->KeyDown(k);
        Until([] { return false; }, seconds, each);
        for (auto k : keys) script->KeyUp(k);
        Frame();
    }
    // The body stands beside the vehicle, the get-in button shows and is tapped; it sits.
    void GetIn(Game::Vehicles::DrivableVehicle* vehicle, const Vector3& standAt) {
        player->transform()->SetPosition(standAt);
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 3)) << "the get-in button shows";
        EXPECT_EQ(hub->LastDrivableVehicle.get(), vehicle);
        Frames(2);
        Tap(hub->GetInVehicleButton.get());
        ASSERT_TRUE(Until([&] { return hub->inVehicle; }, 8)) << "in the vehicle";
    }
    GameObject* Panel(const char* name) {
        Transform* t = GameObject::Find("UI/Canvas/Game/Controls")->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    void GetOut(const char* panel) {
        GameObject* button = Panel((std::string(panel) + "/GetOutButton").c_str());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(Until([&] { return button->activeInHierarchy(); }, 8)) << "the get-out button shows";
        Tap(button);
        ASSERT_TRUE(Until([&] { return !hub->inVehicle && player->enabled() && !player->transform()->parent(); }, 6))
            << "out and on foot";
    }
    static float Yaw(Component* c) { return c->transform()->eulerAngles().y; }
    // The pad's trigger held for some frames ("Fire" on the right, "Fire2" on the left).
    void PullTrigger(PadAxis trigger, int frames) {
        script->PadConnect(0, true);
        script->PadAxis(0, trigger, 1);
        Frames(frames);
        script->PadAxis(0, trigger, 0);
        Frame();
    }
};

TEST_F(GameSceneHeavy, TheTankDrivesPivotsAimsFiresAndCrushesAnNpc) {
    auto* tank = Nearest<DrivableTank>(Start() + H::TankFromPlayerStart);
    ASSERT_NE(tank, nullptr);
    ASSERT_LT(Vec3::Distance(tank->transform()->position(), Start() + H::TankFromPlayerStart), 1.5f) << "parked where it belongs";
    EXPECT_TRUE(Game::PoolManager::Instance()->IsInUse(tank->gameObject()));
    EXPECT_GE(tank->WheelCollidersLeft.size(), 3u);
    EXPECT_GE(tank->WheelCollidersRight.size(), 3u);
    GetIn(tank, tank->transform()->position() + tank->transform()->right() * 2.0f);
    auto* drive = dynamic_cast<Game::Vehicles::TankController*>(tank->Controller());
    ASSERT_NE(drive, nullptr);
    ASSERT_NE(tank->gunControll.get(), nullptr);
    auto* cannon = tank->gunControll->Cannon();
    ASSERT_NE(cannon, nullptr);
    EXPECT_TRUE(Panel("Tank")->activeInHierarchy()) << "the tank's panel";
    Frames(30);

    // Forward: it rolls west along the path, tracks scrolling and the heavy exhaust on.
    const Vector3 from = tank->transform()->position();
    auto* trackMaterial = tank->TrackObjectLeft->material().get();
    const float offsetBefore = trackMaterial->GetTextureOffset("_MainTex").x;
    bool heavySmoke = false;
    Hold({KeyCode::W}, 3, [&] { heavySmoke = heavySmoke || (drive->HeavyExhaust() && drive->HeavyExhaust()->isPlaying()); });
    const Vector3 moved = tank->transform()->position() - from;
    EXPECT_GT(Vec3::Dot(moved, tank->transform()->forward()), 6) << "forward";
    EXPECT_GT(drive->Speed(), 10);
    EXPECT_LE(drive->Speed(), tank->MaxSpeed * 3 / 3 + 5) << "no faster than its top speed";
    EXPECT_NE(trackMaterial->GetTextureOffset("_MainTex").x, offsetBefore) << "the tracks scroll";
    EXPECT_TRUE(heavySmoke);
    // S brakes; released at low speed without steering, it comes to rest by itself.
    script->KeyDown(KeyCode::S);
    ASSERT_TRUE(Until([&] { return drive->Speed() < 5; }, 6)) << "braked";
    script->KeyUp(KeyCode::S);
    EXPECT_TRUE(Until([&] { return drive->Speed() < 0.3f; }, 8)) << "at rest";

    // Pivot right on the spot.
    const Vector3 spot = tank->transform()->position();
    float turned = 0, yaw = Yaw(tank);
    Hold({KeyCode::D}, 2.5f, [&] {
        turned += Mathf::DeltaAngle(yaw, Yaw(tank));
        yaw = Yaw(tank);
    });
    EXPECT_GT(turned, 30) << "to the right";
    Vector3 drift = tank->transform()->position() - spot;
    drift.y = 0;
    EXPECT_LT(Vec3::Magnitude(drift), 2.0f) << "on the spot";
    Frames(60);

    // Aim: the camera turns with the right stick and the turret follows it.
    auto* hinge = tank->Tower->GetComponent<HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    const float towerBefore = hinge->angle();
    script->PadConnect(0, true);
    script->PadAxis(0, PadAxis::RightX, 1);
    Until([] { return false; }, 1.0f);
    script->PadAxis(0, PadAxis::RightX, 0);
    Until([] { return false; }, 2.0f);
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(towerBefore, hinge->angle())), 15) << "the turret turned after the aim";
    EXPECT_LT(std::fabs(hinge->angle()), 161);

    // Fire: a round leaves, the turret is kicked back and the cannon reloads.
    const float shotsBefore = cannon->lastAttackTime;
    PullTrigger(PadAxis::RightTrigger, 3);
    Frames(2);
    EXPECT_GT(cannon->lastAttackTime, shotsBefore) << "fired";
    EXPECT_TRUE(cannon->IsRecharging) << "reloading after the shot";
    EXPECT_LT(Vec3::Distance(tank->transform()->InverseTransformPoint(tank->Tower->position()), Vector3(0, 1.95f, -0.3f)), 0.2f)
        << "the turret holds on its hinge";

    // Straighten the turret out and run an NPC down.
    Until([] { return false; }, 2.0f);
    auto* npc = Game::PoolManager::Instance()->GetFromPool(*engine::Templates::Find(content::Npcs::Civilian),
                                                           tank->transform()->position() + tank->transform()->forward() * 9.0f,
                                                           Quat::Identity());
    ASSERT_NE(npc, nullptr);
    // Standing in the tank's way: a pedestrian would make for its sidewalk.
    npc->GetComponent<Game::Enemy::BaseNPC>()->ChangeController(Game::Enemy::BaseNPC::NPCControllerType::Simple);
    auto* status = npc->GetComponent<Game::Enemy::BaseStatusNPC>();
    ASSERT_NE(status, nullptr);
    const float health = status->Health.Current;
    // Watched while it happens: a crushed NPC goes back to its pool, which sets it up afresh.
    bool crushed = false;
    Hold({KeyCode::W}, 3, [&] { crushed = crushed || status->IsDead() || status->Health.Current <= health - 100 + 0.01f; });
    EXPECT_TRUE(crushed) << "crushed: 100 damage";

    // The engine switched off (a fire, deep water) hands its effects back and forgets them; on
    // again it takes fresh ones, so a returned effect is never played by this tank.
    engine::Ptr<ParticleSystem> exhaust(drive->NormalExhaust());
    ASSERT_TRUE(exhaust);
    drive->DisableEngine();
    EXPECT_EQ(drive->NormalExhaust(), nullptr);
    EXPECT_TRUE(drive->WheelParticles().empty());
    EXPECT_FALSE(exhaust->gameObject()->activeSelf()) << "back in its pool";
    drive->EnableEngine();
    ASSERT_NE(drive->NormalExhaust(), nullptr) << "fresh effects";
    EXPECT_TRUE(drive->NormalExhaust()->gameObject()->activeInHierarchy());
    engine::Ptr<ParticleSystem> fresh(drive->NormalExhaust());

    GetOut("Tank");
    EXPECT_EQ(tank->gunControll.get(), nullptr) << "the gun went back to its pool";
    EXPECT_FALSE(fresh->gameObject()->activeSelf()) << "the drive's effects went back with it";
}

TEST_F(GameSceneHeavy, TheHelicopterSpinsUpFliesFiresAndLands) {
    auto* heli = Nearest<DrivableHelicopter>(Start() + H::HelicopterFromPlayerStart);
    ASSERT_NE(heli, nullptr);
    ASSERT_LT(Vec3::Distance(heli->transform()->position(), Start() + H::HelicopterFromPlayerStart), 1.5f);
    GetIn(heli, heli->transform()->position() + heli->transform()->right() * -1.6f);
    auto* flight = dynamic_cast<Game::Vehicles::HelicopterController*>(heli->Controller());
    ASSERT_NE(flight, nullptr);
    EXPECT_FALSE(flight->IsInitialized) << "the controller waits 5 s";
    EXPECT_TRUE(Panel("Copter")->activeInHierarchy());
    // 5 s until the controller takes over, then 10 s of spin-up before it can lift.
    const float ground = heli->transform()->position().y;
    script->KeyDown(KeyCode::R);
    ASSERT_TRUE(Until([&] { return flight->IsInitialized; }, 6));
    EXPECT_EQ(manager()->CameraTarget.get(), heli->transform()) << "the camera follows it from then on";
    EXPECT_FALSE(flight->AvaibleToFly());
    Until([&] { return flight->AvaibleToFly(); }, 9.5f);
    EXPECT_FALSE(flight->AvaibleToFly()) << "not before 10 s of spin-up";
    EXPECT_LT(heli->transform()->position().y, ground + 0.3f) << "still on the ground";
    ASSERT_TRUE(Until([&] { return flight->AvaibleToFly(); }, 1.0f));
    // Climb.
    Until([&] { return heli->transform()->position().y > ground + 15; }, 5);
    script->KeyUp(KeyCode::R);
    EXPECT_GT(heli->transform()->position().y, ground + 15) << "it climbed";
    EXPECT_FALSE(flight->IsGrounded());
    Frames(25);

    // Forward: the nose tilts down and it flies ahead.
    const Vector3 from = heli->transform()->position();
    float mostTilt = 0;
    Hold({KeyCode::W}, 1.5f, [&] { mostTilt = std::max(mostTilt, flight->XTiltAngle()); });
    EXPECT_GT(mostTilt, 20);
    EXPECT_LE(mostTilt, 30) << "at most its tilt limit";
    Frames(25);
    Vector3 flown = heli->transform()->position() - from;
    flown.y = 0;
    EXPECT_GT(Vec3::Magnitude(flown), 5) << "flew ahead";

    // The guns fire in the air: the minigun on Fire, rockets in turn from both pods on Fire2.
    auto* guns = heli->GunControllerLocal();
    ASSERT_NE(guns, nullptr);
    auto* minigun = guns->Minigun();
    auto* rockets = guns->Launcher();
    ASSERT_NE(minigun, nullptr);
    ASSERT_NE(rockets, nullptr);
    const float minigunBefore = minigun->lastAttackTime;
    PullTrigger(PadAxis::RightTrigger, 10);
    EXPECT_GT(minigun->lastAttackTime, minigunBefore) << "the minigun fired";
    std::vector<Transform*> pods;
    script->KeyDown(KeyCode::LeftControl);
    Until([&] { return false; }, 1.0f, [&] {
        if (Transform* at = rockets->transform()->parent(); pods.empty() || pods.back() != at) pods.push_back(at);
    });
    script->KeyUp(KeyCode::LeftControl);
    EXPECT_GE(pods.size(), 2u) << "the rockets leave from one pod, then the other";

    // Down until it stands on the ground.
    script->KeyDown(KeyCode::F);
    ASSERT_TRUE(Until([&] { return flight->IsGrounded(); }, 20)) << "landed";
    script->KeyUp(KeyCode::F);
    Frames(25);
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(0, heli->transform()->eulerAngles().x)), 3) << "level on the ground";
    const float minigunAfterLanding = minigun->lastAttackTime;
    PullTrigger(PadAxis::RightTrigger, 10);
    EXPECT_EQ(minigun->lastAttackTime, minigunAfterLanding) << "no fire on the ground";

    // Out on the ground: the rotor winds down from the fly-able speed.
    GetOut("Copter");
    EXPECT_LE(heli->CurrentBladesRotateSpeed(), flight->AvaibleToFlyBladesRotateSpeed + 0.01f);
    const float spin = heli->CurrentBladesRotateSpeed();
    Frames(50);
    EXPECT_LT(heli->CurrentBladesRotateSpeed(), spin - 0.5f);
}

// Left in the air, the helicopter hovers on until its tilt 2.7 s later drops it on its side.
TEST_F(GameSceneHeavy, AHelicopterLeftInTheAirTiltsAwayAfterItsDelay) {
    auto* heli = Nearest<DrivableHelicopter>(Start() + H::HelicopterFromPlayerStart);
    ASSERT_NE(heli, nullptr);
    GetIn(heli, heli->transform()->position() + heli->transform()->right() * -1.6f);
    auto* flight = dynamic_cast<Game::Vehicles::HelicopterController*>(heli->Controller());
    ASSERT_NE(flight, nullptr);
    const float ground = heli->transform()->position().y;
    script->KeyDown(KeyCode::R);
    ASSERT_TRUE(Until([&] { return heli->transform()->position().y > ground + 12; }, 20)) << "airborne";
    script->KeyUp(KeyCode::R);
    Frames(50);
    hub->GetOutFromVehicle(false);
    ASSERT_TRUE(Until([&] { return !hub->inVehicle; }, 1));
    auto* body = heli->MainRigidbody();
    Until([] { return false; }, 1.5f);
    EXPECT_FALSE(body->useGravity()) << "still hovering before the tilt";
    Until([] { return false; }, 2.0f);
    EXPECT_TRUE(body->useGravity()) << "the tilt let it fall";
    EXPECT_LT(body->velocity().y, -1);
    EXPECT_GT(std::fabs(Vec3::Dot(body->velocity(), heli->transform()->right())) +
                  std::fabs(Vec3::Magnitude(body->angularVelocity())), 0.5f)
        << "pushed over to its side";
}

// In the air during its spin-up (lifted off its pad before the rotor reached flying speed) it is
// left as any airborne helicopter is: it falls, and 2.7 s later the tilt pushes it on its side.
TEST_F(GameSceneHeavy, AHelicopterLeftInTheAirDuringItsSpinUpTiltsAwayToo) {
    auto* heli = Nearest<DrivableHelicopter>(Start() + H::HelicopterFromPlayerStart);
    ASSERT_NE(heli, nullptr);
    GetIn(heli, heli->transform()->position() + heli->transform()->right() * -1.6f);
    auto* flight = dynamic_cast<Game::Vehicles::HelicopterController*>(heli->Controller());
    ASSERT_NE(flight, nullptr);
    ASSERT_TRUE(Until([&] { return flight->IsInitialized; }, 6));
    Until([] { return false; }, 2);
    ASSERT_FALSE(flight->AvaibleToFly()) << "still spinning up";
    auto* body = heli->MainRigidbody();
    heli->transform()->SetPosition(heli->transform()->position() + Vector3(0, 90, 0));
    Frames(3);
    ASSERT_FALSE(flight->IsGrounded());
    ASSERT_FALSE(flight->AvaibleToFly());
    hub->GetOutFromVehicle(false);
    ASSERT_TRUE(Until([&] { return !hub->inVehicle; }, 1));
    Until([] { return false; }, 2.0f);
    EXPECT_LT(Vec3::Magnitude(body->angularVelocity()), 0.1f) << "falling straight before the tilt";
    Until([] { return false; }, 1.0f);
    ASSERT_GT(heli->transform()->position().y, Start().y + 20) << "still in the air";
    EXPECT_GT(std::fabs(Vec3::Dot(body->velocity(), heli->transform()->right())) + Vec3::Magnitude(body->angularVelocity()), 0.5f)
        << "pushed over to its side";
}

// Put out within the controller's 5 s start (the get-out button is not up yet: a forced exit),
// the flight's pending start and camera set-up die with it: while the cabin closes past the 5 s
// mark, neither the camera nor the controls go back to the left helicopter.
TEST_F(GameSceneHeavy, AHelicopterLeftWithinItsStartDelayKeepsTheCameraAndNeverFlies) {
    auto* heli = Nearest<DrivableHelicopter>(Start() + H::HelicopterFromPlayerStart);
    ASSERT_NE(heli, nullptr);
    GetIn(heli, heli->transform()->position() + heli->transform()->right() * -1.6f);
    auto* flight = dynamic_cast<Game::Vehicles::HelicopterController*>(heli->Controller());
    ASSERT_NE(flight, nullptr);
    engine::Ptr<Game::Vehicles::HelicopterController> held(flight);
    Until([] { return false; }, 4.5f);
    ASSERT_FALSE(flight->IsInitialized);
    hub->GetOutFromVehicle(false);
    ASSERT_TRUE(Until([&] { return !hub->inVehicle; }, 1)) << "out";
    bool cameraBack = false, flown = false;
    Until([] { return false; }, 3, [&] {
        cameraBack = cameraBack || manager()->CameraTarget.get() == heli->transform();
        if (auto* live = held.get()) flown = flown || live->IsInitialized;
    });
    EXPECT_FALSE(cameraBack) << "the camera stays on the body";
    EXPECT_FALSE(flown) << "the left controller never took over";
    EXPECT_EQ(heli->Controller(), nullptr);
    EXPECT_FLOAT_EQ(heli->CurrentBladesRotateSpeed(), 0);
}

TEST_F(GameSceneHeavy, TheMechWalksTurnsOncePerPressAndFires) {
    auto* mech = Nearest<DrivableMech>(Start() + H::MechFromPlayerStart);
    ASSERT_NE(mech, nullptr);
    ASSERT_LT(Vec3::Distance(mech->transform()->position(), Start() + H::MechFromPlayerStart), 1.5f);
    GetIn(mech, mech->transform()->position() + mech->transform()->right() * 1.8f);
    auto* legs = dynamic_cast<Game::Vehicles::MechBigfootController*>(mech->Controller());
    ASSERT_NE(legs, nullptr);
    EXPECT_TRUE(Panel("Mech")->activeInHierarchy());
    auto* animator = mech->GetComponent<Animator>();
    ASSERT_TRUE(Until([&] { return animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"); }, 3)) << "stood up";

    // Walk forward: its body carries it at the clip's speed, upright.
    const Vector3 from = mech->transform()->position();
    Hold({KeyCode::W}, 2);
    const Vector3 walked = mech->transform()->position() - from;
    EXPECT_GT(Vec3::Dot(walked, mech->transform()->forward()), 3.5f) << "walked forward";
    EXPECT_NEAR(mech->transform()->position().y, from.y, 0.2f);
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(0, mech->transform()->eulerAngles().x)), 2) << "upright";
    Frames(25);
    EXPECT_LT(Vec3::Magnitude(mech->MainRigidbody()->velocity()), 0.3f) << "stops when the key is released";

    // A held turn button turns it a quarter once; pressed again, once more.
    for (int press = 1; press <= 2; ++press) {
        const float before = Yaw(mech);
        float turned = 0, yaw = before;
        Hold({KeyCode::E}, 3, [&] {
            turned += Mathf::DeltaAngle(yaw, Yaw(mech));
            yaw = Yaw(mech);
        });
        Frames(10);
        EXPECT_NEAR(turned, 90, 12) << "press " << press << ": one quarter turn, held 3 s";
    }

    // Fire: both guns shoot where the camera aims; the launcher on Fire2.
    auto* guns = mech->gunControll.get();
    ASSERT_NE(guns, nullptr);
    ASSERT_NE(guns->Gun(0), nullptr);
    ASSERT_NE(guns->Gun(1), nullptr);
    const float gunBefore = guns->Gun(0)->lastAttackTime;
    script->PadConnect(0, true);
    script->PadAxis(0, PadAxis::RightTrigger, 1);
    Frames(15);
    EXPECT_TRUE(mech->AnimationController->MakeShoot()) << "standing still and firing";
    script->PadAxis(0, PadAxis::RightTrigger, 0);
    Frame();
    EXPECT_GT(guns->Gun(0)->lastAttackTime, gunBefore);
    EXPECT_GT(guns->Gun(1)->lastAttackTime, gunBefore);
    const float launcherBefore = guns->Launcher()->lastAttackTime;
    PullTrigger(PadAxis::LeftTrigger, 5);
    EXPECT_GT(guns->Launcher()->lastAttackTime, launcherBefore) << "a missile left";

    // Out: it sits down, and its animator goes off once the sit-down is over.
    GetOut("Mech");
    EXPECT_TRUE(Until([&] { return !animator->enabled(); }, 3.5f)) << "switched off after sitting down";
}

// Each turn trigger has its own condition: both turn buttons held give a quarter turn each way,
// one after the other (back where it started); a turn button held in the step the stick is
// pulled right back gives the quarter turn and then the half turn.
TEST_F(GameSceneHeavy, TheMechsTurnTriggersEachFollowTheirOwnInput) {
    auto* mech = Nearest<DrivableMech>(Start() + H::MechFromPlayerStart);
    ASSERT_NE(mech, nullptr);
    auto* animator = mech->GetComponent<Animator>();
    const auto turnsSeen = [animator](std::vector<std::string>& states) {
        for (const char* turn : {"Right90", "Left90", "Turn180"})
            if (animator->GetCurrentAnimatorStateInfo(0).IsName(turn) && (states.empty() || states.back() != turn))
                states.push_back(turn);
    };
    {
        SCOPED_TRACE("a turn button with the stick back, no driver: one step of its legs");
        auto* legs = mech->AnimationController.get();
        ASSERT_NE(legs, nullptr);
        legs->StandUp();
        ASSERT_TRUE(Until([&] { return animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"); }, 3));
        script->KeyDown(KeyCode::E);
        Frame();
        Game::Vehicles::MechInputs back;
        back.move = {0, -1};
        legs->Move(back);
        EXPECT_TRUE(animator->GetBool("Right90"));
        EXPECT_TRUE(animator->GetBool("Turn180"));
        script->KeyUp(KeyCode::E);
        std::vector<std::string> states;
        Until([] { return false; }, 4.5f, [&] { turnsSeen(states); });
        EXPECT_EQ(states, (std::vector<std::string>{"Right90", "Turn180"}));
        legs->Down();
        Until([] { return false; }, 3.5f);
    }
    SCOPED_TRACE("both turn buttons, driven");
    GetIn(mech, mech->transform()->position() + mech->transform()->right() * 1.8f);
    ASSERT_TRUE(Until([&] { return animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"); }, 3)) << "stood up";
    const float before = Yaw(mech);
    float turned = 0, yaw = before;
    std::vector<std::string> states;
    Hold({KeyCode::E, KeyCode::Q}, 5, [&] {
        turned += Mathf::DeltaAngle(yaw, Yaw(mech));
        yaw = Yaw(mech);
        turnsSeen(states);
    });
    Frames(30);
    EXPECT_EQ(states, (std::vector<std::string>{"Right90", "Left90"}));
    EXPECT_NEAR(turned, 0, 15) << "a quarter turn each way";
}

// The spider walks on its legs below its origin and keeps its body on the surface under it.
TEST_F(GameSceneHeavy, TheSpiderMechWalksLevelOnTheGround) {
    auto* mech = Nearest<DrivableMech>(Start() + H::SpiderFromPlayerStart);
    ASSERT_NE(mech, nullptr);
    // Its origin stands a metre above its feet: the body stands beside it on the ground.
    GetIn(mech, mech->transform()->position() + mech->transform()->right() * 2.6f - Vector3(0, 1.05f, 0));
    auto* legs = dynamic_cast<Game::Vehicles::MechSpiderController*>(mech->Controller());
    ASSERT_NE(legs, nullptr);
    auto* animator = mech->GetComponent<Animator>();
    ASSERT_TRUE(Until([&] { return animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"); }, 3));
    const Vector3 from = mech->transform()->position();
    Hold({KeyCode::W}, 2);
    EXPECT_GT(Vec3::Dot(mech->transform()->position() - from, mech->transform()->forward()), 3.5f);
    EXPECT_NEAR(mech->transform()->position().y, from.y, 0.2f);
    EXPECT_LT(Vec3::Angle(mech->transform()->up(), Vec3::up), 3) << "level with the flat ground";
    EXPECT_LT(Vec3::Angle(legs->TargetRotation() * Vec3::up, Vec3::up), 3) << "the surface below is level";
    GetOut("Mech");
}

// Standing up within the sit-down's delay cancels the pending switch-off, so a mech taken again
// at once is not frozen under its driver.
TEST_F(GameSceneHeavy, StandingUpCancelsTheSitDownsSwitchOff) {
    auto* mech = Nearest<DrivableMech>(Start() + H::SpiderFromPlayerStart);
    ASSERT_NE(mech, nullptr);
    auto* legs = mech->AnimationController.get();
    ASSERT_NE(legs, nullptr);
    auto* animator = mech->GetComponent<Animator>();
    legs->StandUp();
    Until([] { return false; }, 1.5f);
    legs->Down();
    Until([] { return false; }, 1.0f);
    legs->StandUp();
    Until([] { return false; }, Game::Vehicles::MechAnimationController::DisableAnimatorDelay + 0.5f);
    EXPECT_TRUE(animator->enabled()) << "still animated";
    legs->Down();
    EXPECT_TRUE(Until([&] { return !animator->enabled(); }, Game::Vehicles::MechAnimationController::DisableAnimatorDelay + 0.5f));
}

}  // namespace
}  // namespace camera_test
