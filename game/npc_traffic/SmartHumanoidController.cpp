// The combat brain: target choice, fighting on a navigation path, fleeing, searching and the
// return to quiet.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/Layers.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/Layers.h"
#include "game/core/SectorManager.h"
#include "game/damage/HitEntity.h"
#include "game/core/PickUpDrops.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/core/GameEvents.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Enemy {

using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
using Factions::FactionsManager;
using Factions::Relations;
using Weapons::WeaponArchetype;

namespace {

// Needs both the controller's own flag and the global one, so a single NPC can be traced without
// the others filling the log.
bool Debug(bool own) { return own && GameManager::ShowDebugs; }

// Compares by address, so the same entity is found whatever its state; an emptied slot matches a
// null target.
template <class List>
bool Contains(const List& list, const Damage::HitEntity* target) {
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == target; });
}

template <class List>
void Erase(List& list, const Damage::HitEntity* target) {
    std::erase_if(list, [&](const auto& p) { return p.get() == target; });
}

// Scenes without a sector grid count everything as active.
bool InActiveSector(const Vector3& position) {
    // A missing sector manager passes every position, which makes RunAwayFromTarget run on without
    // an edge to stop at.
    SectorManager* sectors = SectorManager::Registered();
    return !sectors || sectors->IsInActiveSector(position);
}

// Any Player body, not only the current one: an NPC that saw the scene body before a swap hunts on
// for the player's new body (the one PlayerAsTarget gives) when the old one is hidden.
bool IsPlayerBody(const Damage::HitEntity* target) { return dynamic_cast<const Players::Player*>(target) != nullptr; }

}  // namespace

// ---------------------------------------------------------------- lifecycle

void SmartHumanoidController::Awake() {
    // References already assigned are kept; the lookup only fills the gaps.
    if (!AnimationController) AnimationController = GetComponentInChildren<SmartHumanoidAnimationController>(true);
    if (!WeaponController) WeaponController = GetComponentInChildren<SmartHumanoidWeaponController>(true);
    if (!NavMeshAgent) NavMeshAgent = GetComponent<engine::NavMeshAgent>();
    slowUpdateProc.emplace([this] { TargetChoiceTick(); }, TargetChoicePeriod);
}

