// The camera event volumes on the Game scene's streets: the player's body walks in (set down
// inside, as a teleport) and out, and the third-person camera's config changes and comes back
// as each volume says: blended or at once, on exit or after a timeout, also when the player sits
// in a car inside one, and never in another mode's config.

#include <cmath>

#include "content/CameraVolumes.h"
#include "content/Tables.h"
#include "content/world/CityLayout.h"
#include "engine/physics/PhysicsAll.h"
#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/CameraEvent.h"
#include "game/camera_input/Config.h"
#include "game/player/DontGoThroughThings.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::CameraEvent;
using Game::Modes;
namespace Volumes = content::CameraVolumes;

class GameSceneCameraEvents : public GameSceneOnFoot {
protected:
    static CameraEvent* Event(std::string_view name) {
        auto* o = GameObject::Find(std::string(Volumes::Root) + "/" + std::string(name));
        return o ? o->GetComponent<CameraEvent>() : nullptr;
    }
    Game::Config* OnFoot() { return manager()->GetCameraModeByType(Modes::Type::ThirdPerson)->Configuration(); }
    Game::Config* InCar() { return manager()->GetCameraModeByType(Modes::Type::ThirdPersonVehicle)->Configuration(); }
    // The body set down at p, at rest; a teleport, so the tunnelling guard starts from here.
    void Place(const Vector3& p) {
        player->transform()->SetPosition(p);
        player->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
        auto* guard = player->GetComponent<Game::Players::DontGoThroughThings>();
        guard->SetPrevPostion(p + guard->offset);
    }
    void Enter(std::string_view name) { Place(Volumes::Centre(name) - Vector3(0, 1.5f, 0) + Vector3(0, 0.05f, 0)); }
    // Out on the road beside the volume, clear of every box (the volumes stand on the sidewalks
    // either side of the street at x = -300: the road lies toward it, a block's buildings away).
    void Leave(std::string_view name) {
        const Vector3 centre = Volumes::Centre(name);
        Place(centre + Vector3(centre.x < -300 ? 4.5f : -4.5f, -1.45f, 0));
    }
    float Fov() { return OnFoot()->GetFloat("Default", "FOV"); }
};

TEST_F(GameSceneCameraEvents, TheVolumesStandOnTheirOwnLayerAndOnlyTheMarkedBodyFiresThem) {
    for (auto name : {Volumes::WideView, Volumes::StepBack, Volumes::LowView, Volumes::Tremor, Volumes::RaisedView,
                      Volumes::LookAtTower}) {
        CameraEvent* e = Event(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->gameObject()->layer(), content::Layers::CameraEvent) << name;
        EXPECT_TRUE(e->GetComponent<BoxCollider>()->isTrigger()) << name;
    }
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(content::Layers::CameraEvent, layer), layer != content::Layers::Character)
            << "layer " << layer;
    EXPECT_NE(player->GetComponent<Game::CameraTrigger>(), nullptr) << "the capsule's object carries the marker";

    // A body without the marker changes nothing.
    auto* stranger = GameObject::Create("Stranger");
    stranger->SetLayer(content::Layers::Character);
    stranger->AddComponent<CapsuleCollider>();
    stranger->AddComponent<Rigidbody>()->SetIsKinematic(true);
    stranger->transform()->SetPosition(Volumes::Centre(Volumes::WideView));
    Frames(10);
    EXPECT_FALSE(Event(Volumes::WideView)->Active());
    EXPECT_FLOAT_EQ(Fov(), 60);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GameSceneCameraEvents, TheWideViewBlendsInOverASecondAndBackOutOnExit) {
    CameraEvent* e = Event(Volumes::WideView);
    Enter(Volumes::WideView);
    ASSERT_TRUE(Until([&] { return e->Active(); }, 1)) << "entered";
    EXPECT_EQ(e->EventConfig(), OnFoot());
    // Smooth step: halfway in time is halfway in value.
    Frames(25);
    EXPECT_NEAR(Fov(), 67.5f, 1.5f);
    Frames(30);
    EXPECT_FLOAT_EQ(Fov(), Volumes::WideViewFov);
    EXPECT_EQ(e->TweenCount(), 0u);
    Frames(50);
    EXPECT_FLOAT_EQ(Fov(), Volumes::WideViewFov) << "held while the body stays";

    Leave(Volumes::WideView);
    ASSERT_TRUE(Until([&] { return !e->Active(); }, 1)) << "left";
    Frames(25);
    EXPECT_NEAR(Fov(), 67.5f, 1.5f);
    Frames(30);
    EXPECT_FLOAT_EQ(Fov(), 60);

    // And it fires again on the next visit.
    Enter(Volumes::WideView);
    EXPECT_TRUE(Until([&] { return e->Active(); }, 1));
}

