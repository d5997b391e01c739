#pragma once
// The controllers an NPC body runs, one at a time, and the sensors they read.
//
// The quiet walker (`SimpleHumanoidController`) stands or walks to one move point by the
// animation's root motion and turns into the combat controller when the NPC is hit; the
// pedestrian (`PedestrianHumanoidController`) walks the sidewalk lanes of the road graph. The
// combat controller (`SmartHumanoidController`) gathers targets from its trigger sensor, its
// attackers and other parts, picks the nearest every 0.5 s and each frame fights on a navigation
// path or runs away, by the NPC's temperament; without a target it goes to the last seen
// position, searches and, once armed by `InitBackToDummyLogic`, hands the body back to its quiet
// controller. It drives the body only through its animation and weapon controllers
// (SmartHumanoidParts.h). The zone bot (`BotHumanoidController`) is the combat controller without
// factions.

#include <optional>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Time.h"
#include "game/camera_input/InputManager.h"
#include "game/core/SlowUpdateProc.h"
#include "game/player/Human.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/SmartHumanoidParts.h"

namespace engine {
class Collider;
class NavMeshAgent;
}  // namespace engine

namespace Game {
namespace Traffic {
struct RoadPoint;
}
namespace Enemy {

using Humanoid::AttackState;

class BaseStatusNPC;
class SmartHumanoidController;

// A trigger in front of a walker: anything inside holds the walker for 1 s after it left.
class DummyNPCSensor : public engine::Behaviour {
public:
    float counter = 0;
    // The hold is over by the engine's time rule (frames summed in floats leave a hair of it).
    bool CanMove() const { return engine::TimeReached(0, counter); }

protected:
    void Update() override;
    void OnTriggerStay(engine::Collider* other) override;
};

// The combat controller's sight volume: hit entities and vehicles that enter become targets;
// hit entities that leave are dropped (the player never is).
class NPCSensor : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Ptr<SmartHumanoidController> SmartNpcController;

protected:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

class SimpleHumanoidController : public BaseControllerNPC {
public:
    bool DebugLog_SimpleHumanoidController = false;
    float StoppingDistance = 1;
    float RotateSpeed = 1;
    engine::Ptr<DummyNPCSensor> ObstacleSensor;
    engine::Vector3 MovePoint{0};

    bool IsMoving() const { return isMoving; }

    void Init(BaseNPC* npc) override;
    void DeInit() override;
    void SetMovePoint(const engine::Vector3& point) { MovePoint = point; }
    void MoveToPoint(const engine::Vector3& point);
    void StayOnPosition();
    // The status's hit event: the combat controller, armed to go quiet again, after the attacker.
    void BecomeSmartOnHit(Damage::HitEntity* disturber);

protected:
    void Update() override;
    bool CanMove() const { return !ObstacleSensor || ObstacleSensor->CanMove(); }

    bool isMoving = false;

private:
    engine::EventToken hitToken{};
};

class PedestrianHumanoidController : public SimpleHumanoidController {
public:
    static constexpr float RouteStepPeriod = 0.5f;
    static constexpr float TurnBackTime = 4;

    Traffic::RoadPoint* currentFromPoint = nullptr;
    Traffic::RoadPoint* currentToPoint = nullptr;
    int currentLine = 1;
    float stayingTime = 0;

    void Init(BaseNPC* npc) override;
    void DeInit() override;
    // The traffic spawner's route.
    void InitPedestrianPath(Traffic::RoadPoint* from, Traffic::RoadPoint* to, int line);
    // One route step (the 0.5 s job).
    void RouteStep();

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void RecalculateMovePoint();
    std::optional<SlowUpdateProc> slowUpdateProc;
};

enum class ActionState { None = 0, Waypoints = 1, Enemy = 2, RunOut = 3 };

constexpr auto EnumTableOf(ActionState) {
    return engine::MakeEnumTable<ActionState>("Game.Enemy.ActionState", {
        {"None", ActionState::None},
        {"Waypoints", ActionState::Waypoints},
        {"Enemy", ActionState::Enemy},
        {"RunOut", ActionState::RunOut},
    });
}

class SmartHumanoidController : public BaseControllerNPC {
public:
    static constexpr float BackToTargetSearchingTime = 5;
    static constexpr float SearchTime = 3;
    static constexpr float TargetChoicePeriod = 0.5f;
    static constexpr float LookHeight = 1.4f;

    bool DebugLog = false;
    ActionType NPCActionType = ActionType::Neutral;
    float WalkSpeed = 0.5f;
    float RunSpeed = 1;
    float SprintDurationTime = 2;
    float RangeAttackDistance = 15;
    float MeleeWeaponDistance = 2;
    float MeleeAttackDistance = 3.4f;
    bool IsFCKingManiac = false;
    bool VehiclesAsTargets = false;
    engine::Ptr<SmartHumanoidAnimationController> AnimationController;
    engine::Ptr<SmartHumanoidWeaponController> WeaponController;
    engine::Ptr<engine::Collider> AutoAimTrigger;
    engine::Ptr<engine::NavMeshAgent> NavMeshAgent;

    float BackToTargetSearching = 0;

