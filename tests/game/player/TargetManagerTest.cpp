// Aiming on the player's yard: every shot form over the one cast and its shared result (own
// collider, friends and enemies, the person behind a car's glass, the muzzle's direction), the
// auto-aim search and the crosshair, and the stored auto-aim switch across scene starts.

#include <string>
#include <vector>

#include "game/core/BaseProfile.h"
#include "game/factions/FactionsManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::CastResult;
using Game::TargetType;
using Game::Damage::HitEntity;
using Game::Factions::Faction;

class TargetManagerTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Game::BaseProfile::ClearValue(Game::TargetManager::AutoAimKey);
        LoadYard();
        aiming = Game::TargetManager::Instance();
        Frames(150);  // the camera settled behind the body
    }
    // A standing person-sized hit entity on "Character".
    HitEntity* Person(const std::string& name, const Vector3& at, Faction faction) {
        auto* go = GameObject::Create(name);
        go->SetLayer(content::Layers::Character);
        go->transform()->SetPosition(at);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.3f);
        auto* e = go->AddComponent<HitEntity>();
        e->Faction = faction;
        e->Initialization(true);
        return e;
    }
    // 15 m ahead of the camera, standing so that the camera's centre ray meets its middle.
    Vector3 AheadOfTheCamera() {
        const Vector3 f = Vec3::Normalized(Vector3(cam()->forward().x, 0, cam()->forward().z));
        return cam()->position() + f * 15.0f - Vector3(0, 0.9f, 0);
    }
    Game::TargetManager* aiming = nullptr;
};

