#pragma once
// A world with the game's content and a preference store of its own per test, for the weapons,
// the weapon holder and the ammunition: a yard scene (a floor, the pools, the player body from
// content's template with its crosshair, aiming and camera rig, the weapons' scene content) or
// the Game scene itself, and helpers for items, guns, dummies and stored texts.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/CameraRig.h"
#include "content/Content.h"
#include "content/PlayerBody.h"
#include "content/Tables.h"
#include "content/Weapons.h"
#include "engine/animation/Animator.h"
#include "engine/input/DevFeeder.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/shop/ShopManager.h"
#include "game/factions/FactionsManager.h"
#include "game/missions/GameEventManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/Weapon.h"
#include "support/GameTest.h"
#include "support/Yard.h"

namespace weapons_test {

using namespace engine;
using Game::Weapons::RangedAttackState;
using Game::Weapons::RangedWeapon;
using Game::Weapons::WeaponController;

class WeaponsTest : public skyline_test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Game::GameManager::ShowDebugs = false;
    }

    // A 200 m floor on "Terrain" at y = 0, the pools and the event hub, the player body at the
    // origin facing +z with its crosshair, aiming and factions, the camera rig, the weapons'
    // scene content around the origin (its display on a canvas of its own), whatever `extra` adds, then the managers that bring the
    // body up. Two frames let the body wake and the first-frame hooks run.
    void LoadYard(std::function<void()> extra = {}) {
        skyline_test::LoadTestScene("WeaponsYardTest", 92, [extra] {
            skyline_test::BuildYardGround(200);
            Game::Players::Player* player = skyline_test::BuildAimingBody();
            content::BuildWeapons(Vector3(0), *player);
            content::BuildWeaponDisplay(*player);
            if (extra) extra();
            content::BuildPlayerManagers(Vector3(0), 0);
        });
        Frames(2);
        body = Game::Players::PlayerManager::Instance()->Player.get();
        holder = body->GetComponent<WeaponController>();
    }

    // A weapon item for a template, on the object "Items".
    static Game::Items::GameItemWeapon* WeaponItem(int id, std::string_view weapon) {
        auto* item = ItemsObject()->AddComponent<Game::Items::GameItemWeapon>();
        item->ID = id;
        item->Weapon = Templates::Find(weapon);
        return item;
    }
    static Game::Items::GameItemAmmo* AmmoItem(int id, Game::Weapons::AmmoTypes type, int stack) {
        auto* item = ItemsObject()->AddComponent<Game::Items::GameItemAmmo>();
        item->ID = id;
        item->AmmoType = type;
        item->ShopVariables.PerStackAmount = stack;
        item->ShopVariables.MaxAmount = 0;
        return item;
    }
    static GameObject* ItemsObject() {
        auto* items = GameObject::Find("Items");
        return items ? items : GameObject::Create("Items");
    }

    // A standing person-sized hit entity on "Character" (capsule 1.8 m tall, 0.3 m radius).
    static Game::Damage::HitEntity* Dummy(const std::string& name, const Vector3& at,
                                          Game::Factions::Faction faction = Game::Factions::Faction::Gang) {
        auto* go = GameObject::Create(name);
        go->SetLayer(content::Layers::Character);
        go->transform()->SetPosition(at);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.3f);
        auto* entity = go->AddComponent<Game::Damage::HitEntity>();
        entity->Faction = faction;
        entity->Health = Game::Stats::CharacterStat("Health", 1000, 0);
        entity->Initialization(true);
        return entity;
    }

    // The camera ray through the crosshair's home.
    static Ray CrosshairRay() { return Game::TargetManager::Instance()->GetCameraScreenPointToRay(); }
    // A point on the crosshair's line `distance` metres from the camera.
    static Vector3 OnCrosshairLine(float distance) {
        const Ray ray = CrosshairRay();
        return ray.origin + ray.direction * distance;
    }
    // The dummy stood so that the crosshair's line meets its middle `distance` metres out.
    static void PutOnCrosshairLine(Game::Damage::HitEntity* dummy, float distance) {
        dummy->transform()->SetPosition(OnCrosshairLine(distance) - Vector3(0, 0.9f, 0));
    }

    RangedWeapon* CurrentGun() const { return dynamic_cast<RangedWeapon*>(holder->CurrentWeapon()); }
    Text* AmmoText() const { return holder->AmmoText.get(); }
    Animator* BodyAnimator() const { return body->GetComponent<Animator>(); }
    bool InState(const char* state) const {
        Animator* animator = BodyAnimator();
        return animator->GetCurrentAnimatorStateInfo(animator->GetLayerIndex(content::WeaponContent::ShootingLayer)).IsName(state);
    }
    static Game::Weapons::JointAmmoContainer* Container(Game::Weapons::AmmoTypes type) {
        return Game::Weapons::AmmoManager::Instance()->GetContainer(type);
    }

    Game::Players::Player* body = nullptr;
    WeaponController* holder = nullptr;
};

// The Game scene in desktop play (the cursor captured for mouse look), the hero on its feet with
// the start guns given and the camera settled, and the lining-up of shots at the range's dummies.
class GameSceneWeaponsTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        DevFeeder::SetEnabled(true);
        DevFeeder::SetCaptureCursor(true);
        SceneManager::LoadScene("Game");
        Frames(50);
        body = Game::Players::PlayerManager::Instance()->Player.get();
        ASSERT_NE(body, nullptr);
        holder = body->GetComponent<WeaponController>();
        ASSERT_NE(holder, nullptr);
    }

    Camera* camera() { return Game::TargetManager::Instance()->Camera.get(); }
    Game::Damage::HitEntity* RangeDummy(std::string_view name) {
        GameObject* go = GameObject::Find(std::string(content::WeaponContent::Range) + "/" + std::string(name));
        return go ? go->GetComponent<Game::Damage::HitEntity>() : nullptr;
    }
    Vector3 Chest(Game::Damage::HitEntity* dummy) { return dummy->transform()->position() + Vector3(0, 1.2f, 0); }
    // Turns the view with the mouse until the crosshair's home lies on the point (within a few
    // pixels), as a player lines a shot up.
    void AimAt(const Vector3& point) {
        auto* aiming = Game::TargetManager::Instance();
        for (int i = 0; i < 200; ++i) {
            const Vector3 home = aiming->HomePosition();
            const Vector3 at = camera()->WorldToScreenPoint(point);
            if (at.z > 0 && Vec2::Distance(Vector2(at), Vector2(home)) < 2) break;
            script->MouseMotion({(at.x - home.x) * 0.2f, (at.y - home.y) * 0.2f});
            Frame();
        }
        Frames(5);
    }
};

}  // namespace weapons_test
