/*
 * Keeps a list of personal targets for an NPC body, turns the body toward the nearest usable one
 * each frame, and hands it to its quiet controller when targets run out. AddPersonalTarget fills
 * the list, EnemyTarget chooses from it and Update acts on the choice. Init and DeInit both clear
 * the targets and flags, so targets are added and the return is armed after Init. Without
 * InitBackToDummyLogic the body stays on this controller however long it has no target.
 */
#include "game/npc_traffic/NpcControllers.h"

#include <limits>

#include "engine/time/Time.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Enemy {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

void SmartHumanoidWeaponController::SetCurrentWeapon(Weapons::Weapon* weapon) { currentWeapon = weapon; }

// Both arguments are ignored: the effect comes from the pool and is placed one unit ahead of the
// root, turned the same way. smashCount rises only when the pool gave an object.
void SmartHumanoidAnimationController::Smash(Damage::HitEntity*, const std::vector<engine::GameObject*>&) {
    if (!SmashPrefab) return;
    engine::Transform* root = rootTransform ? rootTransform.get() : transform();
    auto* pools = PoolManager::Registered();
    if (!pools) return;
    if (engine::GameObject* smash = pools->GetFromPool(*SmashPrefab)) {
        smash->transform()->SetPositionAndRotation(root->position() + root->forward(), root->rotation());
        ++smashCount;
    }
}

void SmartHumanoidController::Awake() {
    if (!AnimationController) AnimationController = GetComponent<SmartHumanoidAnimationController>();
    if (!WeaponController) WeaponController = GetComponentInChildren<SmartHumanoidWeaponController>(true);
}

// Without a body the animation and weapon parts lose their links, while NPCActionType keeps its
// former value.
void SmartHumanoidController::Init(BaseNPC* controlledNPC) {
    BaseControllerNPC::Init(controlledNPC);
    if (auto* links = controlledNPC ? controlledNPC->SpecificNpcLinks.get() : nullptr) NPCActionType = links->SmartActionType;
    if (auto* animation = AnimationController.get()) animation->rootTransform = controlledNPC ? controlledNPC->transform() : nullptr;
    if (auto* weapons = WeaponController.get()) weapons->controllerOwner = controlledNPC ? controlledNPC->StatusNpc.get() : nullptr;
    personalTargets.clear();
    changeOnDummy = false;
    backToDummyArmed = false;
    searchTimer = 0;
}

// The hit subscription sits on the body's status, so it is removed before the base call, while the
// body is still at hand.
void SmartHumanoidController::DeInit() {
    if (auto* npc = CurrentControlledNpc.get())
        if (auto* status = npc->StatusNpc.get(); status && hitToken) status->OnHitEvent.Remove(hitToken);
    hitToken = {};
    personalTargets.clear();
    changeOnDummy = false;
    backToDummyArmed = false;
    BaseControllerNPC::DeInit();
}

void SmartHumanoidController::AddPersonalTarget(Damage::HitEntity* target) {
    if (!IsInited || !target) return;
    BaseNPC* npc = CurrentControlledNpc.get();
    BaseStatusNPC* status = npc ? npc->StatusNpc.get() : nullptr;
    // A body without a status is judged as NoneFaction.
    const Factions::Faction own = status ? status->Faction : Factions::Faction::NoneFaction;
    if (Factions::FactionsManager::Instance()->GetRelations(own, target->Faction) == Factions::Relations::Friendly) return;
    // A target is listed once. Entries whose object has gone stay in the list until Init or DeInit
    // clears it; EnemyTarget skips them.
    for (const auto& t : personalTargets)
        if (t.get() == target) return;
    personalTargets.emplace_back(target);
}

// The guard keeps a second call from adding another subscription, which would overwrite hitToken
// and leave the first one impossible to remove.
void SmartHumanoidController::InitBackToDummyLogic() {
    if (!IsInited || backToDummyArmed) return;
    backToDummyArmed = true;
    if (auto* npc = CurrentControlledNpc.get())
        if (auto* status = npc->StatusNpc.get())
            hitToken = status->OnHitEvent.Add(this, &SmartHumanoidController::ResetSearchTimer);
    changeOnDummy = true;
    BackToTargetSearching = BackToTargetSearchingTime;
}

void SmartHumanoidController::ResetSearchTimer(Damage::HitEntity*) {
    BackToTargetSearching = BackToTargetSearchingTime;
    searchTimer = 0;
}

Damage::HitEntity* SmartHumanoidController::EnemyTarget() const {
    BaseNPC* npc = CurrentControlledNpc.get();
    if (!npc) return nullptr;
    Damage::HitEntity* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& t : personalTargets) {
        Damage::HitEntity* target = t.get();
        if (!target || target->IsDead() || !target->gameObject()->activeInHierarchy()) continue;
        const float d = Vec3::Distance(target->transform()->position(), npc->transform()->position());
        // The strict comparison lets the target added earlier win at equal distance.
        if (d < bestDistance) {
            bestDistance = d;
            best = target;
        }
    }
    return best;
}

// With a target, both timers are held at their start values. Once the last target is gone, an
// armed controller counts BackToTargetSearching down from 5 s, then searchTimer up to 3 s, so the
// body goes quiet after about 8 s. A hit in that time starts both again through ResetSearchTimer.
void SmartHumanoidController::Update() {
    BaseNPC* npc = CurrentControlledNpc.get();
    if (!IsInited || !npc) return;
    const float dt = engine::Time::deltaTime();
    if (Damage::HitEntity* target = EnemyTarget()) {
        // Face the target.
        Vector3 to = target->transform()->position() - npc->transform()->position();
        // Dropping the height makes the body turn only about the vertical axis. A target straight
        // above or below then leaves almost no direction to look along, hence the length test.
        to.y = 0;
        if (Vec3::Magnitude(to) > 0.01f) {
            const engine::Quaternion want = engine::Quat::LookRotation(to);
            npc->transform()->SetRotation(engine::Quat::RotateTowards(npc->transform()->rotation(), want, TurnSpeed * dt));
        }
        BackToTargetSearching = BackToTargetSearchingTime;
        searchTimer = 0;
        return;
    }
    if (!changeOnDummy) return;
    if (BackToTargetSearching > 0) {
        BackToTargetSearching -= dt;
        return;
    }
    searchTimer += dt;
    if (searchTimer < SearchTime) return;
    // Cleared ahead of the change because no member may be touched after it.
    changeOnDummy = false;
    // Returns this controller to its pool: nothing of it may run after this call.
    npc->ChangeController(npc->QuietControllerType);
}

void BotHumanoidController::Awake() {
    if (!WeaponController) WeaponController = GetComponentInChildren<SmartHumanoidWeaponController>(true);
}

}  // namespace Enemy
}  // namespace Game
