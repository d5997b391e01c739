#pragma once
// The damage side of an NPC body: a hit entity that raises alarms when hit, turns collisions into
// damage, knocks the body over when it is moved too fast, drops pick-ups on death, replaces the
// body by a pooled ragdoll and sends the body back to its pool.

#include <optional>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/IInitable.h"
#include "game/core/Layers.h"
#include "game/core/SlowUpdateProc.h"
#include "game/damage/Combatant.h"
#include "game/ragdolls/RagdollOwner.h"

namespace Game {
namespace Weapons {
class Weapon;
}
namespace Ragdolls {
class RagdollWakeUper;
}
namespace Enemy {

class BaseNPC;

class BaseStatusNPC : public Damage::Combatant, public IInitable {
public:
    static constexpr float AlarmRange = 20;
    static constexpr float CollisionDamageTreshold = 10;
    static constexpr float BigDynamicCollisionCounter = 3;
    static constexpr float FrontCollisionCounter = 2;
    static constexpr float MaxSpeedToStand = 8;
    static constexpr float CheckSpeedTime = 2;

    engine::Ptr<Enemy::BaseNPC> BaseNPC;
    bool canDropEnergy = false;
    bool isTransformer = false;

    void OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    // The hit entity's death, the drops, back to the pool.
    void OnDie() override;
    void Init() override;
    void DeInit() override {}
    virtual void OnStatusAlarm(Damage::HitEntity* disturber);
    // A collision (null: the speed check) that may knock the body over.
    virtual void OnCollisionSpecific(const engine::Collision* collision);
    virtual void DropPickup();
    // The NPC's weapon: the current weapon of its bot controller's weapon controller, else of its
    // combat controller's; found also while the body is switched off.
    Weapons::Weapon* CurrentWeapon() const;
    // Combatant: the weapon in the NPC's hands (no player, no stats, no stamina).
    Weapons::Weapon* HeldWeapon() const override { return CurrentWeapon(); }

    static int BigDynamicLayerNumber() { return Layers::BigDynamic(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void SpeedCheck();

    std::optional<SlowUpdateProc> slowUpdateProc;
    engine::Vector3 lastPosition{0};
    float checkSpeedTimer = 0;

private:
};

class HumanoidStatusNPC : public BaseStatusNPC, public Ragdolls::RagdollOwner {
public:
    bool Ragdollable = true;
    const engine::Template* Ragdoll = nullptr;
    // A dead body's ragdoll goes back to its pool this long after it fell; 0 or less keeps it.
    float RagdollDestroyTime = 10;
    // Without one the ragdoll never gets up.
    const engine::Template* RagdollWakeUper = nullptr;
    bool IsTransformer = false;
    float LastWaterHeight = 0;

    void Drowning(float waterHeight, float drowningDamageCounter) override;
    // The player's attack on a police-friendly human is a crime, before the hit.
    void OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDie() override;
    void Init() override;
    void DeInit() override;
    void OnCollisionSpecific(const engine::Collision* collision) override;

    void ReplaceOnRagdoll(bool canWakeUp);
    void ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& forceVector);
    void ReplaceOnRagdoll(float health, engine::GameObject*& initedRagdoll);
    void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initedRagdoll);
    // "metarig/hips" of the current ragdoll; null without one.
    engine::GameObject* GetRagdollHips() const;
    engine::GameObject* CurrentRagdoll() const { return currentRagdoll.get(); }
    Ragdolls::RagdollWakeUper* CurrentWakeUper() const { return currentWakeUper.get(); }
    engine::Vector3 RagdollStartVelocity() const { return ragdollStartVelocity; }

    static int SmallDynamicLayerNumber() { return Layers::SmallDynamic(); }

    // RagdollOwner: the NPC's ragdoll belongs to the pool (it goes back there dead or up again,
    // after RagdollDestroyTime for a corpse), and damage to it ends its chance to get up.
    bool KeepsOwnRagdoll() const override { return false; }
    float RagdollCorpseTime() const override { return RagdollDestroyTime; }
    bool TakeRagdollDamage(float) override { return false; }
    bool ClearCorpseAfter(float) override { return false; }
    bool WakeUpFromRagdoll() override { return false; }
    // Unless dead or not Ragdollable.
    void KnockIntoRagdoll(const engine::Vector3& force) override {
        if (!IsDead() && Ragdollable) ReplaceOnRagdoll(true, force);
    }

protected:
    void Awake() override;

private:
    void Replace(bool dead, engine::GameObject*& initedRagdoll);
    void CopyPose(engine::Transform& source, engine::Transform& target);

    engine::Ptr<engine::GameObject> currentRagdoll;
    engine::Ptr<Ragdolls::RagdollWakeUper> currentWakeUper;
    engine::Vector3 ragdollStartVelocity{0};
};

}  // namespace Enemy
}  // namespace Game
