#pragma once
// The controllers an NPC body runs, one at a time.
//
// Built so far: stand-ins that do what the bodies, statuses and the registry ask of them. The
// quiet walker (`SimpleHumanoidController`) stands still. The combat controller
// (`SmartHumanoidController`) keeps personal targets (never a friend), turns the body toward the
// nearest living one and, once armed by `InitBackToDummyLogic`, hands the body back to its quiet
// controller 5 s after it last had a target or a hit plus 3 s of search; its animation
// controller smashes, its weapon controller holds the weapon the drops read. The zone bot
// (`BotHumanoidController`) carries a weapon controller. Walking, paths, fighting and fleeing come
// with the NPC controllers.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/npc_traffic/BaseNPC.h"

namespace Game {
namespace Weapons {
class Weapon;
}
namespace Enemy {

class SimpleHumanoidController : public BaseControllerNPC {};

// The NPC's weapons: the current one is what the NPC holds.
class SmartHumanoidWeaponController : public engine::Behaviour {
public:
    std::vector<engine::Ptr<Weapons::Weapon>> Weapons;
    engine::Ptr<Damage::HitEntity> controllerOwner;
    Weapons::Weapon* CurrentWeapon() const { return currentWeapon.get(); }
    void SetCurrentWeapon(Weapons::Weapon* weapon);

private:
    engine::Ptr<Weapons::Weapon> currentWeapon;
};

class SmartHumanoidAnimationController : public engine::Behaviour {
public:
    // The robot's ground smash; none for plain humans.
    const engine::Template* SmashPrefab = nullptr;
    engine::Ptr<engine::Transform> rootTransform;
    int SmashCount() const { return smashCount; }
    // A copy of SmashPrefab one unit in front of the NPC (its blast's owner and ignored objects
    // come with the explosions).
    void Smash(Damage::HitEntity* owner, const std::vector<engine::GameObject*>& ignored);

private:
    int smashCount = 0;
};

class SmartHumanoidController : public BaseControllerNPC {
public:
    static constexpr float BackToTargetSearchingTime = 5;
    static constexpr float SearchTime = 3;

    ActionType NPCActionType = ActionType::Neutral;
    engine::Ptr<SmartHumanoidAnimationController> AnimationController;
    engine::Ptr<SmartHumanoidWeaponController> WeaponController;
    float BackToTargetSearching = 0;
    float TurnSpeed = 360;  // degrees per second toward the target

    void Init(BaseNPC* controlledNPC) override;
    void DeInit() override;
    // A target not Friendly to the NPC's faction, while initialised.
    void AddPersonalTarget(Damage::HitEntity* target);
    // Once per use: hits and targets keep it fighting, and without them it goes quiet again.
    void InitBackToDummyLogic();
    void ResetSearchTimer(Damage::HitEntity* disturber);
    // The nearest living personal target; null without one.
    Damage::HitEntity* EnemyTarget() const;
    const std::vector<engine::Ptr<Damage::HitEntity>>& PersonalTargets() const { return personalTargets; }
    bool ChangeOnDummy() const { return changeOnDummy; }

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<engine::Ptr<Damage::HitEntity>> personalTargets;
    bool changeOnDummy = false;
    bool backToDummyArmed = false;
    float searchTimer = 0;
    engine::EventToken hitToken{};
};

class BotHumanoidController : public BaseControllerNPC {
public:
    engine::Ptr<SmartHumanoidWeaponController> WeaponController;

protected:
    void Awake() override;
};

}  // namespace Enemy
}  // namespace Game