void SmartHumanoidController::FixedUpdate() {
    // Target choice runs on this slower period, while Update acts every frame on the last choice.
    // Until Init has run there is no body to choose for.
    if (IsInited && slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void SmartHumanoidController::Init(BaseNPC* npc) {
    // The base comes first: the AddTarget family and UpdateTarget all refuse to work while
    // IsInited is off.
    BaseControllerNPC::Init(npc);
    if (!npc) return;
    if (auto* links = npc->SpecificNpcLinks.get()) {
        // The temperament and sprint time belong to the body, so a brain reused for another NPC
        // takes them over afresh here.
        NPCActionType = links->SmartActionType;
        SprintDurationTime = links->SmartSprintTime;
    }
    currentStatus = npc->StatusNpc.get();
    if (auto* status = currentStatus.get()) {
        // The tokens are kept so that DeInit can unsubscribe. Without that, a status would go on
        // calling a brain that has moved to another body.
        aggroToken = status->OnHitEvent.Add(this, &SmartHumanoidController::AggroOnHitEvent);
        deathToken = status->DiedEvent.Add(this, &SmartHumanoidController::DropGunOnDeath);
    }
    rootTransform = npc->transform();
    if (auto* animation = AnimationController.get()) animation->Init(npc);
    if (auto* weapons = WeaponController.get()) weapons->Init(npc);
    attackDistance = MeleeAttackDistance;
    SwitchOnComfortWeapon(RangeAttackDistance);
    if (auto* trigger = AutoAimTrigger.get()) trigger->SetEnabled(true);
    if (auto* agent = NavMeshAgent.get()) agent->SetEnabled(true);
    // With several ranged weapons the last one in the list decides RangeAttackDistance.
    if (auto* weapons = WeaponController.get())
        for (const auto& w : weapons->Weapons)
            if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(w.get())) RangeAttackDistance = gun->RangedFireDistanceNPC;
    // A layer index below 0 would make the shift undefined, so it is raised to 0 first. Index 10,
    // for example, gives the mask 1024.
    bigDynamicLM = 1u << std::max(0, Layers::BigDynamic());
    // From here on the state of the previous use is wiped, so the new body starts without a
    // target, a leftover speed or strafe, or a search already under way.
    enemyTarget.reset();
    currentActionState = ActionState::None;
    smoothedSpeed = 0;
    strafeTimer = 0;
    smoothAim = false;
    SearchingStartTime.reset();
    velocityFilter.Reset(Vector2(0));
}

void SmartHumanoidController::DeInit() {
    // Held in a local because currentStatus is reset further down, while the subscriptions must
    // still be removed from it.
    BaseStatusNPC* status = currentStatus.get();
    // hitToken is filled by InitBackToDummyLogic alone, which sets changeOnDummy with it, so the
    // flag tells whether there is something to remove.
    if (changeOnDummy && status && hitToken) status->OnHitEvent.Remove(hitToken);
    hitToken = {};
    BackToTargetSearching = 0;
    changeOnDummy = false;
    if (status) {
        if (aggroToken) status->OnHitEvent.Remove(aggroToken);
        if (deathToken) status->DiedEvent.Remove(deathToken);
    }
    aggroToken = deathToken = {};
    currentStatus.reset();
    rootTransform.reset();
    // Aim, evasion and target state go too, since Init does not reset all of these itself:
    // stashedMoveVector and evadeTimer, for example, would steer the next body.
    previousAim = false;
    stashedMoveVector.reset();
    evadeTimer = 0;
    targetInSightSensor.clear();
    secondaryTargetInSightSensor.clear();
    // A pooled brain taken by another body must not hunt this body's attackers.
    personalTargets.clear();
    enemyTarget.reset();
    currentActionState = ActionState::None;
    if (auto* animation = AnimationController.get()) animation->DeInit();
    if (auto* weapons = WeaponController.get()) weapons->DeInit();
    if (auto* trigger = AutoAimTrigger.get()) trigger->SetEnabled(false);
    if (auto* agent = NavMeshAgent.get()) agent->SetEnabled(false);
    path.ClearCorners();
    path = engine::NavMeshPath();
    // Last, mirroring Init, where the base is set up before anything of this class.
    BaseControllerNPC::DeInit();
}

void SmartHumanoidController::InitBackToDummyLogic() {
    // The changeOnDummy test keeps a second call from subscribing again. That would overwrite
    // hitToken, and the first subscription could no longer be removed.
    if (!IsInited || changeOnDummy) return;
    if (auto* status = currentStatus.get()) hitToken = status->OnHitEvent.Add(this, &SmartHumanoidController::ResetSearchTimer);
    changeOnDummy = true;
    // The countdown runs in Update while there is no target. At 0 the search begins, and when that
    // runs out the body goes back to its quiet controller.
    BackToTargetSearching = BackToTargetSearchingTime;
}

// A hit restarts the whole countdown, so an NPC under fire does not calm down between shots, even
// if it cannot find who fired.
void SmartHumanoidController::ResetSearchTimer(Damage::HitEntity*) { BackToTargetSearching = BackToTargetSearchingTime; }

// Whoever hits the NPC becomes a personal target, which UpdateTarget prefers to anything merely
// seen.
void SmartHumanoidController::AggroOnHitEvent(Damage::HitEntity* disturber) { AddPersonalTarget(disturber); }

// ---------------------------------------------------------------- targets

bool SmartHumanoidController::NotFriendly(Damage::HitEntity* target) const {
    // Neutral counts as not friendly, so a neutral attacker can be fought back. Without a status
    // there is no faction to compare, and the answer is false.
    const BaseStatusNPC* status = currentStatus.get();
    if (!target || !status) return false;
    return FactionsManager::Instance()->GetRelations(status->Faction, target->Faction) != Relations::Friendly;
}

void SmartHumanoidController::AddPersonalTarget(Damage::HitEntity* target) {
    // Filters by faction before the entry is stored; the unchecked variant below relies on its
    // caller for this.
    if (!IsInited || !NotFriendly(target)) return;
    AddPersonalTargetUnchecked(target);
}

void SmartHumanoidController::AddPersonalTargetUnchecked(Damage::HitEntity* target) {
    // The target goes into the personal list and the sighted one. RemoveTarget leaves the personal
    // entry alone, so a personal target is still hunted after it has left the sensor.
    if (!Contains(personalTargets, target)) personalTargets.emplace_back(target);
    AddTarget(target, false);
}

void SmartHumanoidController::AddTarget(Damage::HitEntity* target, bool toSecondary) {
    if (!IsInited || !NotFriendly(target)) return;
    AddTargetUnchecked(target, toSecondary);
}

void SmartHumanoidController::AddTargetUnchecked(Damage::HitEntity* target, bool toSecondary) {
    // The NPC itself, and anything parented under its body, must not become a target, or the brain
    // would pick its own parts as the nearest enemy.
    if (target == currentStatus.get()) return;
    if (BaseNPC* npc = CurrentControlledNpc.get(); npc && target->transform()->IsChildOf(npc->transform())) return;
    // Duplicates are checked within the chosen list only, so one entity may stand in both the
    // primary and the secondary list.
    TargetList& list = toSecondary ? secondaryTargetInSightSensor : targetInSightSensor;
    if (!Contains(list, target)) list.emplace_back(target);
}

void SmartHumanoidController::RemoveTarget(Damage::HitEntity* target, bool fromSighnLine) {
    if (!IsInited) return;
    // The player is never forgotten because he left the sensor.
    if (fromSighnLine && IsPlayerBody(target)) return;
    // During a flight the primary entry stays, so the NPC goes on running from a pursuer the
    // sensor has lost. Personal targets are not touched here at all.
    if (currentActionState != ActionState::RunOut) Erase(targetInSightSensor, target);
    Erase(secondaryTargetInSightSensor, target);
}

void SmartHumanoidController::UpdateSensorInfo(HumanoidSensorType sensorType) {
    // The flags only ever get set here. They gather what the sensors report until ProceedMove has
    // used them and clears them.
    switch (sensorType) {
        case HumanoidSensorType::Front: frontBlocked = true; break;
        case HumanoidSensorType::Right: rightBlocked = true; break;
        case HumanoidSensorType::Left: leftBlocked = true; break;
    }
}

// Called at the end of ProceedMove; an obstacle that is still there has to be reported again to
// count in the next frame.
void SmartHumanoidController::DropSensorStatus() { frontBlocked = rightBlocked = leftBlocked = false; }

// Despite the name it does not look at death: it asks for a target, a status of its own and a
// relation other than friendly. ChooseFrom tests IsDead separately.
bool SmartHumanoidController::TargetAlive(Damage::HitEntity* target) const { return target && currentStatus && NotFriendly(target); }

bool SmartHumanoidController::SightFilter(Damage::HitEntity* target) const {
    // Stricter than the personal filter: a sighted target must be Hostile. With IsFCKingManiac
    // set, Neutral ones pass as well, and only Friendly ones are spared.
    const BaseStatusNPC* status = currentStatus.get();
    if (!target || !status) return false;
    const Relations r = FactionsManager::Instance()->GetRelations(status->Faction, target->Faction);
    return r == Relations::Hostile || (IsFCKingManiac && r != Relations::Friendly);
}

float SmartHumanoidController::RangeTo(Damage::HitEntity* target) const {
    // Squared distance, measured to the nearest point of the collider's bounds, so a large target
    // counts from its near side rather than its centre. A nearest point 3 off in x and 4 in z
    // gives 25, not 5. Without a collider the target's position stands in.
    const Vector3 own = transform()->position();
    if (engine::Collider* collider = target->MainCollider.get())
        return Vec3::SqrMagnitude(collider->bounds().ClosestPoint(own) - own);
    return Vec3::SqrMagnitude(target->transform()->position() - own);
}

void SmartHumanoidController::RemoveEverywhere(Damage::HitEntity* target) {
    // The personal list is included, unlike in RemoveTarget: this is for targets that are gone,
    // not just out of sight.
    Erase(personalTargets, target);
    Erase(targetInSightSensor, target);
    Erase(secondaryTargetInSightSensor, target);
}

bool SmartHumanoidController::ChooseFrom(TargetList& list, TargetList& work, bool personal,
                                         bool (SmartHumanoidController::*filter)(Damage::HitEntity*) const, float& best) {
    // The lists change while they are examined (replacements, removals): walk a copy.
    work = list;
    // Tells the caller whether this list gave a target. If not, best is unchanged and UpdateTarget
    // goes on to the next list.
    bool chosen = false;
    for (const auto& slot : work) {
        Damage::HitEntity* candidate = slot.get();
        if (!candidate) {
            // An empty slot (a destroyed entity) leaves every list.
            std::erase_if(personalTargets, [](const auto& p) { return !p; });
            std::erase_if(targetInSightSensor, [](const auto& p) { return !p; });
            std::erase_if(secondaryTargetInSightSensor, [](const auto& p) { return !p; });
            continue;
        }
        // The filter comes before the tests for switched off and dead, so an entry that fails it
        // stays in its list and may pass later, for example when relations change.
        if (!(this->*filter)(candidate)) continue;
        // Switched off: an object put away, or the player's body, whose component goes off (the
        // object stays, seated) while it drives.
        if (!candidate->isActiveAndEnabled()) {
            const bool playerBody = IsPlayerBody(candidate);
            if (playerBody || dynamic_cast<Vehicles::DriverStatus*>(candidate)) {
                Damage::HitEntity* replacement = nullptr;
                // A player who changes body or gets into or out of a seat stays hunted: the entity
                // that went off is traded for the one that stands for him now.
                if (auto* players = Players::PlayerManager::Instance()) replacement = players->PlayerAsTarget();
                if (replacement && replacement != candidate) {
                    // The replacement keeps the rank of the old entry: personal, secondary or
                    // primary. It is not in work, so this walk does not examine it.
                    if (personal)
                        AddPersonalTarget(replacement);
                    else
                        AddTarget(replacement, &list == &secondaryTargetInSightSensor);
                }
            }
            // While the player is getting in or out, his body is off only in passing. Dropping it
            // then would lose him in the middle of the animation, so the entry is kept but not
            // chosen.
            bool keep = false;
            if (playerBody)
                if (auto* players = Players::PlayerManager::Instance())
                    if (auto* animation = players->AnimationController.get()) keep = animation->IsGettingInOrOut();
            if (!keep) RemoveEverywhere(candidate);
            continue;
        }
        if (candidate->IsDead()) {
            RemoveEverywhere(candidate);
            continue;
        }
        const float range = RangeTo(candidate);
        // Strictly smaller, so on a tie the earlier entry wins: ranges 25, 16, 16 choose the
        // second.
        if (range < best) {
            best = range;
            enemyTarget = candidate;
            chosen = true;
        }
    }
    return chosen;
}

void SmartHumanoidController::UpdateTarget() {
    if (!IsInited) return;
    // Infinity lets the first valid candidate win at whatever distance, and it remains as the
    // range when nothing is found.
    float best = std::numeric_limits<float>::infinity();
    enemyTarget.reset();
    if (personalTargets.empty() && targetInSightSensor.empty() && secondaryTargetInSightSensor.empty()) {
        rangeToNearestTarget = best;
        if (Debug(DebugLog)) engine::Debug::Log("Вокруг ни души");
        return;
    }
    // The lists are ranked, not merged: a later one is asked only if the one before gave nothing.
    // A personal target 30 units off therefore beats a hostile one 2 units off in the sighted
    // list.
    if (!ChooseFrom(personalTargets, personalTargetsToAttack, true, &SmartHumanoidController::TargetAlive, best))
        if (!ChooseFrom(targetInSightSensor, targetsToAttack, false, &SmartHumanoidController::SightFilter, best))
            ChooseFrom(secondaryTargetInSightSensor, secondaryTargetsToAttack, false, &SmartHumanoidController::SightFilter, best);
    // Still squared; UpdateEnemyState takes the root.
    rangeToNearestTarget = best;
    // A driver in an armoured vehicle cannot usefully be aimed at, so the vehicle's status becomes
    // the target. The range stays the one measured to the driver.
    if (auto* seat = dynamic_cast<Vehicles::DriverStatus*>(enemyTarget.get()); seat && seat->InArmoredVehicle)
        if (auto* vehicle = seat->GetComponentInParent<Vehicles::DrivableVehicle>())
            if (auto* status = vehicle->GetVehicleStatus()) enemyTarget = status;
    if (Debug(DebugLog))
        engine::Debug::Log(enemyTarget ? "Выбрал целью " + enemyTarget->gameObject()->name() : std::string("Не нашел подходящей цели"));
}

// ---------------------------------------------------------------- each frame

void SmartHumanoidController::Update() {
    BaseNPC* npc = CurrentControlledNpc.get();
    SmartHumanoidAnimationController* animation = AnimationController.get();
    // While the animation forbids moving, the whole frame is skipped: no attack, no countdown, and
    // the sensor flags wait for the next frame that runs.
    if (!IsInited || !npc || !animation || animation->CantMove()) return;
    const float dt = engine::Time::deltaTime();
    // Written only when off: every write makes the physics walk the sensors under it.
    engine::Transform* self = transform();
    if (self->localPosition() != Vector3(0)) self->SetLocalPosition(Vector3(0));
    if (self->localRotation() != engine::Quat::Identity()) self->SetLocalRotation(engine::Quat::Identity());
    // Both are decided anew each frame by the code below. A branch that does not set them leaves
    // the NPC standing and not attacking.
    attackEnemy = moveToDestination = false;
    Damage::HitEntity* target = enemyTarget.get();
    if (target && Debug(DebugLog)) engine::Debug::Log(target->gameObject()->name());
    if (target) {
        // Refilled in every frame with a target, so the full time has to pass after the last one
        // is gone before a search begins.
        BackToTargetSearching = BackToTargetSearchingTime;
        ActOnTarget();
    } else {
        // The search needs both an armed return and a countdown that has run out. A brain that was
        // not armed stays in charge without searching.
        if (changeOnDummy && BackToTargetSearching <= 0) {
            SearchForTarget();
            // The search may have handed the body back: this brain is in its pool now.
            if (!IsInited) return;
        } else if (BackToTargetSearching > 0) {
            BackToTargetSearching -= dt;
        }
        // After a fight the NPC first goes to where it last saw the enemy. Other states, such as a
        // flight, end here once the target is gone.
        if (currentActionState == ActionState::Enemy)
            UpdateEnemyLostState();
        else
            currentActionState = ActionState::None;
    }
    if (auto* weapons = WeaponController.get()) {
        // The order matters: the branches above decide attackEnemy, the weapon side turns it into
        // a state, UpdateAttack may hold the aim in that state, and ProceedMove hands the result
        // to the animation.
        currentAttackState = weapons->UpdateAttackState(attackEnemy);
        UpdateAttack(currentAttackState);
    }
    ProceedMove();
}

void SmartHumanoidController::ActOnTarget() {
    // Update calls this with a target set, and UpdateEnemyState relies on that, as it reads the
    // target without a check.
    switch (NPCActionType) {
        case ActionType::Coward: RunAwayFromTarget(); break;
        case ActionType::Neutral:
            // A neutral NPC fights while above 30 percent health: of 100, 40 fights and 25 flees.
            // Without a status it flees.
            if (currentStatus && currentStatus->Health.Current > 0.3f * currentStatus->Health.Max)
                UpdateEnemyState(rangeToNearestTarget);
            else
                RunAwayFromTarget();
            break;
        case ActionType::Agressive: UpdateEnemyState(rangeToNearestTarget); break;
    }
}

bool SmartHumanoidController::PathTo(const Vector3& point) {
    engine::NavMeshAgent* agent = NavMeshAgent.get();
    // Asking for a path off the mesh is pointless, so the call fails here with the movement flags
    // untouched. UpdateEnemyState uses that failure to detect a target it cannot walk to.
    if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return false;
    if (!agent->CalculatePath(point, path) || path.status() == engine::NavMeshPathStatus::PathInvalid) return false;
    SetNavMeshPath();
    return true;
}

void SmartHumanoidController::SetNavMeshPath() {
    // Sets movement as well as the path, so each successful PathTo makes ProceedMove run. A caller
    // that wants to stand still has to clear moveToDestination afterwards.
    if (auto* agent = NavMeshAgent.get()) agent->SetPath(path);
    moveToDestination = true;
    moveSpeed = RunSpeed;
}

void SmartHumanoidController::UpdateEnemyState(float sqrRange) {
    Damage::HitEntity* target = enemyTarget.get();
    const Vector3 own = transform()->position();
    const Vector3 targetPosition = target->transform()->position();
    // Remembered for the time after the target is lost, when UpdateEnemyLostState walks there.
    enemyTargetPosition = targetPosition;
    // Measured before the height is flattened, so d holds the true distance. The stored point then
    // lies level with the NPC, which keeps later looks and moves towards it horizontal.
    const float d = Vec3::Distance(own, targetPosition);
    enemyTargetPosition.y = own.y;
    targetAbove = false;
    // For a target out of reach on something high, the NPC heads for the spot beneath it. From y
    // 2, a target at y 8 is 6 above and counts; one at y 6 is only 4 above and does not.
    if (!PathTo(targetPosition) && targetPosition.y - own.y > 5) {
        PathTo(Vector3(targetPosition.x, own.y, targetPosition.z));
        targetAbove = true;
    }
    SwitchOnComfortWeapon(d);
    // Set again every frame for a gun, so the tripled reach against a high target ends as soon as
    // targetAbove does. With a melee weapon the distance set at the switch remains.
    if (auto* weapon = WeaponController ? WeaponController->CurrentWeapon() : nullptr;
        weapon && weapon->Archetype == WeaponArchetype::Ranged)
        attackDistance = RangeAttackDistance * (targetAbove ? 3.0f : 1.0f);
    // The range comes in squared, attackDistance does not. With an attackDistance of 15, a squared
    // range of 144 gives 12: the NPC attacks and, being under 13, stops. At 14 it attacks while
    // still closing in.
    const float range = std::sqrt(sqrRange);
    if (range < attackDistance && InSightLine()) {
        // Without a path (off the mesh, or before the first one) the agent steers to where it
        // stands, which is its destination too: that counts as the last leg.
        bool lastLeg = true;
        // Corners still ahead keep the steering target away from the destination, and then the NPC
        // walks on instead of attacking. Within 1 unit of each other they count as the last leg.
        if (auto* agent = NavMeshAgent.get())
            lastLeg = Vec3::SqrMagnitude(agent->steeringTarget() - agent->destination()) < 1;
        attackEnemy = lastLeg || targetAbove;
        if (range < attackDistance - 2) moveToDestination = false;
        if (BaseNPC* npc = CurrentControlledNpc.get()) npc->TryTalk(TalkingObject::PhraseType::Attack);
    } else if (BaseNPC* npc = CurrentControlledNpc.get()) {
        npc->TryTalk(TalkingObject::PhraseType::Alarm);
    }
    currentActionState = ActionState::Enemy;
}

void SmartHumanoidController::SwitchOnComfortWeapon(float d) {
    SmartHumanoidWeaponController* weapons = WeaponController.get();
    if (!weapons) return;
    const Weapons::Weapon* current = weapons->CurrentWeapon();
    const bool ranged = current && current->Archetype == WeaponArchetype::Ranged;
    const bool melee = current && current->Archetype == WeaponArchetype::Melee;
    // Between the two distances a gun is wanted, below MeleeWeaponDistance a melee weapon. At
    // exactly that distance, or from RangeAttackDistance outwards, the current weapon stays. If
    // the wanted kind cannot be activated, attackDistance stays too.
    if (MeleeWeaponDistance < d && d < RangeAttackDistance && !ranged) {
        if (weapons->ActivateWeaponByType(WeaponArchetype::Ranged)) attackDistance = RangeAttackDistance;
    } else if (d < MeleeWeaponDistance && !melee) {
        if (weapons->ActivateWeaponByType(WeaponArchetype::Melee)) {
            // Otherwise UpdateAttack would take the change from gun to melee for the end of an aim
            // and hold the aiming pose for two more seconds.
            previousAim = false;
            attackDistance = MeleeAttackDistance;
        }
    }
}

bool SmartHumanoidController::InSightLine() const {
    const Damage::HitEntity* target = enemyTarget.get();
    const BaseStatusNPC* status = currentStatus.get();
    if (!target || !status || !AnimationController) return false;
    // What blocks the view is whatever the animation treats as ground. The BigDynamic layer is
    // taken out for drivers, as colliders on it around the seat would otherwise hide them.
    std::uint32_t mask = AnimationController->GroundLayerMask.value;
    if (VehiclesAsTargets || dynamic_cast<const Vehicles::DriverStatus*>(target)) mask &= ~bigDynamicLM;
    const Vector3 from = transform()->position() + status->NPCShootVectorOffset();
    const Vector3 to = target->transform()->position() + target->NPCShootVectorOffset();
    // Clear when the line hits nothing. Triggers are ignored, so sensor volumes do not block the
    // shot.
    return !engine::Physics::Linecast(from, to, engine::LayerMask(mask), engine::QueryTriggerInteraction::Ignore);
}

void SmartHumanoidController::RunAwayFromTarget() {
    const float now = engine::Time::time();
    // Only the frame that starts a flight stamps the time and speaks; currentActionState is RunOut
    // from then on.
    if (currentActionState != ActionState::RunOut) {
        startRunTime = now;
        if (BaseNPC* npc = CurrentControlledNpc.get()) npc->TryTalk(TalkingObject::PhraseType::RunOut);
    }
    if (InActiveSector(transform()->position())) {
        // Keeps UpdateAttack from holding an aim through the start of the flight.
        previousAim = false;
        moveToDestination = true;
        // The sprint lasts SprintDurationTime from the stamp. With a RunSpeed of 4 that is 10 at
        // first, then 4.
        moveSpeed = RunSpeed * (now - startRunTime < SprintDurationTime ? 2.5f : 1.0f);
        currentActionState = ActionState::RunOut;
    } else {
        // Outside the active sectors the flight is over: the pursuer leaves both sighted lists and
        // the pace drops to a walk. enemyTarget itself stands until the next UpdateTarget.
        Damage::HitEntity* target = enemyTarget.get();
        Erase(targetInSightSensor, target);
        Erase(secondaryTargetInSightSensor, target);
        IsFCKingManiac = false;
        moveSpeed = WalkSpeed;
    }
}

void SmartHumanoidController::SearchForTarget() {
    const float now = engine::Time::time();
    // The empty optional marks a search not yet begun, so the first call sets the start and later
    // ones measure from it.
    if (!SearchingStartTime) SearchingStartTime = now;
    if (now - *SearchingStartTime >= SearchTime) {
        // Cleared before the change, so a later search starts its own time.
        SearchingStartTime.reset();
        // This can take the body from the brain and run DeInit on it, so nothing of the old body
        // may be used afterwards. Hence the return here and the IsInited test in Update.
        if (BaseNPC* npc = CurrentControlledNpc.get()) npc->ChangeController(npc->QuietControllerType);
        return;
    }
    const Vector3 own = transform()->position();
    // A random point up to 5 units off along x and along z, at the NPC's own height. If no path
    // leads there, the movement flags stay off for this frame.
    PathTo(own + Vector3(engine::Random::Range(-5.0f, 5.0f), 0, engine::Random::Range(-5.0f, 5.0f)));
}

void SmartHumanoidController::UpdateEnemyLostState() {
    // Squared, so 1 means within 1 unit of the last known spot. Arriving ends the Enemy state, and
    // from the next frame the NPC stands or searches.
    if (Vec3::SqrMagnitude(transform()->position() - enemyTargetPosition) > 1) {
        PathTo(enemyTargetPosition);
        // Set even when PathTo fails, so an earlier path the agent still has goes on being
        // followed.
        moveToDestination = true;
        moveSpeed = RunSpeed;
    } else {
        currentActionState = ActionState::None;
    }
}

// ---------------------------------------------------------------- attack and movement

void SmartHumanoidController::UpdateAttack(AttackState& state) {
    const float now = engine::Time::time();
    // The weapon's own answer is saved before state.Aim may be overwritten. If previousAim took
    // the held value instead, every frame would look like the end of an aim, and the two seconds
    // would start again without end.
    const bool aim = state.Aim;
    if (!aim && previousAim) {
        lastAimTime = now;
        smoothAim = true;
    }
    // Holds the pose for 2 seconds after the aim ends, so short breaks in the line of fire do not
    // make the gun drop and rise. An aim lost at 10 s is shown until 12 s.
    if (smoothAim) {
        if (now - lastAimTime < 2)
            state.Aim = true;
        else
            smoothAim = false;
    }
    previousAim = aim;
    // A friend in the line of fire starts one second of strafing, which ProceedMove counts down.
    if (state.RangedAttackState == Weapons::RangedAttackState::ShootInFriendly) strafeTimer = 1;
    SmartHumanoidWeaponController* weapons = WeaponController.get();
    if (!weapons) return;
    // An empty gun is traded for a melee weapon, and the reach shrinks with it. If there is none
    // to activate, the gun and its distance remain.
    if (!weapons->CheckCurrentWeaponAmmoExist() && weapons->ActivateWeaponByType(WeaponArchetype::Melee)) {
        previousAim = false;
        attackDistance = MeleeAttackDistance;
    }
    if (state.CanAttack) weapons->Attack(enemyTarget.get());
}

Vector3 SmartHumanoidController::FilteredDirection(const Vector3& direction) {
    // The filter keeps its samples between frames, so turns at path corners are spread out instead
    // of snapping. Height is left out, and the result has unit length again because filtering
    // shortens it.
    velocityFilter.AddSample(Vector2(direction.x, direction.z));
    const Vector2 v = velocityFilter.GetValue();
    return Vec3::Normalized(Vector3(v.x, 0, v.y));
}

Vector3 SmartHumanoidController::CalculateMoveVectorWithObstaclesAvoid(const Vector3& vector, bool, float evadeTime) {
    Vector3 result = vector;
    // While evading, the stashed direction replaces the wanted one, so the NPC gets round the
    // obstacle instead of turning back into it as soon as the front is free.
    if (evadeTimer > 0) {
        if (!stashedMoveVector) stashedMoveVector = vector;
        result = *stashedMoveVector;
        evadeTimer -= engine::Time::deltaTime();
        if (evadeTimer <= 0) stashedMoveVector.reset();
    }
    if (frontBlocked) {
        const Vector3 right = transform()->right();
        // A blocked left sends it right and a blocked right sends it left. With neither or both
        // blocked it goes right, so the choice does not flicker.
        if (leftBlocked)
            result = result + right;
        else if (rightBlocked)
            result = result - right;
        else
            result = result + right;
        // Heading (0,0,1) with right (1,0,0) becomes about (0.71,0,0.71). If the front stays
        // blocked, the next frame adds to this stashed vector and the turn grows sharper, with the
        // timer starting over.
        result = Vec3::Normalized(result);
        stashedMoveVector = result;
        evadeTimer = evadeTime;
    }
    return result;
}

void SmartHumanoidController::ProceedMove() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* self = transform();
    const Vector3 own = self->position();
    const Vector3 lift(0, LookHeight, 0);
    Vector3 move(0);
    float targetSpeed = 0;
    // Straight ahead by default, for a frame in which no branch below gives a direction.
    Vector3 look = own + self->forward() + lift;
    engine::NavMeshAgent* agent = NavMeshAgent.get();
    Damage::HitEntity* target = enemyTarget.get();
    if (moveToDestination) {
        if (agent && agent->hasPath()) {
            Vector3 direction = FilteredDirection(Vec3::Normalized(agent->steeringTarget() - own));
            // During an attack the direction stays on the path; evading would swing the look point
            // away from the enemy.
            if (!attackEnemy) direction = CalculateMoveVectorWithObstaclesAvoid(direction, false, 1);
            move = direction;
            look = own + direction + lift;
            targetSpeed = moveSpeed;
        }
        // Comes after the path step and overrides it: a fleeing NPC runs straight away from the
        // target, path or not. An evasion lasts 5 seconds here rather than 1, so it does not turn
        // back towards the pursuer early.
        if (currentActionState == ActionState::RunOut && target) {
            Vector3 away = own - target->transform()->position();
            away.y = 0;
            Vector3 direction = CalculateMoveVectorWithObstaclesAvoid(FilteredDirection(Vec3::Normalized(away)), false, 5);
            move = direction;
            look = own + direction + lift;
            targetSpeed = moveSpeed;
        }
    } else {
        // Stop is asked only of an agent that is on and standing on the mesh, the same condition
        // PathTo sets.
        if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh()) agent->Stop();
        look = enemyTargetPosition + lift;
        if (target) {
            move = Vec3::Normalized(enemyTargetPosition - own);
            // Almost no length but still a direction: CamMove points at the enemy while the NPC
            // practically stands.
            moveSpeed = 0.01f;
        }
    }
    Vector3 sideways(0);
    if (strafeTimer > 0) {
        move = Vec3::Normalized(enemyTargetPosition - own);
        const Vector3 s = Vec3::Normalized(own + self->right());
        sideways = Vector3(s.x, 0, s.z);
        targetSpeed = s.y;
        strafeTimer -= dt;
    }
    // Closes a share of 2 * dt of the gap each frame. At dt 0.02 that is 4 percent, so from 0
    // towards 5 the first step reaches 0.2.
    smoothedSpeed = engine::Mathf::Lerp(smoothedSpeed, targetSpeed, 2 * dt);
    input.CamMove = move * moveSpeed;
    // The y slot carries the smoothed forward speed; x and z carry the strafe.
    input.InputMove = Vector3(sideways.x, smoothedSpeed, sideways.z);
    input.LookPos = look;
    input.SmoothAimRotation = true;
    input.AimTurn = true;
    input.AttackState = currentAttackState;
    if (auto* animation = AnimationController.get()) animation->Move(input);
    // Cleared after use, so that an obstacle already passed does not bend the next frame's
    // direction.
    DropSensorStatus();
}

