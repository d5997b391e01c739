#pragma once
// The combat controller's hands and feet. The controllers never move the body or fire a weapon
// themselves: they hand a move request to `SmartHumanoidAnimationController` each frame, which
// turns it into root-motion locomotion of the NPC's rigid body and into the parameters of its
// animation state machine, and they ask `SmartHumanoidWeaponController` for the weapon and the
// attack state. Shots and blows happen only when the animation reaches its attack states: the
// state behaviours `NPCShootingAssistant` and `NPCMeleeHitAssistant` call back into the weapon
// controller, each once per pass of its state. The weapons come as one pooled weapon set
// (`WeaponForSmartHumanoidNPC`) per NPC model; three trigger volumes
// (`SmartHumanoidCollisionTrigger`) report blocked directions.

#include <array>
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/base/Event.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/player/Human.h"
#include "game/weapons/Weapon.h"

namespace engine {
class AudioSource;
}

namespace Game {
namespace Enemy {

using Humanoid::AttackState;

class BaseNPC;
class SmartHumanoidController;
class SmartHumanoidWeaponController;

enum class HumanoidSensorType { Front = 0, Right = 1, Left = 2 };

constexpr auto EnumTableOf(HumanoidSensorType) {
    return engine::MakeEnumTable<HumanoidSensorType>("Game.Enemy.HumanoidSensorType", {
        {"Front", HumanoidSensorType::Front},
        {"Right", HumanoidSensorType::Right},
        {"Left", HumanoidSensorType::Left},
    });
}

class SmartHumanoidAnimationController : public engine::Behaviour {
public:
    struct Input {
        engine::Vector3 CamMove{0};
        engine::Vector3 InputMove{0};
        engine::Vector3 LookPos{0};
        bool SmoothAimRotation = false;
        bool AimTurn = false;
        Humanoid::AttackState AttackState;
    };
    struct LookAtWeights {
        float weight = 1;
        float bodyWeight = 0.2f;
        float headWeight = 1;
        float eyesWeight = 0;
        float clampWeight = 0.5f;
    };

    bool DebugLog = false;
    float AutoTurnThresholdAngle = 100;
    float AutoTurnSpeed = 2;
    float StationaryTurnSpeed = 180;
    float MovingTurnSpeed = 360;
    float MoveSpeedMultiplier = 1;
    engine::LayerMask GroundLayerMask{0};
    float GroundStickyEffect = 1;
    std::shared_ptr<engine::PhysicMaterial> ZeroFrictionMaterial, HighFrictionMaterial;
    float GravityMultiplier = 2;
    LookAtWeights LookAtWeights;
    // Gets the landing speed; nothing subscribes.
    engine::Event<float> OnFallImpactCallback;
    // The robot's ground smash; none for plain humans.
    const engine::Template* SmashPrefab = nullptr;
    engine::Ptr<engine::Transform> LookTarget;

    engine::Ptr<engine::Animator> controlledAnimator;
    engine::Ptr<engine::Rigidbody> rbody;
    engine::Ptr<engine::Collider> mainCollider;
    engine::Ptr<engine::Transform> rootTransform;

    void Init(BaseNPC* npc);
    void DeInit();
    // The NPC is being pulled or thrown out of a vehicle.
    bool CantMove() const;
    // The per-frame locomotion step.
    void Move(const Input& move);
    void StartInCar(int vehicleType, bool force, bool driverDead);
    // A copy of SmashPrefab one unit in front of the NPC, its blast owned by `owner`.
    void Smash(Damage::HitEntity* owner, const std::vector<engine::GameObject*>& ignored);
    int SmashCount() const { return smashCount; }
    bool OnGround() const { return onGround; }
    float TurnAmount() const { return turnAmount; }
    float ForwardAmount() const { return forwardAmount; }
    const Input& LastInput() const { return input; }
    // A ray from 3 m above, 5 m forward, on the aim layers, hits the player or a robot.
    bool HasRobotInFront() const;

    // From the NPC body's animator: root motion and look-at IK.
    void OnAnimatorMove() override;
    void OnAnimatorIK(int layerIndex) override;

protected:
    void Awake() override;

private:
    void GroundCheck(float dt);
    void UpdateAnimator(float dt);

