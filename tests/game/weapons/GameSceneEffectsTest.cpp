// The shot and hit effects and the city's damage areas in the Game scene, played as on the
// desktop: a pistol shot at a range dummy lights the muzzle and shows a pooled blood splash at the
// hit, the laser guns draw their jagged lines and empty them, the fire eyes draw two, and a person
// walking into the chemical spill burns until the spill's sector is switched off.

#include <string>

#include "content/EffectsContent.h"
#include "content/Npcs.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameplayUtils.h"
#include "game/core/SectorManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/weapons/EffectArea.h"
#include "game/weapons/HitEffects.h"
#include "game/weapons/LaserTracer.h"
#include "game/weapons/VisualEffects.h"
#include "game/weapons/WeaponManager.h"
#include "tests/support/WeaponsFixture.h"

namespace weapons_test {
namespace {

namespace W = content::WeaponContent;
namespace E = content::EffectsContent;

class GameSceneEffects : public GameSceneWeaponsTest {
protected:
    // Holds fire until the current gun's AfterAttackEvent fires (at most 2 s); whether it did. The
    // muzzle's position at the shot goes to `shotFrom`.
    bool ShootOnce() {
        bool shot = false;
        auto token = CurrentGun()->AfterAttackEvent.Add([this, &shot](Game::Weapons::Weapon*) {
            shot = true;
            shotFrom = CurrentGun()->GetMuzzle()->position();
        });
        script->MouseDown(0);
        for (int i = 0; i < 100 && !shot; ++i) Frame();
        script->MouseUp(0);
        CurrentGun()->AfterAttackEvent.Remove(token);
        return shot;
    }
    int InUse(std::string_view name) {
        auto* config = Game::PoolManager::Instance()->GetPoolConfig(name);
        return config ? config->ItemsInUse : 0;
    }
    int SplashesInUse() {
        int n = 0;
        for (std::string_view name : E::BloodSplashes) n += InUse(name);
        return n;
    }
    // The splash shown now, or null.
    static GameObject* ShownSplash() {
        for (auto* s : FindObjectsOfType<Game::Weapons::DelayedDisableObject>())
            if (s->gameObject()->activeInHierarchy()) return s->gameObject();
        return nullptr;
    }
    void Equip(int slot, Game::Items::GameItemWeapon* item) {
        ASSERT_NE(item, nullptr);
        holder->EquipWeapon(item, slot);
        holder->ChooseSlot(slot);
        Frames(10);
        ASSERT_NE(CurrentGun(), nullptr);
    }
    // A finger taps the HUD element: down in one frame, up in the next.
    void Tap(GameObject* element) {
        ASSERT_NE(element, nullptr);
        const Rect r = element->GetComponent<RectTransform>()->worldRect();
        script->TouchBegin(0, {r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        script->TouchEnd(0);
        Frame();
    }
    Vector3 shotFrom{0};
};

TEST_F(GameSceneEffects, TheHudButtonOpensTheWeaponPanelPausedAndItsCloseButtonResumes) {
    auto* effects = Game::Weapons::WeaponManager::Instance();
    GameObject* panel = effects->chooseWeaponPanel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    Tap(GameObject::Find(std::string(E::ChooseWeaponButton)));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(Game::GameplayUtils::OnPause());
    Tap(GameObject::Find(std::string(E::ChooseWeaponClose)));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(Game::GameplayUtils::OnPause()) << "closing resumes the game";
}

TEST_F(GameSceneEffects, APistolShotFlashesAtTheMuzzleAndShowsAPooledBloodSplashAtTheHit) {
    auto* effects = Game::Weapons::WeaponManager::Instance();
    ASSERT_NE(effects, nullptr);
    Light* flash = effects->FlashLight.get();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->intensity, 0);
    Game::Damage::HitEntity* dummy = RangeDummy("Dummy1");
    AimAt(Chest(dummy));
    const float before = dummy->Health.Current;
    ASSERT_TRUE(ShootOnce());
    ASSERT_LT(dummy->Health.Current, before);
    // The flash sits on this gun's muzzle; the gun group went there and emitted.
    Transform* muzzle = CurrentGun()->GetMuzzle();
    EXPECT_EQ(flash->transform()->parent(), muzzle);
    EXPECT_EQ(flash->intensity, 1);
    Game::Weapons::GunSFX* group = effects->GunShotSfx.get();
    EXPECT_LT(Vec3::Distance(group->transform()->position(), shotFrom), 1e-3f);
    int emitted = 0;
    for (auto& e : group->emmiters) emitted += e->particleCount();
    EXPECT_GT(emitted, 0);
    // One splash at the hit.
    EXPECT_EQ(SplashesInUse(), 1);
    GameObject* splash = ShownSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_LT(Vec3::Distance(splash->transform()->position(), Chest(dummy)), 1.0f);
    Run(0.2f);
    EXPECT_EQ(flash->intensity, 0) << "the flash is out after its duration";
    // Back in its pool 5 s after the hit; the next one plays in full.
    Run(4.7f);
    EXPECT_EQ(SplashesInUse(), 1);
    Run(0.2f);
    EXPECT_EQ(SplashesInUse(), 0);
    ASSERT_TRUE(ShootOnce());
    GameObject* next = ShownSplash();
    ASSERT_NE(next, nullptr);
    auto* drops = next->GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(drops, nullptr);
    EXPECT_GT(drops->main.startLifetime, 0.5f) << "a splash used again keeps its lifetime";
}

TEST_F(GameSceneEffects, AShotAtACarStrikesSparksWhereItHits) {
    Game::Vehicles::DrivableCar* car = nullptr;
    for (auto* c : FindObjectsOfType<Game::Vehicles::DrivableCar>())
        if (!car || Vec3::Distance(c->transform()->position(), body->transform()->position()) <
                        Vec3::Distance(car->transform()->position(), body->transform()->position()))
            car = c;
    ASSERT_NE(car, nullptr);
    // Parked across the crosshair's line 10 m out.
    const Vector3 aim = OnCrosshairLine(10);
    car->transform()->SetPosition(aim - Vector3(0, 0.8f, 0));
    if (auto* rb = car->GetComponent<Rigidbody>()) rb->SetVelocity(Vec3::zero);
    Frames(3);
    auto* sparks = Game::Weapons::SparksHitEffect::Instance();
    ASSERT_NE(sparks, nullptr);
    ASSERT_TRUE(ShootOnce());
    int flecks = 0;
    for (const auto& e : sparks->emmiters) flecks += e->particleCount();
    EXPECT_GT(flecks, 0);
    EXPECT_LT(Vec3::Distance(sparks->transform()->position(), aim), 3.0f) << "on the car";
    EXPECT_EQ(SplashesInUse(), 0) << "no blood from a car";
}

TEST_F(GameSceneEffects, LaserGunsDrawJaggedLinesToTheirHitAndEmptyThem) {
    auto* items = Game::Items::ItemsManager::Instance();
    Game::Damage::HitEntity* dummy = RangeDummy("Dummy1");
    const struct {
        const char* gun;
        int slot;
        Game::Items::GameItemWeapon* item;
        bool twoLines;
    } cases[] = {
        {"Lasergun", W::MainSlot, dynamic_cast<Game::Items::GameItemWeapon*>(items->GetItem(W::LasergunItem)), false},
        {"FireEyes", W::UniversalSlot, WeaponItem(991, E::FireEyes), true},
    };
    for (const auto& c : cases) {
        Equip(c.slot, c.item);
        ASSERT_EQ(CurrentGun()->Name, c.gun);
        AimAt(Chest(dummy));
        ASSERT_TRUE(ShootOnce()) << c.gun;
        auto* tracer = CurrentGun()->GetComponent<Game::Weapons::LaserTracer>();
        ASSERT_NE(tracer, nullptr) << c.gun;
        LineRenderer* line = tracer->CurrentLaser();
        ASSERT_NE(line, nullptr) << c.gun;
        ASSERT_GE(line->positionCount(), 2) << c.gun;
        EXPECT_LT(Vec3::Distance(line->GetPositions().back(), Chest(dummy)), 1.0f) << c.gun;
        auto* eyes = dynamic_cast<Game::Weapons::FireEyesTracer*>(tracer);
        EXPECT_EQ(eyes != nullptr && eyes->SecondLaser() && eyes->SecondLaser()->positionCount() >= 2, c.twoLines) << c.gun;
        Run(0.7f);
        EXPECT_EQ(line->positionCount(), 0) << c.gun << " emptied after its lifetime";
    }
}

TEST_F(GameSceneEffects, APersonInTheChemicalSpillBurnsUntilItsSectorIsSwitchedOff) {
    GameObject* spillObject = GameObject::Find(std::string(E::Areas) + "/" + std::string(E::ChemicalSpill));
    ASSERT_NE(spillObject, nullptr);
    auto* spill = spillObject->GetComponent<Game::Weapons::DamageOverTimeArea>();
    ASSERT_TRUE(spill->IsActive());
    auto* npc = Game::PoolManager::Instance()->GetFromPool<Game::Enemy::HumanoidNPC>(
        *Templates::Find(content::Npcs::Civilian), spillObject->transform()->position() + Vector3(6, 0, 0), Quat::Identity());
    ASSERT_NE(npc, nullptr);
    auto* person = npc->GetComponent<Game::Damage::HitEntity>();
    Frames(5);
    const float outside = person->Health.Current;
    // Into the spill.
    npc->transform()->SetPosition(spillObject->transform()->position() + Vector3(0.5f, 0, 0));
    Run(2.2f);
    EXPECT_LT(person->Health.Current, outside) << "it burns";
    EXPECT_EQ(spill->AffectedHitEntities().size(), 1u);
    // The sectors follow a viewer far away: the spill's goes off, and with it the area.
    auto* far = GameObject::Create("FarViewer");
    far->transform()->SetPosition({5000, 0, 5000});
    Game::SectorManager::Instance()->SetViewer(far->transform());
    Run(3);
    EXPECT_FALSE(spillObject->activeSelf());
    EXPECT_FALSE(spill->IsActive());
    EXPECT_TRUE(spill->AffectedHitEntities().empty());
}

}  // namespace
}  // namespace weapons_test