// ---------------------------------------------------------------- death drops

void SmartHumanoidController::DropGunOnDeath() {
    // Runs from the status's death event. DeInit clears rootTransform, so a brain without a body
    // drops nothing.
    engine::Transform* root = rootTransform.get();
    if (!root) return;
    // One unit to the body's left, so the pick-up does not lie inside the body.
    const Vector3 at = root->position() - root->right();
    GameManager* game = GameManager::Instance();
    if (game && game->IsOstrivanGame) {
        // Robots drop energy; the energy pick-up comes with the pick-ups.
        return;
    }
    // Only a ranged weapon in hand gives a drop, as its AmmoType decides which bullets appear. A
    // melee weapon ends the method here.
    auto* weapon = WeaponController ? dynamic_cast<Weapons::RangedWeapon*>(WeaponController->CurrentWeapon()) : nullptr;
    if (!weapon) return;
    // A missing pick-up template ends the drop; the death goes on.
    try {
        if (auto* pickups = Economy::PickUpDrops()) pickups->GenerateBulletsOnPoint(at, weapon->AmmoType);
    } catch (const engine::Exception& e) {
        engine::Debug::LogError(e.what());
    }
}

// ---------------------------------------------------------------- the zone bot

void BotHumanoidController::AddPersonalTarget(Damage::HitEntity* target) {
    // No faction test: for a bot every other entity may be an enemy.
    if (!IsInited || !target) return;
    AddPersonalTargetUnchecked(target);
}