    Input input;
    engine::Vector3 velocity{0};
    engine::Vector3 lookPos{0};
    float turnAmount = 0, forwardAmount = 0, strafeAmount = 0;
    bool onGround = true;
    std::array<engine::RaycastHit, 5> currentHits{};
    bool isRobot = false;
    int smashCount = 0;
    struct Ids {
        int Forward, Turn, StrafeDir, ShootSpeed, OnGround, Strafe, DoMelee, DoSmash, RangedWeaponShoot, RangedWeaponRecharge,
            ForceGet, IsMoving, DeadInCar, Melee, RangedWeaponType, MeleeWeaponType, VehicleType, StartInCar;
    } ids{};
};

// The NPC's pooled weapons: the set of its model, one current weapon, the attack record.
class SmartHumanoidWeaponController : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Ptr<engine::AudioSource> WeaponAudio;
    std::vector<engine::Ptr<Weapons::Weapon>> Weapons;
    engine::Ptr<Damage::HitEntity> controllerOwner;
    const engine::Template* usingWeapons = nullptr;
    engine::Ptr<class WeaponForSmartHumanoidNPC> currentInitedWeapons;
    Weapons::AttackTargetParameters attackTargetParameters;

    Weapons::Weapon* CurrentWeapon() const { return currentWeapon.get(); }

    void Init(BaseNPC* npc);
    void DeInit();
    bool ActivateWeaponByType(Weapons::WeaponArchetype archetype);
    void ChangeWeapon(Weapons::Weapon* weapon);
    bool HaveWeaponArchetype(Weapons::WeaponArchetype archetype) const;
    // Ranged without a current weapon.
    Weapons::WeaponArchetype CurrentArchetype() const;
    // False only for a current gun without ammunition.
    bool CheckCurrentWeaponAmmoExist() const;
    void Attack(Damage::HitEntity* entity);
    void InvokedAttack();
    void AttackWithWeapon() { InvokedAttack(); }
    void MeleeWeaponAttack(Weapons::MeleeAttackState state);
    void HideWeapon();
    void ShowWeapon();
    // The attack summary of this frame (one record, reused).
    AttackState& UpdateAttackState(bool attack);

    void PerformAttackEvent(Weapons::Weapon* weapon);
    void InflictDamageEvent(Weapons::Weapon* weapon, Damage::HitEntity* owner, Damage::HitEntity* victim,
                            const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction);
    void RechargeStartedEvent(Weapons::Weapon* weapon);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void InitWeapon(Weapons::Weapon* weapon);
    void DeInitWeapon();

    engine::Ptr<Weapons::Weapon> currentWeapon;
    AttackState attackState;
};

// A pooled weapon set: the weapons of one NPC model under a right- and a left-hand placeholder.
class WeaponForSmartHumanoidNPC : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> RightHandWeaponPlaceholder, LeftHandWeaponPlaceholder;
    std::vector<engine::Ptr<Weapons::Weapon>> weaponsInCase;
    std::vector<int> weaponsStartAmmo;
    engine::Ptr<SmartHumanoidWeaponController> currentWeaponController;

    void Init(BaseNPC* npc, SmartHumanoidWeaponController* controller);
    void DeInit();

private:
    // First use: the weapons and their reserves; later uses restore the reserves.
    void Prepare();
    bool prepared = false;
};

// A trigger volume at the NPC's front, right or left: anything inside blocks that side.
class SmartHumanoidCollisionTrigger : public engine::Behaviour {
public:
    HumanoidSensorType SensorType = HumanoidSensorType::Front;
    engine::Ptr<SmartHumanoidController> HumanoidController;

protected:
    void OnTriggerStay(engine::Collider* other) override;
};

// The weapon controller of the NPC's current combat (or bot) controller, looked up on entering a
// state and forgotten when that controller goes back to its pool.
class NPCAttackStateBehaviour : public engine::StateMachineBehaviour {
protected:
    // Looks the controller up (on entering the state).
    SmartHumanoidWeaponController* Lookup(engine::Animator& animator);
    // The one looked up, unless its combat controller went back to its pool since.
    SmartHumanoidWeaponController* Current();

private:
    engine::Ptr<SmartHumanoidWeaponController> weaponController;
    std::shared_ptr<bool> forget = std::make_shared<bool>(false);
};

// On a looping shoot state: "ShootSpeed" = 1 / the weapon's delay; one shot per pass.
class NPCShootingAssistant : public NPCAttackStateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    bool Shooted() const { return shooted; }
    int Shots() const { return shots; }

private:
    bool shooted = false;
    int pass = 0;
    int shots = 0;
};

// On a swing state: the first update swings the weapon of the animation's "Melee" integer.
class NPCMeleeHitAssistant : public NPCAttackStateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

private:
    Weapons::MeleeAttackState meleeAttackState = Weapons::MeleeAttackState::None;
    bool hitted = false;
};

}  // namespace Enemy
}  // namespace Game