    float FollowDistance() const { return attackDistance - 2; }
    // The target chosen by the last target choice; null without one.
    Damage::HitEntity* EnemyTarget() const { return enemyTarget.get(); }
    ActionState CurrentActionState() const { return currentActionState; }
    const std::vector<engine::Ptr<Damage::HitEntity>>& PersonalTargets() const { return personalTargets; }
    const std::vector<engine::Ptr<Damage::HitEntity>>& TargetsInSight() const { return targetInSightSensor; }
    const std::vector<engine::Ptr<Damage::HitEntity>>& SecondaryTargetsInSight() const { return secondaryTargetInSightSensor; }
    bool ChangeOnDummy() const { return changeOnDummy; }
    float AttackDistance() const { return attackDistance; }
    const AttackState& CurrentAttackState() const { return currentAttackState; }
    bool AttackEnemy() const { return attackEnemy; }
    bool MoveToDestination() const { return moveToDestination; }
    bool FrontBlocked() const { return frontBlocked; }
    const engine::NavMeshPath& Path() const { return path; }

    void Init(BaseNPC* npc) override;
    void DeInit() override;
    // Once per use, while initialised: hits and targets keep it fighting, and without them it
    // searches and goes quiet again.
    virtual void InitBackToDummyLogic();
    void ResetSearchTimer(Damage::HitEntity* disturber);
    void AggroOnHitEvent(Damage::HitEntity* disturber);
    virtual void AddPersonalTarget(Damage::HitEntity* target);
    virtual void AddTarget(Damage::HitEntity* target, bool toSecondary);
    void RemoveTarget(Damage::HitEntity* target, bool fromSighnLine);
    void UpdateSensorInfo(HumanoidSensorType sensorType);
    void DropSensorStatus();
    // The target choice (every 0.5 s).
    void UpdateTarget();
    void DropGunOnDeath();

protected:
    using TargetList = std::vector<engine::Ptr<Damage::HitEntity>>;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // The 0.5 s job: the target choice.
    virtual void TargetChoiceTick() { UpdateTarget(); }
    // This frame's answer to the chosen target, by temperament.
    virtual void ActOnTarget();
    // The target filters of the personal and the sighted lists.
    virtual bool TargetAlive(Damage::HitEntity* target) const;
    virtual bool SightFilter(Damage::HitEntity* target) const;
    bool NotFriendly(Damage::HitEntity* target) const;
    // Adds to the personal or a sighted list, past the filters of the caller.
    void AddPersonalTargetUnchecked(Damage::HitEntity* target);
    void AddTargetUnchecked(Damage::HitEntity* target, bool toSecondary);
    void UpdateEnemyState(float sqrRange);
    void RunAwayFromTarget();
    engine::Ptr<BaseStatusNPC> currentStatus;
    float rangeToNearestTarget = 0;

private:
    // Examines the candidates of one list; true when one was chosen.
    bool ChooseFrom(TargetList& list, TargetList& work, bool personal, bool (SmartHumanoidController::*filter)(Damage::HitEntity*) const,
                    float& best);
    float RangeTo(Damage::HitEntity* target) const;
    void RemoveEverywhere(Damage::HitEntity* target);

    void SearchForTarget();
    void UpdateEnemyLostState();
    void SwitchOnComfortWeapon(float distance);
    bool InSightLine() const;
    void SetNavMeshPath();
    void UpdateAttack(AttackState& state);
    void ProceedMove();
    engine::Vector3 CalculateMoveVectorWithObstaclesAvoid(const engine::Vector3& vector, bool resetEvade, float evadeTime);
    engine::Vector3 FilteredDirection(const engine::Vector3& direction);
    bool PathTo(const engine::Vector3& point);

    TargetList personalTargets, targetInSightSensor, secondaryTargetInSightSensor;
    TargetList personalTargetsToAttack, targetsToAttack, secondaryTargetsToAttack;

    engine::Ptr<engine::Transform> rootTransform;
    ActionState currentActionState = ActionState::None;
    bool attackEnemy = false;
    bool moveToDestination = false;
    engine::Ptr<Damage::HitEntity> enemyTarget;
    engine::Vector3 enemyTargetPosition{0};
    bool targetAbove = false;

    InputFilter velocityFilter{10, 1};
    float moveSpeed = 1;
    float smoothedSpeed = 0;
    SmartHumanoidAnimationController::Input input;
    float startRunTime = 0;
    float attackDistance = 3.4f;
    bool previousAim = false;
    float lastAimTime = 0;
    bool smoothAim = false;
    AttackState currentAttackState;
    float strafeTimer = 0;
    bool changeOnDummy = false;
    std::optional<float> SearchingStartTime;
    bool frontBlocked = false, rightBlocked = false, leftBlocked = false;
    std::optional<engine::Vector3> stashedMoveVector;
    float evadeTimer = 0;
    std::uint32_t bigDynamicLM = 0;
    engine::NavMeshPath path;
    std::optional<SlowUpdateProc> slowUpdateProc;
    engine::EventToken hitToken{}, aggroToken{}, deathToken{};
};

// The survival zone's bot: the combat brain fighting every combatant alike. It takes any target
// (no faction tests), adds the player's body and every bot of the match as primary targets with
// each target choice, flees a ranged target while it holds no gun, and never goes quiet again.
class BotHumanoidController : public SmartHumanoidController {
public:
    void AddPersonalTarget(Damage::HitEntity* target) override;
    void AddTarget(Damage::HitEntity* target, bool toSecondary) override;
    // Nothing arms a bot's return to its quiet controller.
    void InitBackToDummyLogic() override {}

protected:
    void TargetChoiceTick() override;
    void ActOnTarget() override;
    bool TargetAlive(Damage::HitEntity* target) const override;
    bool SightFilter(Damage::HitEntity* target) const override;
};

}  // namespace Enemy
}  // namespace Game