void BotHumanoidController::AddTarget(Damage::HitEntity* target, bool toSecondary) {
    // TargetChoiceTick offers the same entities again each time, so the dead are refused here
    // rather than added and removed over and over.
    if (!IsInited || !target || target->IsDead()) return;
    AddTargetUnchecked(target, toSecondary);
}

// Leaves out the relation test of the base class, so friends by faction can be chosen too.
bool BotHumanoidController::TargetAlive(Damage::HitEntity* target) const { return target && currentStatus; }

// Whatever has been put into the sighted lists may be attacked; the choice falls to the nearest.
bool BotHumanoidController::SightFilter(Damage::HitEntity* target) const { return target != nullptr; }

void BotHumanoidController::TargetChoiceTick() {
    // Chooses before the lists are refilled, so an entity added below is considered from the next
    // tick on.
    UpdateTarget();
    if (!IsInited) return;
    auto* interactions = Players::PlayerInteractionsManager::Instance();
    const Weapons::Weapon* weapon = WeaponController ? WeaponController->CurrentWeapon() : nullptr;
    const bool melee = weapon && weapon->Archetype == WeaponArchetype::Melee;
    // With a gun or no weapon, or while the player is on foot, his current body is offered as a
    // target. A melee bot facing a driving player skips that step, so he is not put back while he
    // drives.
    if (interactions && interactions->inVehicle && melee) {
        // Fists cannot reach a driver: the seat leaves the sighted lists until he is on foot.
        if (auto* vehicle = interactions->LastDrivableVehicle.get())
            if (auto* status = vehicle->GetVehicleStatus())
                if (auto* seat = status->GetVehicleDriver()) RemoveTarget(seat, false);
    } else if (Players::Player* body = Players::Player::Current()) {
        AddTarget(body, false);
    }
    std::vector<Damage::HitEntity*> combatants;
    GameEvents::Sink().MatchCombatants(combatants);
    // The list may contain this bot itself, which AddTargetUnchecked turns away, along with
    // entries already known.
    for (Damage::HitEntity* bot : combatants)
        if (bot && !bot->IsDead()) AddTarget(bot, false);
}

