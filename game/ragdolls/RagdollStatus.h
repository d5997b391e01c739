#pragma once
// The ragdoll that replaces a knocked-down or dead humanoid is itself damageable: RagdollStatus
// is its hit entity and shares the body's defence; one RagdollDamageReciever on each main bone
// forwards hits and hard knocks to it. Damage to a ragdoll reaches the body, and a ragdoll that
// dies kills the body. RagdollDrowning floats a ragdoll at the water's surface.

#include <string_view>
#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Ragdolls {

enum class RagdollState { Animated = 0, Ragdolled = 1, BlendToAnim = 2 };

constexpr auto EnumTableOf(RagdollState) {
    return engine::MakeEnumTable<RagdollState>("Game.Ragdolls.RagdollState", {
        {"Animated", RagdollState::Animated},
        {"Ragdolled", RagdollState::Ragdolled},
        {"BlendToAnim", RagdollState::BlendToAnim},
    });
}

class RagdollWakeUper;
class RagdollDamageReciever;

class RagdollStatus : public Damage::HitEntity {
public:
    static constexpr std::string_view SourcedBonesNames[] = {"hips",    "head",   "chest", "shoulder.L",
                                                             "shoulder.R", "shin.L", "shin.R"};

    engine::Ptr<RagdollWakeUper> wakeUper;
    // The hit sensor attached (pooled) at each main bone.
    const engine::Template* BoneSource = nullptr;

    // Health, the body's Defence (shared, not copied), the root and the faction; registers as a
    // living ragdoll and puts receivers on the main bones.
    void Init(float maxHp, float currentHp, Damage::Defence* defence, engine::GameObject* root, Factions::Faction faction);
    // Receivers destroyed, sensors back to their pool, no longer a living ragdoll.
    void DeInit();
    // The timed check of the bones' speeds that lets the ragdoll get up (only while active).
    void CheckWakeUpAbility();
    void StopWakeUpCheck();
    // Every body of the ragdoll gets `force` as a velocity change, `hitBody` 1.5 times.
    void ApplyForce(engine::Rigidbody* hitBody, const engine::Vector3& force);

    void OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    // Kills the body instead of running a death of its own.
    void OnDie() override;
    void Drowning(float waterDepth, float drowningDamageCounter) override;

    const std::vector<engine::Ptr<RagdollDamageReciever>>& DamageRecievers() const { return damageRecievers; }
    const std::vector<engine::Ptr<engine::Rigidbody>>& Rigidbodies() const { return rigidbodies; }
    engine::GameObject* MainRootObject() const { return mainRootObject.get(); }
    float CanNotWakeUpSpeed() const { return canNotWakeUpSpeed; }
    // The body the ragdoll stands for (null when none).
    Damage::HitEntity* Origin() const;

protected:
    void OnDestroy() override;

private:
    engine::Coroutine WakeUpCheck();
    void ReleaseSensors();

    std::vector<engine::Ptr<RagdollDamageReciever>> damageRecievers;
    std::vector<engine::Ptr<engine::GameObject>> sensors;
    float canNotWakeUpSpeed = 0.1f;
    engine::Ptr<engine::GameObject> mainRootObject;
    std::vector<engine::Ptr<engine::Rigidbody>> rigidbodies;
    engine::CoroutineHandle checkHandle;
};

class RagdollDamageReciever : public Damage::HitEntity {
public:
    static constexpr float AppliedForceReducer = 5;
    static constexpr float CollisionDamageTreshold = 6;

    engine::Ptr<RagdollStatus> RdStatus;
    engine::Ptr<engine::GameObject> RecieverSensor;
    engine::Ptr<engine::Rigidbody> rigidBody;
    engine::Ptr<engine::GameObject> rootParent;
    float DamageMultiplier = 1;

    void OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;

protected:
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

// Floats a ragdoll's hips at the water's surface while the player can see it.
class RagdollDrowning : public engine::Behaviour {
public:
    void Init(engine::Transform* hips, float height);
    bool IsInit() const { return isInit; }

protected:
    void FixedUpdate() override;
    void OnDisable() override { isInit = false; }

private:
    float waterHight = 0;
    engine::Ptr<engine::Rigidbody> hips;
    bool isInit = false;
};

// Marks a corpse.
class RagdollMark : public engine::Component {};

}  // namespace Ragdolls
}  // namespace Game