TEST_F(TargetManagerTest, EveryCastFillsTheSharedResult) {
    auto* factions = Game::Factions::FactionsManager::Instance();
    factions->NpcRelationsList.push_back({Faction::Police, Faction::Civilian, Game::Factions::Relations::Friendly});
    HitEntity* shooter = Person("Shooter", {0, 0, 20}, Faction::Police);
    HitEntity* friendOf = Person("Friend", {0, 0, 30}, Faction::Civilian);
    HitEntity* enemy = Person("Enemy", {5, 0, 30}, Faction::Gang);
    HitEntity* corpse = Person("Corpse", {10, 0, 30}, Faction::Gang);
    corpse->Die();
    Frame();
    struct Case {
        const char* what;
        Vector3 from, direction;
        TargetType type;
        HitEntity* entity;
        const char* object;
    };
    const std::vector<Case> cases = {
        {"the shooter's own collider first: Default, no entity", {0, 1, 19}, {0, 0, 1}, TargetType::Default, nullptr, "Shooter"},
        {"a friend: Default with the friend", {0, 1, 21}, {0, 0, 1}, TargetType::Default, friendOf, "Friend"},
        {"a gang member: Enemy", {5, 1, 21}, {0, 0, 1}, TargetType::Enemy, enemy, "Enemy"},
        {"a dead one: Default with it", {10, 1, 21}, {0, 0, 1}, TargetType::Default, corpse, "Corpse"},
        {"nothing: None at the full length", {50, 1, 21}, {0, 0, 1}, TargetType::None, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CastResult& r = aiming->ShootFromAt(shooter, c.from, c.direction, 50);
        EXPECT_EQ(&r, &aiming->LastCastResult()) << c.what;
        EXPECT_EQ(r.TargetType, c.type) << c.what;
        EXPECT_EQ(r.HitEntity.get(), c.entity) << c.what;
        EXPECT_EQ(r.HitVector, c.direction) << c.what;
        if (c.object) {
            ASSERT_TRUE(r.TargetObject) << c.what;
            EXPECT_EQ(r.TargetObject->name(), c.object) << c.what;
            EXPECT_NEAR(r.RayLength, Vec3::Distance(c.from, r.HitPosition), 1e-3f) << c.what;
        } else {
            EXPECT_FALSE(r.TargetObject) << c.what;
            EXPECT_FLOAT_EQ(r.RayLength, 50) << c.what;
            EXPECT_LT(Vec3::Distance(r.HitPosition, c.from + c.direction * 50.0f), 1e-3f) << c.what;
        }
    }
    // ShootAt starts at the owner's weapon height.
    CastResult& r = aiming->ShootAt(shooter, {0, 0, 1}, 30);
    EXPECT_EQ(r.HitEntity.get(), friendOf);
    EXPECT_NEAR(r.HitPosition.y, 1, 1e-3f);
    // No distance: the camera's far clip.
    EXPECT_FLOAT_EQ(aiming->ShootFromAt(shooter, {50, 1, 21}, {0, 0, 1}, 0).RayLength, camera()->farClipPlane);
}

TEST_F(TargetManagerTest, AShotAtACarReportsThePersonBehindTheGlass) {
    auto* car = GameObject::Create("Car");
    car->SetLayer(content::Layers::BigDynamic);
    car->transform()->SetPosition({0, 0, 30});
    car->AddComponent<Game::Vehicles::DrivableVehicle>();
    auto* glass = GameObject::Create("Body", car->transform());
    glass->SetLayer(content::Layers::BigDynamic);
    auto* box = glass->AddComponent<BoxCollider>();
    box->SetCenter({0, 1, 0});
    box->SetSize({2, 2, 1});
    glass->AddComponent<Game::Vehicles::VehicleStatus>()->Initialization(true);
    HitEntity* driver = Person("Driver", {0, 0, 32}, Faction::Gang);
    HitEntity* far = Person("Far", {3, 0, 36}, Faction::Gang);
    Frame();
    CastResult& r = aiming->ShootFromAt(nullptr, {0, 1, 20}, {0, 0, 1}, 50);
    EXPECT_EQ(r.TargetType, TargetType::Enemy);
    EXPECT_EQ(r.TargetObject->name(), "Body");
    EXPECT_EQ(r.HitEntity.get(), driver);
    EXPECT_NEAR(r.HitPosition.z, 31.7f, 1e-3f);
    // Nobody within 4 behind the hit: the car's status.
    driver->transform()->SetPosition({0, 0, 36});
    far->transform()->SetPosition({8, 0, 36});
    Frame();
    CastResult& alone = aiming->ShootFromAt(nullptr, {0, 1, 20}, {0, 0, 1}, 50);
    EXPECT_NE(dynamic_cast<Game::Vehicles::VehicleStatus*>(alone.HitEntity.get()), nullptr);
}

TEST_F(TargetManagerTest, ShotsFromTheCameraLeaveTheMuzzleForTheCrosshairsPoint) {
    HitEntity* target = Person("Target", cam()->position() + cam()->forward() * 20.0f - Vector3(0, 1, 0), Faction::Gang);
    Frame();
    auto* gun = GameObject::Create("Gun", body->transform())->AddComponent<Game::Weapons::RangedWeapon>();
    auto* muzzle = GameObject::Create("Muzzle", gun->transform());
    muzzle->transform()->SetPosition(body->transform()->position() + Vector3(0.3f, 1.4f, 0.5f));
    muzzle->transform()->SetRotation(body->transform()->rotation());
    body->WeaponController()->SetCurrentWeapon(gun);
    Vector3 direction;
    CastResult& r = aiming->ShootFromCamera(body, Vector3(0), direction, 0, nullptr, false);
    EXPECT_EQ(r.HitEntity.get(), target);
    EXPECT_EQ(r.TargetType, TargetType::Enemy);
    // Scatter is added to the direction as it is.
    Vector3 scattered;
    aiming->ShootFromCamera(body, Vector3(0, 0.5f, 0), scattered, 0, gun, false);
    EXPECT_LT(Vec3::Distance(scattered, direction + Vector3(0, 0.5f, 0)), 1e-4f);
    // A humanoid shot starts at the hold height in the owner's plane.
    aiming->ShootFromCamera(body, Vector3(0), direction, 0, gun, true);
    const Vector3 local = body->transform()->InverseTransformPoint(aiming->LastCastResult().HitPosition - direction * aiming->LastCastResult().RayLength);
    EXPECT_NEAR(local.y, aiming->HumanoidWeaponHoldPosition.y, 1e-3f);
    EXPECT_NEAR(local.z, 0, 1e-3f);
    // A muzzle facing back: the camera's forward, unless the gun ignores its muzzle.
    muzzle->transform()->SetRotation(Quat::Euler(0, 180, 0) * body->transform()->rotation());
    aiming->ShootFromCamera(body, Vector3(0), direction, 0, gun, false);
    EXPECT_LT(Vec3::Distance(direction, cam()->forward()), 1e-4f);
    gun->IgnoreMuzzleDirection = true;
    aiming->ShootFromCamera(body, Vector3(0), direction, 0, gun, false);
    EXPECT_GT(Vec3::Distance(direction, cam()->forward()), 1e-3f);
    // The short form drops the direction and reaches the far clip.
    EXPECT_EQ(aiming->ShootFromCamera(body, Vector3(0), gun).HitEntity.get(), target);
}

TEST_F(TargetManagerTest, TheSearchTakesALivingEntityUnderTheHome) {
    EXPECT_FALSE(aiming->AutoAimTarget);
    EXPECT_EQ(aiming->TargetLocalOffset(), Vector3(0));
    HitEntity* target = Person("Target", AheadOfTheCamera(),
                               Faction::Civilian);  // factions are not considered
    target->transform()->SetRotation(Quat::Euler(0, 90, 0));
    target->SetNpcShootVectorOffset({0.2f, 1.2f, 0});
    Frames(30);  // the next search
    ASSERT_EQ(aiming->AutoAimTarget.get(), target->transform());
    const Vector3 expected = target->transform()->right() * 0.2f + target->transform()->up() * 1.2f;
    EXPECT_LT(Vec3::Distance(aiming->TargetLocalOffset(), expected), 1e-4f);
    // A dead one is no target; the search clears it.
    target->Die();
    Frames(30);
    EXPECT_FALSE(aiming->AutoAimTarget);
    // While disabled the search only clears.
    target->Resurrect();
    aiming->SetEnabled(false);
    Frames(30);
    EXPECT_FALSE(aiming->AutoAimTarget);
    aiming->SetEnabled(true);
    Frames(30);
    EXPECT_EQ(aiming->AutoAimTarget.get(), target->transform());
}

TEST_F(TargetManagerTest, TheCrosshairGoesOntoTheTargetRedAndHidesForASwing) {
    auto* image = aiming->CrosshairImage.get();
    const Vector3 home = aiming->HomePosition();
    HitEntity* target = Person("Target", AheadOfTheCamera(),
                               Faction::Gang);
    target->SetNpcShootVectorOffset({0, 1.6f, 0});
    Frames(60);
    ASSERT_EQ(aiming->AutoAimTarget.get(), target->transform());
    const Vector3 aimPoint = camera()->WorldToScreenPoint(target->transform()->position() + aiming->TargetLocalOffset());
    EXPECT_LT(Vec2::Distance(Vector2(image->transform()->position()), Vector2(aimPoint)), 3);
    EXPECT_GT(Vec2::Distance(Vector2(image->transform()->position()), Vector2(home)), 5);
    EXPECT_EQ(image->color(), Color::red());
    // Not moving it: home, and the colour follows ColorCrosshair.
    body->SetEnabled(false);  // the body would write both flags back each step
    aiming->MoveCrosshair = false;
    aiming->ColorCrosshair = false;
    Frames(60);
    EXPECT_LT(Vec2::Distance(Vector2(image->transform()->position()), Vector2(home)), 3);
    EXPECT_EQ(image->color(), aiming->CrosshairColor);
    // A melee swing hides it; it shows again a frame after.
    aiming->HideCrosshair = true;
    Frame();
    EXPECT_FALSE(image->enabled());
    aiming->HideCrosshair = false;
    Frame();
    EXPECT_TRUE(image->enabled());
}

TEST_F(TargetManagerTest, WithAutoAimOffTheCrosshairStaysAndTheRopePointStillGlides) {
    // A scene started with the switch stored off.
    Game::BaseProfile::StoreValue(false, Game::TargetManager::AutoAimKey);
    LoadYard();
    aiming = Game::TargetManager::Instance();
    Frames(150);
    auto* image = aiming->CrosshairImage.get();
    ASSERT_FALSE(aiming->UseAutoAim);
    const Vector3 home = aiming->HomePosition();
    EXPECT_EQ(image->transform()->position(), home);
    HitEntity* target = Person("Target", AheadOfTheCamera(),
                               Faction::Gang);
    target->SetNpcShootVectorOffset({0, 1.6f, 0});
    Frames(100);
    EXPECT_EQ(aiming->AutoAimTarget.get(), target->transform());  // the search still runs
    EXPECT_EQ(image->transform()->position(), home);
    EXPECT_EQ(image->color(), aiming->CrosshairColor);
    const Vector3 aimPoint = camera()->WorldToScreenPoint(target->transform()->position() + aiming->TargetLocalOffset());
    EXPECT_LT(Vec2::Distance(Vector2(aiming->RopeAimPosition()), Vector2(aimPoint)), 3);
    // Shots go through the crosshair, at its home.
    EXPECT_EQ(aiming->CurrCrosshairPosition(), home);
}

TEST_F(TargetManagerTest, TheStoredSwitchSurvivesASceneStartAndTheToggleStoresItsValue) {
    auto* toggle = aiming->AutoAimToggle.get();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(aiming->UseAutoAim);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(Game::BaseProfile::ResolveValue<bool>(Game::TargetManager::AutoAimKey, false));  // written back
    // The player switches it off on the toggle: stored.
    toggle->SetIsOn(false);
    EXPECT_FALSE(aiming->UseAutoAim);
    EXPECT_FALSE(Game::BaseProfile::ResolveValue<bool>(Game::TargetManager::AutoAimKey, true));
    // A scene start keeps it off: the toggle is set to the stored value with its listeners
    // running, and nothing flips it back.
    LoadYard();
    aiming = Game::TargetManager::Instance();
    Frames(5);
    EXPECT_FALSE(aiming->UseAutoAim);
    EXPECT_FALSE(aiming->AutoAimToggle->isOn());
    EXPECT_FALSE(Game::BaseProfile::ResolveValue<bool>(Game::TargetManager::AutoAimKey, true));
    // The flip writes the toggle without calling back, once.
    int calls = 0;
    aiming->AutoAimToggle->onValueChanged.Add([&](bool) { ++calls; });
    aiming->ChangeAutoAim();
    EXPECT_TRUE(aiming->UseAutoAim);
    EXPECT_TRUE(aiming->AutoAimToggle->isOn());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Game::BaseProfile::ResolveValue<bool>(Game::TargetManager::AutoAimKey, false));
    // The toggle back on the other way: one listener call, the switch follows.
    aiming->AutoAimToggle->SetIsOn(false);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(aiming->UseAutoAim);
    aiming->SaveAutoAim();
    aiming->LoadAutoAim();
    EXPECT_FALSE(aiming->UseAutoAim);
}

TEST_F(TargetManagerTest, WithoutACrosshairAutoAimStaysOff) {
    skyline_test::LoadTestScene("NoCrosshairTest", 93,
                                [] { GameObject::Create("TargetManager")->AddComponent<Game::TargetManager>(); });
    Frames(40);
    auto* bare = Game::TargetManager::Instance();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Crosshair Image is not set!"));
    EXPECT_FALSE(bare->UseAutoAim);
    EXPECT_FALSE(bare->Started());
    EXPECT_FALSE(bare->AutoAimTarget);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace player_test