void BotHumanoidController::ActOnTarget() {
    // The other temperaments behave as in the base class; the rules below concern aggressive bots.
    if (NPCActionType != ActionType::Agressive) {
        SmartHumanoidController::ActOnTarget();
        return;
    }
    // Unlike the base class, where an aggressive NPC fights to the end, a bot at or below 30
    // percent health flees: 20 of 100 runs, 50 fights on.
    if (currentStatus && currentStatus->Health.Current <= 0.3f * currentStatus->Health.Max) {
        RunAwayFromTarget();
        return;
    }
    // Runs first because it updates the target position and the weapon. A flight decided below
    // then replaces its movement and state.
    UpdateEnemyState(rangeToNearestTarget);
    // Without a gun of its own a bot does not walk into a gun: the flight replaces the approach.
    SmartHumanoidWeaponController* own = WeaponController.get();
    // Goes through everything the bot carries, not just what it holds, so a bot with its gun put
    // away still approaches.
    bool ownsRanged = false;
    if (own)
        for (const auto& w : own->Weapons)
            if (w && w->Archetype == WeaponArchetype::Ranged) ownsRanged = true;
    if (ownsRanged) return;
    Damage::HitEntity* target = EnemyTarget();
    if (!target) return;
    auto* theirs = target->GetComponentInChildren<SmartHumanoidWeaponController>();
    if (!theirs) {
        // An NPC's weapon controller runs in its brain, parented under the body.
        if (auto* npcStatus = dynamic_cast<BaseStatusNPC*>(target); npcStatus && npcStatus->BaseNPC)
            theirs = npcStatus->BaseNPC->GetComponentInChildren<SmartHumanoidWeaponController>();
    }
    // Here the weapon in hand counts: a target with a gun it has not drawn does not scare the bot
    // off.
    const Weapons::Weapon* their = theirs ? theirs->CurrentWeapon() : nullptr;
    if (their && their->Archetype == WeaponArchetype::Ranged) RunAwayFromTarget();
}

}  // namespace Enemy
}  // namespace Game