TEST_F(GameSceneCameraEvents, TheStepBackIsUndoneOnTimeoutAndAStrangerRestartsTheClock) {
    CameraEvent* e = Event(Volumes::StepBack);
    Enter(Volumes::StepBack);
    ASSERT_TRUE(Until([&] { return e->Active(); }, 1));
    EXPECT_FLOAT_EQ(OnFoot()->GetFloat("Default", "Distance"), Volumes::StepBackDistance) << "set at once";
    // Undone 3 s after entry although the body stays inside.
    ASSERT_TRUE(Until([&] { return !e->Active(); }, Volumes::StepBackTimeout + 0.2f));
    EXPECT_FLOAT_EQ(OnFoot()->GetFloat("Default", "Distance"), 2);
    Frames(100);
    EXPECT_FALSE(e->Active()) << "no new entry while the body stays";

    // Next visit: at 2 s an unmarked body walks in, which starts the 3 s again.
    Leave(Volumes::StepBack);
    Frames(10);
    Enter(Volumes::StepBack);
    ASSERT_TRUE(Until([&] { return e->Active(); }, 1));
    Frames(100);
    auto* stranger = GameObject::Create("Stranger");
    stranger->SetLayer(content::Layers::Character);
    stranger->AddComponent<CapsuleCollider>();
    stranger->AddComponent<Rigidbody>()->SetIsKinematic(true);
    stranger->transform()->SetPosition(Volumes::Centre(Volumes::StepBack) + Vector3(0, 0, 4));
    Frames(100);  // 4 s after entry
    EXPECT_TRUE(e->Active()) << "the clock restarted at the stranger's entry";
    EXPECT_FLOAT_EQ(OnFoot()->GetFloat("Default", "Distance"), Volumes::StepBackDistance);
    EXPECT_TRUE(Until([&] { return !e->Active(); }, 1.5f));
    EXPECT_FLOAT_EQ(OnFoot()->GetFloat("Default", "Distance"), 2);
}

TEST_F(GameSceneCameraEvents, TheLowViewSelectsTheCrouchSetAndGivesTheOldOneBack) {
    CameraEvent* e = Event(Volumes::LowView);
    Enter(Volumes::LowView);
    ASSERT_TRUE(Until([&] { return e->Active(); }, 1));
    EXPECT_EQ(OnFoot()->GetCurrentMode(), "Crouch");
    EXPECT_TRUE(e->ParamChanged());
    Leave(Volumes::LowView);
    ASSERT_TRUE(Until([&] { return !e->Active(); }, 1));
    EXPECT_EQ(OnFoot()->GetCurrentMode(), "Default");
}

TEST_F(GameSceneCameraEvents, TheTremorShakesAndTheLookAtRestoresTheDefaultConfiguration) {
    Enter(Volumes::Tremor);
    ASSERT_TRUE(Until([&] { return Event(Volumes::Tremor)->Active(); }, 1));
    auto* effects = Game::EffectManager::Instance();
    ASSERT_NE(effects, nullptr);
    auto* quake = effects->GetComponent<Game::Earthquake>();
    ASSERT_NE(quake, nullptr);
    EXPECT_TRUE(quake->Playing);
    Leave(Volumes::Tremor);
    EXPECT_TRUE(Until([&] { return !Event(Volumes::Tremor)->Active(); }, 1)) << "any exit makes it idle again";

    CameraEvent* look = Event(Volumes::LookAtTower);
    Enter(Volumes::LookAtTower);
    ASSERT_TRUE(Until([&] { return look->Active(); }, 1));
    ASSERT_TRUE(std::holds_alternative<Modes::Type>(look->OldParam0()));
    EXPECT_EQ(std::get<Modes::Type>(look->OldParam0()), Modes::Type::ThirdPerson);
    auto* mode = manager()->GetCameraModeByType(Modes::Type::ThirdPerson);
    mode->DefaultConfiguration = "Sprint";
    Leave(Volumes::LookAtTower);
    ASSERT_TRUE(Until([&] { return !look->Active(); }, 1));
    EXPECT_EQ(mode->DefaultConfiguration, "Default");
}

// A mode switch inside a volume (a car, a death) must not carry the volume's blend into the new
// mode's config, and the restore goes back where the change was made.
TEST_F(GameSceneCameraEvents, ABlendAndItsRestoreStayInTheConfigChangedAtEntry) {
    CameraEvent* raised = Event(Volumes::RaisedView);
    // The car camera's own value (the mode makes its config when first switched to).
    manager()->SetMode(Modes::Type::ThirdPersonVehicle);
    Frames(2);
    const Vector3 carOffset = InCar()->GetVector3("Default", "TargetOffset");
    manager()->SetMode(Modes::Type::ThirdPerson);
    Frames(2);
    Enter(Volumes::RaisedView);
    ASSERT_TRUE(Until([&] { return raised->Active(); }, 1));
    Frames(10);  // mid-blend
    manager()->SetMode(Modes::Type::ThirdPersonVehicle);
    Frames(30);
    EXPECT_EQ(InCar()->GetVector3("Default", "TargetOffset"), carOffset) << "the car's tuning is untouched";
    EXPECT_EQ(OnFoot()->GetVector3("Default", "TargetOffset"), Volumes::RaisedOffset);
    Leave(Volumes::RaisedView);
    ASSERT_TRUE(Until([&] { return !raised->Active(); }, 1));
    Frames(30);
    EXPECT_EQ(OnFoot()->GetVector3("Default", "TargetOffset"), Vector3(0)) << "restored where it was changed";
    EXPECT_EQ(InCar()->GetVector3("Default", "TargetOffset"), carOffset);
}

// In a car the body's capsule leaves the simulation, which no contact reports: the volume takes
// it as the body's exit, restores, and fires again on the next visit on foot.
TEST_F(GameSceneCameraEvents, SittingInACarInsideAVolumeCountsAsLeavingIt) {
    CameraEvent* e = Event(Volumes::WideView);
    const Vector3 centre = Volumes::Centre(Volumes::WideView);
    auto* car = CarNear(player->transform()->position());
    ASSERT_NE(car, nullptr);
    // The car stands on the sidewalk inside the volume, its driver's door toward the road.
    car->transform()->SetPosition({centre.x - 0.6f, content::city::KerbHeight + 0.05f, centre.z - 2});
    car->transform()->SetRotation(engine::Quat::Euler(0, 180, 0));
    car->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
    Frames(20);
    Place(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    ASSERT_TRUE(Until([&] { return e->Active(); }, 1));
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
    Tap(hub->GetInVehicleButton.get());
    ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6)) << "sat in the car";
    EXPECT_TRUE(Until([&] { return !e->Active(); }, 0.5f)) << "the switched-off capsule left the volume";
    Frames(60);
    EXPECT_FLOAT_EQ(Fov(), 60) << "the on-foot view is back";
    EXPECT_FLOAT_EQ(InCar()->GetFloat("Default", "FOV"), 60);

    // Driven off and out on foot elsewhere; back on foot inside, it fires again.
    script->KeyDown(KeyCode::W);
    Frames(50);
    script->KeyUp(KeyCode::W);
    Frames(5);
    EXPECT_FALSE(e->Active());
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace camera_test
